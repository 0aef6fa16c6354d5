/*
 * Lists the accounting inconsistencies recorded for the current database connection and prints
 * them as a report. One dataset feeds both outputs: a grid model shows its rows on screen, and
 * Relatorio turns the same loaded rows into printed bands without querying again. Building the
 * window loads no rows, so AbreInconsistencias must run before it is shown or printed. Rows are
 * matched by backend process number, so writing, reading and clearing must all use the same
 * connection; another one would find none of them. ZeraInconsistencias is static, so the table can
 * be cleared even when no window could be built.
 */
#include "module/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/RelatorioBandas.h"
#include "framework/TDataSet.h"
#include "host/DataModule_Library.h"
#include "host/Query.h"
#include "host/U_TERVA.h"
#include "platform/TDateTime.h"

namespace {

// The table is shared by every station; each connection sees and clears only
// the rows written for it.
const char* const kSqlInconsistencia =
    "select i.*,\n"
    "       substr(i.descricao_erro, 1, 250) descricao\n"
    "  from terva_fis.inconsistencia_contabilizacao i\n"
    " where i.backend = pg_backend_pid()\n"
    "order by i.data,\n"
    "         i.especie";

// One report cell as text. A column the query lacks and a null value both give an empty cell, so a
// row is still printed when some of its data is absent.
QString Texto(const TDataSet& dados, int linha, const QString& campo) {
  const int i = dados.IndiceCampo(campo);
  if (i < 0) return {};
  const QVariant v = dados.ValorNaLinha(linha, i);
  if (v.isNull()) return {};
  // The time of day is dropped, so a timestamp column prints like a plain date.
  if (v.metaType().id() == QMetaType::QDateTime) return platform::DataParaTexto(v.toDateTime().date());
  if (v.metaType().id() == QMetaType::QDate) return platform::DataParaTexto(v.toDate());
  return v.toString();
}

// Empresa, Data, Chave, Espécie, Documento, Descrição (the rest, wrapping).
const TColunas& ColunasRelatorio() {
  // The fixed widths add up to 16 + 22 + 28 + 16 + 28 = 110, and the 0 leaves the description what
  // remains of the line. Headings and rows both use this one object, which keeps them aligned.
  static const TColunas colunas({{16, Qt::AlignRight}, {22}, {28}, {16}, {28}, {0, Qt::AlignLeft, true}});
  return colunas;
}

}  // namespace

TCF_ProcessarContabilizacaoInconsistencia::TCF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
  setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
  resize(900, 480);
  B_Imprime = AdicionaBotao(QStringLiteral("B_Imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"));

  Q_Inconsistencia = new TDataSet(DataBase(), this);
  Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
  // The dataset takes its SQL as a list of lines, hence the split at the line breaks.
  Q_Inconsistencia->SQL() = QString::fromUtf8(kSqlInconsistencia).split(QLatin1Char('\n'));
  // Pairs of query column and heading. The grid shows descricao, the description cut to 250
  // characters; the report prints descricao_erro, the full text that i.* also brings.
  DS_Inconsistencia = new TModeloGrade(Q_Inconsistencia,
                                       {{QStringLiteral("codigo_empresa"), QStringLiteral("Empresa")},
                                        {QStringLiteral("data"), QStringLiteral("Data")},
                                        {QStringLiteral("chave"), QStringLiteral("Chave")},
                                        {QStringLiteral("especie"), QStringLiteral("Espécie")},
                                        {QStringLiteral("documento"), QStringLiteral("Documento")},
                                        {QStringLiteral("descricao"), QStringLiteral("Descrição")}},
                                       this);

  cxGrid1 = new QTableView(Corpo());
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1->setModel(DS_Inconsistencia);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  cxGrid1->horizontalHeader()->setStretchLastSection(true);
  cxGrid1->verticalHeader()->hide();
  cxGrid1Rodape = new QLabel(Corpo());
  cxGrid1Rodape->setObjectName(QStringLiteral("cxGrid1Rodape"));

  auto* corpo = new QVBoxLayout(Corpo());
  corpo->addWidget(cxGrid1, 1);
  corpo->addWidget(cxGrid1Rodape);
}

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TCF_ProcessarContabilizacaoInconsistencia(parent) {
  ConectaProtegido(B_Imprime, &QToolButton::clicked, this, [this] { B_ImprimeClick(); });
  // The footer has no text of its own until the dataset first signals a change; after that the
  // count follows each signal.
  ConectaProtegido(Q_Inconsistencia, &TDataSet::EstruturaMudou, this, [this] {
             cxGrid1Rodape->setText(QStringLiteral("Total:") + QLocale().toString(Q_Inconsistencia->Linhas()));
           });
  // Runs last, when the widgets exist. An exception here means the window is never constructed, so
  // the code creating it must be ready for one.
  FormCreate();
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate() {
  // Company and period are fixed when the window is built, so all reports printed from it carry
  // the same heading. Both ends of the period are the server's current day, not the workstation's.
  sEmpresaContabil = NomeEmpresa(RetornaEmpresa().toDouble());
  sPeriodoContabil = platform::DataParaTexto(platform::DeTDateTime(DataHoraServidor()).date()) + QStringLiteral(" a ") +
                     platform::DataParaTexto(platform::DeTDateTime(DataHoraServidor()).date());
}

void TF_ProcessarContabilizacaoInconsistencia::AbreInconsistencias() {
  // Closing first lets a repeated call start from a closed dataset and fetch the rows anew.
  Q_Inconsistencia->Close();
  Q_Inconsistencia->Open();
}

// The temporary report lives until the end of the full expression, so it outlasts the Imprime
// call.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() { Relatorio()->Imprime(*ImpressoraPadrao()); }

// Builds the report from the rows already in the dataset; with none, it has just the page header
// and footer.
std::unique_ptr<TRelatorioBandas> TF_ProcessarContabilizacaoInconsistencia::Relatorio() const {
  auto relatorio = std::make_unique<TRelatorioBandas>();
  const QFont titulo(QStringLiteral("Arial"), 12, QFont::Bold);
  const QFont negrito(QStringLiteral("Arial"), 8, QFont::Bold);
  const QFont normal(QStringLiteral("Arial"), 8);
  const QStringList titulos = {QStringLiteral("Empresa"), QStringLiteral("Data"), QStringLiteral("Chave"),
                               QStringLiteral("Espécie"), QStringLiteral("Documento"), QStringLiteral("Descrição")};
  // RelatorioBeforePrint: the header's company and period.
  const QString pplbEmpresa = sEmpresaContabil;
  // Local copies, so the lambdas below capture the strings and not the window itself; a report can
  // then outlive the window that made it.
  const QString pplbPeriodo = sPeriodoContabil;
  const TBanda cabecalhoColunas = ColunasRelatorio().Banda(titulos, negrito);
  // The first function measures the header and the second draws it. Their fonts and gaps must be
  // changed together, or the drawing will no longer fit the height reserved for it.
  relatorio->CabecalhoPagina = {
      [=](TContextoBanda& ctx, qreal largura) {
        // The font is set before measuring because fontMetrics() describes the painter's current
        // font; the title is taller than the two lines under it.
        ctx.painter.setFont(titulo);
        qreal h = ctx.painter.fontMetrics().height() + ctx.Mm(1);
        ctx.painter.setFont(normal);
        h += 2 * ctx.painter.fontMetrics().height() + ctx.Mm(2);
        return h + cabecalhoColunas.altura(ctx, largura) + ctx.Mm(2);
      },
      [=](TContextoBanda& ctx, const QRectF& area) {
        ctx.painter.setFont(titulo);
        const qreal alturaTitulo = ctx.painter.fontMetrics().height();
        ctx.painter.drawText(QRectF(area.left(), area.top(), area.width(), alturaTitulo), Qt::AlignRight,
                             QStringLiteral("Relação Inconsistências Contabilização"));
        qreal y = area.top() + alturaTitulo + ctx.Mm(1);
        ctx.painter.setFont(normal);
        const qreal linha = ctx.painter.fontMetrics().height();
        ctx.painter.drawText(QRectF(area.left(), y, area.width(), linha), Qt::AlignLeft,
                             QStringLiteral("Empresa: ") + pplbEmpresa);
        y += linha;
        ctx.painter.drawText(QRectF(area.left(), y, area.width(), linha), Qt::AlignLeft,
                             QStringLiteral("Período: ") + pplbPeriodo);
        y += linha + ctx.Mm(1);
        DesenhaLinha(ctx, y, area.left(), area.right());
        y += ctx.Mm(1);
        // The column titles get what is left of the area. The measured height holds 5 mm of gaps,
        // while 3 mm are used above this point and 1 mm is kept below, so the titles have 1 mm to
        // spare.
        const qreal alturaColunas = area.bottom() - y - ctx.Mm(1);
        cabecalhoColunas.desenha(ctx, QRectF(area.left(), y, area.width(), alturaColunas));
        DesenhaLinha(ctx, area.bottom() - ctx.Mm(0.5), area.left(), area.right());
      }};
  relatorio->RodapePagina = RodapePadrao();
  const TDataSet& dados = *Q_Inconsistencia;
  // Cells become text here, not while printing. The last column wraps, so a long description makes
  // its row taller instead of being cut.
  for (int i = 0; i < dados.Linhas(); ++i)
    relatorio->Adiciona(ColunasRelatorio().Banda(
        {Texto(dados, i, QStringLiteral("codigo_empresa")), Texto(dados, i, QStringLiteral("data")),
         Texto(dados, i, QStringLiteral("chave")), Texto(dados, i, QStringLiteral("especie")),
         Texto(dados, i, QStringLiteral("documento")), Texto(dados, i, QStringLiteral("descricao_erro"))},
        normal));
  return relatorio;
}

// Clears this connection's rows and leaves those of other stations alone, as the delete filters on
// the backend number.
void TF_ProcessarContabilizacaoInconsistencia::ZeraInconsistencias() {
  // Puts both statements in one transaction. If either throws, Commit is not reached and the
  // transaction object goes out of scope uncommitted.
  TTransacao transacao;
  TQuery(QStringLiteral("select terva_fis.pkg_inconsistencia_contabil__zera_inconsistencia()")).Exec();
  TQuery(QStringLiteral("delete from terva_fis.inconsistencia_contabilizacao where backend = pg_backend_pid()"))
      .Exec();
  transacao.Commit();
}
