// On a type 'I' line the list groups its orders by production table: a
// group row selected names no order.
#include <QPushButton>
#include <QTreeView>

#include "station/TF_PesagemDesossaDetalhe.h"
#include "tests/station/EstacaoFixture.h"

namespace {

class TLinhaDeGrupo : public TEstacaoNoBanco {};

TEST_F(TLinhaDeGrupo, AGroupRowLeavesNoOrderToStart) {
  TF_PesagemDesossa& lista = AbreLista();
  lista.SelecionaLinha(1);
  lista.cmbProcessos->setVisible(false);
  lista.B_LocalizaClick();
  ASSERT_GT(lista.cxGrid1DBBandedTableView1->Grupos(), 0);
  SelecionaOrdem(11);
  EXPECT_TRUE(lista.btnIniciar->isEnabled());
  const QModelIndex grupo = lista.cxGrid1DBBandedTableView1->index(0, 0);
  ASSERT_LT(lista.cxGrid1DBBandedTableView1->LinhaDataSet(grupo), 0);
  lista.cxGrid1->setCurrentIndex(grupo);
  EXPECT_FALSE(lista.btnIniciar->isEnabled());
  emit lista.cxGrid1->doubleClicked(grupo);
  EXPECT_TRUE(dialogos.DialogosExibidos().isEmpty());
  EXPECT_TRUE(dialogos.Mensagens().isEmpty());
  // An order row again can be started.
  SelecionaOrdem(11);
  EXPECT_TRUE(lista.btnIniciar->isEnabled());
}

}  // namespace
