#pragma once
// The recording of a confirmed weighing, without widgets: the screen (and the
// benchmarks, the load tool and the kill tests) fill a TPesagemConfirmada, the
// recorder writes its pieces in one transaction on the module's connection,
// builds their labels, prepares the transaction, sends the labels and commits
// only after the printer took them. The screen only shows what comes back.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

#include "host/Query.h"

// One row of the hook-rack label summary: the carcass piece behind each piece
// of a hook-rack weighing read in mode "Leitor e Balança".
struct TPecaGancheira {
  double sequencialProduto = 0;
  double idOrdemProducao = 0;
  double idQualidadeCarcaca = 0;
  double idTipificacaoGado = 0;
  double idEspecieGado = 0;
  QString codbarEtiqueta;
  double idCarcacaPesagem = 0;
  double idEnderecoAlmoxarifado = 0;
  double idRegistroAbate = 0;
  int banda = 0;
  int tipoPeca = 0;
};

// One box of a load (a pallet or a hook rack weighed at once): the box the
// piece consumes, its label and the weight the piece records.
struct TCaixaCarga {
  double idLoteEntrada = 0;
  QString numeroCaixa;
  double sequencialProduto = 0;
  double peso = 0;
};

// What the operator confirmed, as the screen state holds it when F5 is accepted.
struct TPesagemConfirmada {
  QChar formaEntrada = QLatin1Char('B');  // 'B' Balança, 'M' Manual, 'L' Leitor, 'A' Leitor e Balança
  double idOrdemProducao = 0;
  double sequencialProduto = 0;
  double pesoGravar = 0;  // Peso_Gravar
  int quantidade = 1;     // pieces (hook rack or manual quantity)
  // The weighing id taken before the recording (for the log text); 0 lets the
  // server take it. Later pieces always take their own.
  double idPesagemDesossa = 0;

  double taraGancheira = 0;
  double taraCarretilha = 0;
  double taraBalancim = 0;
  double taraGancheiraProduto = 0;
  double taraCarretilhaProduto = 0;
  double taraExibida = 0;  // the tare display (minus the total tare)

  double idLoteEntrada = 0;          // id_lote_entrada of the screen
  double idLoteEntradaEtiqueta = 0;  // the box of the label read (Q_LoteEntrada), 0 when none
  double idLoteEntradaComposto = 0;  // the box of a composite-product label, 0 when none
  QString etiquetaRastreabilidade;   // the label field
  double idRegistroAbate = 0;
  double idCarcacaPesagem = 0;
  int banda = 0;
  int tipoPeca = 0;
  double idEnderecoAlmoxarifado = 0;         // the address chosen on the screen
  double idEnderecoAlmoxarifadoLeitura = 0;  // id_endereco_almoxarifado of the label read

  double idLinhaProducao = 0;
  double idLocalProducao = 0;  // when the list uses production places
  double idParametroLote = 0;
  double idTabelaPcpTendal = 0;
  bool especieVisivel = false;  // the species panel
  double idQualidadeCarcaca = 0;
  double idTipificacaoGado = 0;
  double idEspecieGado = 0;

  double idRecipienteIndustrial = 0;  // with the container panel visible and one chosen
  std::optional<double> pesoRecipiente;
  double qtdeVara = 0;
  double taraTotalVara = 0;  // vTaraTotalVara

  QString nomeTerminal;
  QString usuario;  // Usuario_conectado
  QDate dataDesossa;
  QString ultimaTagRfid;  // released when tags are used
  bool utilizaTagRfid = false;

  QList<TPecaGancheira> resumoGancheira;  // one row per piece, or empty

  // A load: one piece per box, each with its own box, product and weight,
  // recorded whole or not at all: a refusal leaves nothing of it, and so does
  // a printer that took none of its labels; once one label went out, the
  // load stays, as a weighing whose later label failed does. Empty for an
  // ordinary weighing.
  QList<TCaixaCarga> carga;
  // A grouped label's boxes the load's one box is cut from: locked like a
  // load's boxes, then replaced in the recording's transaction by a box of
  // the load's weight (the load's box, numbered then) and one of what is left.
  QList<double> caixasCortadas;
  // The grouped label's type (vTipoEtqAgrupadaPorLote): "OP" cuts the
  // order's boxes, numbered in the line's series; "RP" cuts the reception's
  // items and their boxes, numbered in the reception's series, and the box
  // weighed (whose number its label prints) is the quantity's item's box.
  QString tipoEtqAgrupada = QStringLiteral("OP");
  int Pecas() const { return carga.isEmpty() ? quantidade : int(carga.size()); }
};

// A grouped label's type names an order's boxes when it is "OP" or empty;
// any other type names a reception's items.
inline bool AgrupadaDeOrdem(const QString& tipoEtqAgrupada) {
  return tipoEtqAgrupada.isEmpty() || tipoEtqAgrupada == QLatin1String("OP");
}

// What the block wrote for one piece.
struct TPecaGravada {
  double idPesagemDesossa = 0;
  double numero = 0;
  double peso = 0;
  double idLoteEntrada = 0;      // the box the weighing consumed (0 when none)
  double idLoteEntradaNovo = 0;  // the quartering box created, 0 when none
  QString numeroCaixa;
  double idQuarteio = 0;
  QDateTime dataMovimento;
};

// A refusal the screen shows (error sound, ExibeMensagem at the font size).
struct TRecusaGravacao {
  QString mensagem;
  int tamanhoFonte = 20;
  QString foco;  // the field to focus: "TaraGancheira", "TaraCarretilha", "Etiqueta" or empty
  QString situacao;  // the recording block's verdict ("CONSUMIDA": the box was consumed meanwhile)
};

struct TResultadoGravacao {
  QList<TPecaGravada> pecas;             // committed (with their labels printed)
  std::optional<TRecusaGravacao> recusa;  // the loop stopped here; the pieces before it stay
  QString erro;                           // the confirmation failed and nothing stays
  bool erroImpressora = false;            // ... because the printer took no label
  QByteArray impresso;                    // the bytes the printer took
  QList<QByteArray> etiquetasCarga;       // a load's labels, one per box, built as its pieces are written
  bool Falhou() const { return !erro.isEmpty(); }
};

// The label output of a confirmation, in two steps: the labels of the
// recorded pieces are built inside the confirmation's transaction (they read
// the new rows), then sent one by one once the transaction is prepared. A
// label it chooses not to print (no layout, an inactive layout) is refused
// before the recording starts, not here.
class TSaidaEtiqueta {
 public:
  virtual ~TSaidaEtiqueta() = default;
  // The labels in the order they print; raises when one cannot be built
  // (the weighing then rolls back, and nothing was sent).
  virtual QList<QByteArray> Monta(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas,
                                  QSqlDatabase& db) = 0;
  // One label; raises with the operator's text unless the printer took every byte.
  virtual void Envia(const QByteArray& etiqueta) = 0;
};

// The labels of a confirmation as one job of one line per piece
// ("box number;weighing;product;weight"), written through the printer port
// writer (a network printer, a queue, a device or a file): the output of
// stations and tools that have no label layout to follow. The box number and
// the weighing id let a job be matched to its rows.
class TSaidaEtiquetaPorta : public TSaidaEtiqueta {
 public:
  explicit TSaidaEtiquetaPorta(QString porta);
  QList<QByteArray> Monta(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas, QSqlDatabase& db) override;
  void Envia(const QByteArray& etiqueta) override;
  static QByteArray Trabalho(const TPesagemConfirmada& pesagem, const QList<TPecaGravada>& pecas);

 private:
  QString porta_;
};

// Told right before the labels go to the printer and right after it took
// them ("imprimindo", "impresso"): the record a load or kill run keeps.
using TAvisoImpressao = std::function<void(const char* passo, const QList<TPecaGravada>& pecas)>;

// What a starting station did with one recording left prepared.
struct TGravacaoResolvida {
  QString gid;
  QString estacao;
  QList<double> pesagens;  // the weighings of the recording, as the journal holds them
  enum TAcao { Confirmada, Reimpressa, Desfeita } acao = Desfeita;
  QString erro;  // the second copy did not print: it is tried again at the next start
};

// A prepared recording older than this, of a station that is gone, is
// resolved by whichever station starts.
inline constexpr int kLimitePreparadaS = 120;

// Texts of the confirmation's error box.
inline const QString kTituloErroConfirmacao = QStringLiteral(".:: Erro ::.");
inline const QString kErroConfirmacao = QStringLiteral("Problemas ao confirmar processo. Processo cancelado!");
// What the operator checks when the printer took no label; the port and the
// system's reason go to the log.
inline const QString kVerifiqueImpressora = QStringLiteral("Verifique se a impressora está ligada e conectada.");
// The operator's text when a label of the confirmation went out and a later
// one did not: the weighing stays with the labels printed.
inline const QString kEtiquetaIncompleta =
    QStringLiteral("A pesagem foi gravada, mas nem todas as etiquetas foram impressas: ");
// The operator's text when the wait for another station's lock ran out.
inline const QString kOrdemEmUso = QStringLiteral(
    "Outra estação está gravando nesta Ordem de Produção. Aguarde alguns segundos e confirme novamente.");

class TGravacaoPesagem {
 public:
  TGravacaoPesagem(TSaidaEtiqueta& saida, QSqlDatabase db);

  // The longest wait for a lock another station holds (the order's, a box's)
  // before the confirmation fails with kOrdemEmUso; 0 waits without bound.
  void DefineEsperaBloqueioMs(int ms) { esperaBloqueioMs_ = ms; }
  // A check made once the order's lock is held and before any piece is
  // written; its refusal rolls the confirmation back.
  using TVerificacao = std::function<std::optional<TRecusaGravacao>()>;
  void DefineVerificacaoSobBloqueio(TVerificacao verificacao) { verificacao_ = std::move(verificacao); }
  // A step run in the recording's transaction once every piece is written
  // (a load's pallet dismantled); its error rolls the recording back.
  void DefineAposPecas(std::function<void()> passo) { aposPecas_ = std::move(passo); }

  // The server's clock stands in for DataHoraServidor unless a time is set
  // here (tests and replays).
  void DefineHoraServidor(std::optional<QDateTime> hora) { horaServidor_ = std::move(hora); }
  void DefineAvisoImpressao(TAvisoImpressao aviso) { aviso_ = std::move(aviso); }

  // One confirmation: its own transaction (or the one a label reading holds
  // open), the pieces, the labels built, the transaction prepared, the labels
  // sent, then COMMIT PREPARED; ROLLBACK PREPARED when no label went out. A
  // print journal outside the transaction says what reached the printer, for
  // Recupera. Without prepared transactions on the server the commit follows
  // the labels. Never raises for a database or printer failure: the result
  // carries the error text and nothing stays. Inside a transaction owned by
  // someone else the failure is raised instead, so the owner rolls back.
  TResultadoGravacao Grava(const TPesagemConfirmada& pesagem);

  // A recording of another kind under the same rules (a raw-material return):
  // `escreve` writes its rows in the recording's transaction and gives them
  // back as pieces (their new boxes are what a recovered label marks as a
  // second copy); the labels, the PREPARE, the print and the commit are the
  // weighing's. The order's weighing numbers are not reserved for it.
  using TEscrita = std::function<TResultadoGravacao()>;
  TResultadoGravacao GravaOutra(const TPesagemConfirmada& pesagem, const TEscrita& escreve);

  // At a station's start: the recordings this station left prepared, and
  // those of stations that are gone, prepared longer than `limiteS`. Printed
  // -> committed; being printed (fate unknown) -> committed and the label
  // sent again to `porta`, its boxes marked as a second copy; never printed
  // -> rolled back. Raises only when the server cannot be reached.
  static QList<TGravacaoResolvida> Recupera(QSqlDatabase db, const QString& estacao, const QString& porta,
                                            int limiteS = kLimitePreparadaS);
  // Whether the server takes prepared transactions (max_prepared_transactions > 0).
  static bool DuasFases(QSqlDatabase db);

  // The loop over pieces only, in the caller's transaction.
  TResultadoGravacao GravaPecas(const TPesagemConfirmada& pesagem);

  // Weight of each piece: the weight per piece rounded to the thousandth
  // (halves to even), the last piece taking what the others left.
  static QList<double> DividePeso(double pesoGravar, int quantidade);

 private:
  std::optional<TRecusaGravacao> RecusaTaras(const TPesagemConfirmada& p) const;
  TQuery& PreparaPeca(const TPesagemConfirmada& p, int indice, double peso, double idPesagem,
                      const QList<TPecaGravada>& anteriores);

  // The order's lock to the end of the transaction, or (daSessao) until
  // the recording releases it at its PREPARE.
  void BloqueiaOrdem(double idOrdemProducao, bool daSessao);
  void BloqueiaEReserva(const TPesagemConfirmada& p, bool bloqueia, bool reserva);
  // A load's boxes locked before its first piece; the refusal when one of
  // them is no longer there to be weighed.
  std::optional<TRecusaGravacao> ReservaCaixas(const TPesagemConfirmada& p);
  // The load's box cut out of a grouped label's boxes; none when they are gone.
  std::optional<TPesagemConfirmada> CortaAgrupado(const TPesagemConfirmada& p);
  TResultadoGravacao Falha(const std::exception& e) const;
  TResultadoGravacao GravaCom(const TPesagemConfirmada& p, const TEscrita& escreve);
  // Sends the labels of a prepared recording and settles it.
  TResultadoGravacao Imprime(const QString& gid, const QList<QByteArray>& etiquetas, TResultadoGravacao resultado,
                             std::optional<TTransacao>& transacao, const QString& estacao);
  TResultadoGravacao ComSegundaVia(const QString& gid, const QByteArray& incertas, const QString& falhaEnvio,
                                   TResultadoGravacao resultado, std::optional<TTransacao>& transacao,
                                   const QString& estacao);

  TSaidaEtiqueta& saida_;
  QSqlDatabase db_;
  std::optional<QDateTime> horaServidor_;
  int esperaBloqueioMs_ = 0;
  TVerificacao verificacao_;
  std::function<void()> aposPecas_;
  TAvisoImpressao aviso_;
};
