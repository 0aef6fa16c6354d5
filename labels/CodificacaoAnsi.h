#pragma once
// The workstation's ANSI code page (Windows-1252), in which label files and
// the weighing screen's label lines reach the printer. Characters it cannot
// hold become '?', as the platform's conversion does.
#include <QByteArray>
#include <QString>

QByteArray ParaAnsi(const QString& texto);
QString DeAnsi(const QByteArray& bytes);
