// The weighing screen's view of the last label printed.
#include "labels/PreviaEtiqueta.h"
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::MostraUltimaEtiqueta(const QByteArray& dados) { pnlUltimaEtiqueta->Mostra(dados); }
