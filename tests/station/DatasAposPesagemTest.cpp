// Dates read day first in the list's grid and in the search dialog on a
// workstation whose own locale writes them month first, also after the
// weighing screen (which sets a locale of its own) has opened and closed;
// the workstation's locale is left as it was.
#include <QAbstractItemView>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QPushButton>
#include <QToolButton>

#include "framework/TF_PesquisaGlobal5.h"
#include "station/TF_PesagemDesossaDetalhe.h"
#include "tests/station/EstacaoFixture.h"

namespace {

// What a view paints in a cell: its delegate's text for the shown value.
QString TextoPintado(QAbstractItemView* grade, const QModelIndex& indice) {
  auto* delegado = qobject_cast<QStyledItemDelegate*>(grade->itemDelegateForIndex(indice));
  return delegado ? delegado->displayText(indice.data(), grade->locale()) : indice.data().toString();
}

class DatasAposPesagem : public TEstacaoNoBanco {
 protected:
  void SetUp() override {
    TEstacaoNoBanco::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  void TearDown() override {
    QLocale::setDefault(anterior_);
    TEstacaoNoBanco::TearDown();
  }
  const QLocale anterior_;
};

TEST_F(DatasAposPesagem, GridAndSearchShowDayMonthYearAndTheLocaleIsLeftAlone) {
  Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = date '2026-01-02' where id_ordem_producao = 1"));
  TF_PesagemDesossa& lista = AbreLista();
  SelecionaOrdem(3);
  bool pesagemAberta = false;
  dialogos.Responde(QStringLiteral("F_PesagemDesossaDetalhe"), [&](QDialog&) {
    pesagemAberta = true;
    return int(QDialog::Accepted);
  });
  lista.btnIniciar->click();
  ASSERT_TRUE(pesagemAberta);
  ASSERT_EQ(F_PesagemDesossaDetalhe, nullptr);

  const int linha = int(Ordens().indexOf(1));
  ASSERT_GE(linha, 0) << "order 1 not listed";
  const QModelIndex abate =
      lista.cxGrid1DBBandedTableView1->IndiceDaLinha(linha, TModeloOrdensProducao::colDataAbate);
  EXPECT_EQ(TextoPintado(lista.cxGrid1, abate), QStringLiteral("02/01/2026"));

  TF_PesquisaGlobal5 pesquisa;
  QStringList exibidas;
  dialogos.Responde(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog&) {
    for (int l = 0; l < 2; ++l)
      exibidas << TextoPintado(pesquisa.DBGrid1, pesquisa.DBGrid1->model()->index(l, 2)) + QLatin1Char('|') +
                      TextoPintado(pesquisa.DBGrid1, pesquisa.DBGrid1->model()->index(l, 3));
    return int(QDialog::Rejected);
  });
  pesquisa.Open(QStringLiteral("select * from (values (1, 'a', timestamp '2026-12-15 00:00:00', date '2026-01-02'), "
                               "(2, 'b', timestamp '2026-12-16 13:45:10', date '2026-02-01')) t(id, nome, quando, dia)"),
                1, 2, 1, pgWordSearch);
  EXPECT_EQ(exibidas,
            (QStringList{QStringLiteral("15/12/2026|02/01/2026"), QStringLiteral("16/12/2026 13:45:10|01/02/2026")}));

  EXPECT_EQ(QLocale().name(), QStringLiteral("en_US")) << "the module left the workstation's locale alone";
}

}  // namespace
