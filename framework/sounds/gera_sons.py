#!/usr/bin/env python3
"""Writes the station's two sounds: ok.wav (a short rising double tone) and
Erro.wav (a low, rough double buzz that carries over the noise of the line).
16-bit mono PCM at 22050 Hz. Run from anywhere; writes next to this script."""
import math
import os
import struct
import wave

TAXA = 22050


def tom(frequencia, duracao, volume=0.6, aspero=False):
    amostras = []
    n = int(TAXA * duracao)
    ataque = int(TAXA * 0.005)
    for i in range(n):
        t = i / TAXA
        fase = math.sin(2 * math.pi * frequencia * t)
        if aspero:  # odd harmonics: a square-ish buzz
            fase = sum(math.sin(2 * math.pi * frequencia * k * t) / k for k in (1, 3, 5, 7)) * 0.8
        envelope = min(1.0, i / ataque, (n - i) / ataque)
        amostras.append(volume * envelope * fase)
    return amostras


def silencio(duracao):
    return [0.0] * int(TAXA * duracao)


def grava(nome, amostras):
    caminho = os.path.join(os.path.dirname(os.path.abspath(__file__)), nome)
    with wave.open(caminho, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(TAXA)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, a)) * 32767)) for a in amostras))


grava("ok.wav", tom(880, 0.09) + silencio(0.03) + tom(1320, 0.14))
grava("Erro.wav", tom(220, 0.22, aspero=True) + silencio(0.08) + tom(196, 0.32, aspero=True))
