/*
 * Gives the byte-array handler an empty body, so calling it changes nothing.
 */
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::MostraUltimaEtiqueta(const QByteArray&) {}
