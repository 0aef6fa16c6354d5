/*
 * Chooses GRF packages and sends their files to a label printer, with a log row for each file.
 * Layout and package ids pass to the queries through terva.clausula_in, under one key for layouts
 * and another for packages. PropoeLayoutsDaOrdem fills the layout key, Abre reads it to preselect
 * packages, and Envia writes the final selection to the package key. Between Abre and Envia the
 * selection lives only in pacotes_, where the selection methods change it.
 */
#include "labels/EnvioGRF.h"

#include <algorithm>
#include <set>

#include "host/Query.h"
#include "host/U_TERVA.h"
#include "labels/SaidaImpressora.h"

namespace {

struct TArquivoGRF {
  QVariant id;
  QString descricaoPacote;
  QString nome;
  QString conteudo;
};

// Depends on Envia having written the chosen ids under kChavePacotes. All rows are read into
// memory before returning, so this query is finished before the first file is sent or logged.
std::vector<TArquivoGRF> ArquivosSelecionados() {
  TQuery q(QStringLiteral("select g.id_arquivos_grf, g.nome_arquivo, g.arquivo, p.descricao as descricao_pacote\n"
                          "  from terva_pcp.arquivos_grf g\n"
                          "  join terva_pcp.pacote_grf p on p.id_pacote_grf = g.id_pacote_grf\n"
                          " where g.id_pacote_grf in (select c.numero from terva.clausula_in c where c.chave = :chave)\n"
                          " order by g.id_pacote_grf, g.id_arquivos_grf"));
  q.Bind(QStringLiteral("chave"), TEnvioGRF::kChavePacotes).Exec();
  std::vector<TArquivoGRF> arquivos;
  while (q.Next())
    arquivos.push_back({q.Value(QStringLiteral("id_arquivos_grf")), q.Value(QStringLiteral("descricao_pacote")).toString(),
                        q.Value(QStringLiteral("nome_arquivo")).toString(), q.Value(QStringLiteral("arquivo")).toString()});
  return arquivos;
}

// Each file gets a transaction of its own, so a later failure does not undo the rows already
// committed. The description and name are copied into the row, which therefore keeps them as they
// were at sending.
void RegistraEnvio(const TArquivoGRF& arquivo, const QString& porta) {
  TTransacao transacao;
  TQuery(QStringLiteral(
             "insert into terva_pcp.arquivos_grf_impressao\n"
             "  (id_arquivos_grf_impressao, id_arquivos_grf, descricao_pacote, nome_arquivo, data_impressao,\n"
             "   usuario_impressao, estacao_trabalho, porta_impressao)\n"
             "values (nextval('terva_pcp.sq_arquivos_grf_impressao'), :id_arquivos_grf, :descricao_pacote,\n"
             "        trim(:nome_arquivo), localtimestamp(0), trim(:usuario), :estacao, :porta)"))
      .Bind(QStringLiteral("id_arquivos_grf"), arquivo.id)
      .Bind(QStringLiteral("descricao_pacote"), arquivo.descricaoPacote)
      .Bind(QStringLiteral("nome_arquivo"), arquivo.nome)
      .Bind(QStringLiteral("usuario"), RetornaUsuario())
      .Bind(QStringLiteral("estacao"), NomeTerminal())
      .Bind(QStringLiteral("porta"), porta)
      .Exec();
  transacao.Commit();
}

}  // namespace

const char* TEnvioGRF::SqlLayoutsUtilizados() {
  // The literal 99 must stay equal to kChaveLayouts: this text has no bind to carry the constant.
  return "select l.id_layout_exp, l.descricao\n"
         "  from terva_ven.layout_exp l\n"
         " where l.id_layout_exp in (select c.numero from terva.clausula_in c where c.chave = 99)\n"
         " order by l.id_layout_exp";
}

void TEnvioGRF::PropoeLayoutsDaOrdem(const QVariant& idOrdemProducao, const QVariant& layoutDestino,
                                     const QVariant& layoutLinha) {
  // Clearing first keeps the layouts of a previous order out of the proposal.
  LimpaClausulaIn(kChaveLayouts);
  if (!layoutDestino.isNull()) GravaClausulaIn(kChaveLayouts, layoutDestino);
  // The distinct covers only the materials. A layout that is also the destination's or the line's
  // is handed over again, which does not change what the "in (select ...)" queries return.
  TQuery materiais(QStringLiteral("select distinct m.id_layout_exp\n"
                                  "  from terva_pec.pesagem_desossa p\n"
                                  "  join terva_mat.material m on m.codigo_material = p.codigo_material\n"
                                  " where p.id_ordem_producao = :id_ordem_producao and m.id_layout_exp is not null"));
  materiais.Bind(QStringLiteral("id_ordem_producao"), idOrdemProducao).Exec();
  while (materiais.Next()) GravaClausulaIn(kChaveLayouts, materiais.Value(0));
  if (!layoutLinha.isNull()) GravaClausulaIn(kChaveLayouts, layoutLinha);
}

void TEnvioGRF::Abre() {
  // Reopening discards the selection made by hand and starts again from the proposed one.
  pacotes_.clear();
  TQuery todos(QStringLiteral("select p.* from terva_pcp.pacote_grf p order by p.id_pacote_grf"));
  todos.Exec();
  while (todos.Next())
    pacotes_.push_back({todos.Value(QStringLiteral("id_pacote_grf")).toDouble(),
                        todos.Value(QStringLiteral("descricao")).toString(), false});
  // A package that two layouts share is one id here, so every package after
  // it is still found.
  TQuery ligados(QStringLiteral("select distinct g.id_pacote_grf from terva_ven.layout_exp_grf g\n"
                                " where g.id_layout_exp in (select c.numero from terva.clausula_in c where c.chave = :chave)\n"
                                " order by g.id_pacote_grf"));
  ligados.Bind(QStringLiteral("chave"), kChaveLayouts).Exec();
  // Both sides hold the same id column converted to double, which is exact for whole numbers up to
  // 2^53, so the lookup can compare them directly. With linked ids {2}, packages 1, 2 and 3 open
  // with only 2 selected.
  std::set<double> ids;
  while (ligados.Next()) ids.insert(ligados.Value(0).toDouble());
  for (TPacoteGRF& p : pacotes_) p.selecionado = ids.count(p.id) > 0;
}

void TEnvioGRF::SelecionaTodos() {
  for (TPacoteGRF& p : pacotes_) p.selecionado = true;
}
void TEnvioGRF::DesmarcaTodos() {
  for (TPacoteGRF& p : pacotes_) p.selecionado = false;
}
void TEnvioGRF::InverteSelecao() {
  for (TPacoteGRF& p : pacotes_) p.selecionado = !p.selecionado;
}

int TEnvioGRF::Envia(const QString& porta) {
  // Old ids are cleared before the selection is written. With nothing selected the key stays
  // empty, the query finds no file and the result is 0.
  LimpaClausulaIn(kChavePacotes);
  for (const TPacoteGRF& p : pacotes_)
    if (p.selecionado) GravaClausulaIn(kChavePacotes, p.id);
  int enviados = 0;
  for (const TArquivoGRF& arquivo : ArquivosSelecionados()) {
    // Sending comes before logging, so an exception from the port leaves the loop before a row is
    // written for that file.
    EnviarTextoAnsi(arquivo.conteudo, porta);
    RegistraEnvio(arquivo, porta);
    ++enviados;
  }
  return enviados;
}
