// The weighing cycle driven by sequences of readings: what is shown, and
// when and with which weight a confirmation fires. No screen, no database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/TCicloPesagem.h"

namespace {

// One step of a sequence: A opens the weighing (F1), X closes it, P is the
// operator's PRT1 request, G a generic reading and F a fixed-routine frame.
struct TPasso {
  char tipo;
  // Weight and stability count only for the reading steps G and F. The steps A, X and P leave them
  // at their defaults, and Executa never looks at them there.
  double peso = 0;
  bool estavel = true;
};
TPasso Abre() { return {'A'}; }
TPasso Fecha() { return {'X'}; }
TPasso Pede() { return {'P'}; }
TPasso G(double peso, bool estavel = true) { return {'G', peso, estavel}; }
TPasso F(double peso, bool estavel = true) { return {'F', peso, estavel}; }

struct TResumo {
  std::vector<double> confirmados;
  // Result of the latest reading only. Open, close and request steps leave it as it was, so after
  // a sequence it describes the last frame, not the last step.
  TResultadoLeitura ultimo;
  int pedidosAceitos = 0;
};

// Runs the steps; a confirmation that fires goes through at once.
TResumo Executa(TCicloPesagem& ciclo, const TTaras& taras, const std::vector<TPasso>& passos) {
  TResumo resumo;
  for (const TPasso& p : passos) {
    // The steps that are not readings use continue to skip the confirmation check below the
    // switch. With break, a close after a confirming frame would find the old ConfirmaAgora still
    // set in resumo.ultimo and count the same piece twice.
    switch (p.tipo) {
      case 'A': ciclo.Abre(); continue;
      case 'X': ciclo.Fecha(); continue;
      // The answer is added as 0 or 1, so a refused request leaves the count unchanged.
      case 'P': resumo.pedidosAceitos += ciclo.SolicitaPrt1(); continue;
      case 'G': resumo.ultimo = ciclo.LeituraGenerica(p.peso, p.estavel, taras); break;
      // Any letter other than A, X, P and G lands here as a fixed-routine frame. It is always
      // marked accepted and numeric, so these sequences vary only weight and stability; refused
      // frames are built by Fixo further down.
      default: {
        TLeituraFixa l;
        l.QuadroAceito = l.PesoValido = true;
        l.Peso = p.peso;
        l.Estavel = p.estavel;
        resumo.ultimo = ciclo.LeituraFixa(l, taras);
      }
    }
    // The weight is copied before Confirmada() reports the piece as done, so the list holds what
    // stood to be recorded at the moment the confirmation fired.
    if (resumo.ultimo.ConfirmaAgora) {
      resumo.confirmados.push_back(ciclo.captura.Peso_Gravar);
      ciclo.Confirmada();
    }
  }
  return resumo;
}

// With this tare a gross of 12.5 gives the net 9.2, 10 gives 6.7, 9 gives 5.7 and 8.3 gives 5.0,
// which are the expected values in the tables that use it.
TTaras TaraCarretilha() {
  TTaras t;
  t.Carretilha = 3.3;
  return t;
}

// After a confirmation, further stable frames confirm nothing until a light frame frees the next
// piece. With 12.5, 0.2 moving and 10, the nets 9.2 and 6.7 are both confirmed; a stable zero
// between two frames of 12.5 leaves only the first 9.2. The fixed routine also needs two equal
// stable frames in a row, so 10, 11, 10, 11 never confirms.
TEST(TCicloPesagem, SequencesOfReadingsConfirmEachPieceOnce) {
  struct {
    const char* nome;
    std::vector<TPasso> passos;
    std::vector<double> confirmados;
  } casos[] = {
      {"closed: read, nothing confirmed", {G(12.5), G(12.5)}, {}},
      {"a stable piece, one confirmation for many frames", {Abre(), G(12.5), G(12.5), G(12.5)}, {9.2}},
      {"net equal to the tare never confirms", {Abre(), G(3.3), G(3.3)}, {}},
      {"unstable frames never confirm", {Abre(), G(12.5, false), G(12.5, false)}, {}},
      {"an unstable light frame frees the next piece", {Abre(), G(12.5), G(0.2, false), G(10)}, {9.2, 6.7}},
      {"a stable empty scale does not free it", {Abre(), G(12.5), G(0), G(12.5)}, {9.2}},
      {"emptied while closed frees it", {Abre(), G(12.5), Fecha(), G(3.0), Abre(), G(12.5)}, {9.2, 9.2}},
      {"closed but still loaded keeps it", {Abre(), G(12.5), Fecha(), G(12.5), Abre(), G(12.5)}, {9.2}},
      {"fixed: the second equal stable frame confirms", {Abre(), F(10), F(10), F(10), F(10)}, {6.7}},
      {"fixed: an unstable frame restarts the pair", {Abre(), F(10), F(10, false), F(10)}, {}},
      {"fixed: different grosses never pair", {Abre(), F(10), F(11), F(10), F(11)}, {}},
      {"fixed: a light stable frame frees the next piece", {Abre(), F(10), F(10), F(0.5), F(0.5), F(9), F(9)}, {6.7, 5.7}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    // With automatic weighing on, a freed piece confirms itself. With it off, the same frame would
    // only enable the button and every expected list here would stay empty.
    ciclo.chaves.PesagemAutomatica = true;
    // Starts as if the scale had just been emptied, so the first stable frame counts as a new
    // piece without a light frame before it.
    ciclo.captura.Nova_Pesagem = true;
    const TResumo r = Executa(ciclo, TaraCarretilha(), c.passos);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(r.confirmados.size(), c.confirmados.size());
    for (size_t i = 0; i < c.confirmados.size(); ++i) EXPECT_NEAR(r.confirmados[i], c.confirmados[i], 1e-9);
  }
}

TEST(TCicloPesagem, ShownWeightsAndColours) {
  TTaras taras;
  taras.Carretilha = 1.0;
  taras.Gancheira = 0.5;
  taras.Balancim = 0.3;
  taras.vTaraTotalRecipiente = 1.2;  // total 3.0
  struct {
    const char* nome;
    TPasso leitura;
    double liquido;
    TCorPeso cor;
  } casos[] = {
      {"stable over the tare: green", G(10), 7.0, TCorPeso::Verde},
      {"stable under the tare: red", G(2), -1.0, TCorPeso::Vermelho},
      {"stable equal to the tare: green zero", G(3), 0, TCorPeso::Verde},
      {"moving over the minimum: yellow", G(10, false), 7.0, TCorPeso::Amarelo},
      {"moving under the minimum: red", G(0.4, false), -2.6, TCorPeso::Vermelho},
      {"fixed stable: green", F(10), 7.0, TCorPeso::Verde},
      {"fixed moving: yellow", F(10, false), 7.0, TCorPeso::Amarelo},
      {"fixed under the minimum: red", F(0.4), -2.6, TCorPeso::Vermelho},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    ciclo.chaves.PesoMinimoBalanca = 0.5;
    const TResumo r = Executa(ciclo, taras, {Abre(), c.leitura});
    EXPECT_TRUE(r.ultimo.Mostra);
    // The gross must come through untouched and is compared as a double; the net is the result of
    // subtractions and gets a tolerance.
    EXPECT_DOUBLE_EQ(r.ultimo.Bruto, c.leitura.peso);
    EXPECT_NEAR(r.ultimo.Liquido, c.liquido, 1e-9);
    EXPECT_EQ(r.ultimo.Cor, c.cor);
  }
}

// Three separate answers are checked: whether the button may be pressed, whether a new piece freed
// it, and whether it is pressed automatically. Manual weighing enables the button even on a moving
// frame, without freeing a piece or confirming.
TEST(TCicloPesagem, ConfirmButtonWithoutANewPiece) {
  struct {
    const char* nome;
    bool manual, prt1, automatica;
    std::vector<TPasso> passos;
    bool habilitado, liberada, confirma;
  } casos[] = {
      {"moving, automatic", false, false, true, {Abre(), G(10, false)}, false, false, false},
      {"moving, manual weighing allowed", true, false, true, {Abre(), G(10, false)}, true, false, false},
      {"new piece, automatic weighing off: freed, not pressed", false, false, false, {Abre(), G(10)}, true, true, false},
      {"new piece, automatic: pressed", false, false, true, {Abre(), G(10)}, true, true, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    ciclo.chaves.PesagemManual = c.manual;
    ciclo.chaves.Prt1 = c.prt1;
    ciclo.chaves.PesagemAutomatica = c.automatica;
    ciclo.captura.Nova_Pesagem = true;
    // The result is a copy taken at the last reading, so ConfirmaAgora can still be checked
    // although Executa has already called Confirmada().
    const TResumo r = Executa(ciclo, TaraCarretilha(), c.passos);
    EXPECT_EQ(r.ultimo.ConfirmaHabilitado, c.habilitado);
    EXPECT_EQ(r.ultimo.Liberada, c.liberada);
    EXPECT_EQ(r.ultimo.ConfirmaAgora, c.confirma);
  }
}

// A tare chosen while the piece rests (a container picked after the frame):
// F5 records the net the screen shows with the new tare, not the frame's;
// a piece in motion has no net to record until it settles again.
TEST(TCicloPesagem, ATareChangedWhileThePieceRestsMovesTheWeightToRecord) {
  // The container's tare equals no weight used so far: a resting 17.5 moves from 17.5 - 3.3 = 14.2
  // to 17.5 - 12.5 = 5.0.
  TTaras recipiente;
  recipiente.vTaraTotalRecipiente = 12.5;
  struct {
    const char* nome;
    std::vector<TPasso> passos;
    double pesoGravar;
  } casos[] = {
      {"generic, at rest", {Abre(), G(17.5)}, 5.0},
      {"fixed routine, at rest", {Abre(), F(17.5)}, 5.0},
      {"generic, moving after the stable frame", {Abre(), G(17.5), G(16.0, false)}, 14.2},
      {"closed weighing", {Abre(), G(17.5), Fecha()}, 14.2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    // One fixed frame is enough here. The second equal frame is needed to confirm, not to have a
    // stable weight that can be tared again.
    Executa(ciclo, TaraCarretilha(), c.passos);
    // The new tares replace the old ones as a whole: the result is 5.0, not 17.5 - 3.3 - 12.5 =
    // 1.7. In the moving and closed rows the weight stays at 14.2, the net of the last stable
    // frame.
    ciclo.Retara(recipiente);
    EXPECT_NEAR(ciclo.captura.Peso_Gravar, c.pesoGravar, 1e-9);
  }
}

// PRT1: the scale weighs only when asked, and its answer is the weight
// confirmed; frames nobody asked for confirm nothing.
TEST(TCicloPesagem, Prt1ConfirmsTheAnsweredWeight) {
  // An accepted request is used up by one answer: a second request before the answer is refused,
  // and a second frame after it confirms nothing. An answer of zero is confirmed as 0, not as 0 -
  // 3.3.
  struct {
    const char* nome;
    std::vector<TPasso> passos;
    std::vector<double> confirmados;
    int pedidosAceitos;
  } casos[] = {
      {"request and answer", {Abre(), Pede(), G(12.5)}, {9.2}, 1},
      {"an answer nobody asked for", {Abre(), G(12.5), G(12.5)}, {}, 0},
      {"closed weighing: request refused", {Pede(), G(12.5)}, {}, 0},
      {"a second request while the answer is due", {Abre(), Pede(), Pede(), G(12.5), G(12.5)}, {9.2}, 1},
      {"one answer per request", {Abre(), Pede(), G(12.5), Pede(), G(8.3)}, {9.2, 5.0}, 2},
      {"an empty scale answers zero: the confirmation judges it", {Abre(), Pede(), G(0)}, {0}, 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    // Automatic weighing is not switched on here; with PRT1 the accepted request is what lets the
    // answer confirm.
    ciclo.chaves.Prt1 = true;
    ciclo.captura.Nova_Pesagem = true;
    const TResumo r = Executa(ciclo, TaraCarretilha(), c.passos);
    EXPECT_EQ(r.pedidosAceitos, c.pedidosAceitos);
    ASSERT_EQ(r.confirmados.size(), c.confirmados.size());
    for (size_t i = 0; i < c.confirmados.size(); ++i) EXPECT_NEAR(r.confirmados[i], c.confirmados[i], 1e-9);
    // Confirming must not close the weighing, so Pesando still holds after every sequence with an
    // accepted request. The other rows are excused, since one of them never opens it.
    EXPECT_TRUE(ciclo.captura.Pesando || c.pedidosAceitos == 0);
  }
}

}  // namespace

// ---- Freshness: a weight is recordable only while a readable frame younger
// than the bound stands behind it. ----

namespace {

// Times are milliseconds on a clock the test supplies, so ages are exact and nothing waits.
// RotinaGenerica is left at its default, which the cycle handles as a generic reading.
TLeituraBalanca Leitura(qint64 em, double peso, bool estavel = true) {
  TLeituraBalanca l;
  l.RecebidaEm = em;
  l.Peso = peso;
  l.Estavel = estavel;
  l.PesoLido = true;
  return l;
}
// The indicator's error display: the parser kept the last weight.
TLeituraBalanca Ilegivel(qint64 em, double pesoMantido) {
  // The kept weight still looks stable and plausible; only PesoLido tells this frame from a good
  // one, so age and error state must be judged by that flag.
  TLeituraBalanca l = Leitura(em, pesoMantido);
  l.PesoLido = false;
  return l;
}
// The two flags vary separately because either one alone disqualifies the frame. Weight and
// stability stay good even then, so a refusal can come only from the flags.
TLeituraBalanca Fixo(qint64 em, bool aceito, bool pesoValido) {
  TLeituraBalanca l;
  l.RotinaGenerica = false;
  l.RecebidaEm = em;
  l.Fixa.QuadroAceito = aceito;
  l.Fixa.PesoValido = pesoValido;
  l.Fixa.Peso = 12.5;
  l.Fixa.Estavel = true;
  return l;
}

struct CasoFrescor {
  const char* nome;
  std::vector<TLeituraBalanca> quadros;
  qint64 agora;
  TEstadoBalanca estado;
  bool fresco;
};

}  // namespace

// The bound is inclusive: a frame at 0 is still fresh at 1000 and silent at 1001. An unreadable
// frame at 900 does not move that limit. Three unreadable frames in a row give Erro already at
// 400, well inside the bound, and a moving frame keeps the state at Comunicando while the weight
// is not fresh.
TEST(TCicloPesagemFrescor, StateAndFreshnessFollowTheLastReadableFrame) {
  const CasoFrescor casos[] = {
      {"stable, within the bound", {Leitura(0, 12.5)}, 1000, TEstadoBalanca::Comunicando, true},
      {"stable, past the bound", {Leitura(0, 12.5)}, 1001, TEstadoBalanca::SemComunicacao, false},
      {"moving is live but not recordable", {Leitura(0, 12.5), Leitura(500, 12.7, false)}, 600,
       TEstadoBalanca::Comunicando, false},
      {"an unreadable frame does not renew the age", {Leitura(0, 12.5), Ilegivel(900, 12.5)}, 1001,
       TEstadoBalanca::SemComunicacao, false},
      {"one unreadable frame keeps the weight", {Leitura(0, 12.5), Ilegivel(300, 12.5)}, 400,
       TEstadoBalanca::Comunicando, true},
      {"a run of unreadable frames is the scale's error",
       {Leitura(0, 12.5), Ilegivel(100, 12.5), Ilegivel(200, 12.5), Ilegivel(300, 12.5)}, 400, TEstadoBalanca::Erro,
       false},
      {"a readable frame ends the error", {Ilegivel(100, 0), Ilegivel(200, 0), Ilegivel(300, 0), Leitura(400, 9)}, 500,
       TEstadoBalanca::Comunicando, true},
      {"a fixed frame the routine refuses is no reading", {Fixo(0, true, true), Fixo(900, false, false)}, 1001,
       TEstadoBalanca::SemComunicacao, false},
      {"a fixed frame without a number is no reading", {Fixo(0, true, true), Fixo(900, true, false)}, 1001,
       TEstadoBalanca::SemComunicacao, false},
  };
  for (const CasoFrescor& c : casos) {
    SCOPED_TRACE(c.nome);
    TCicloPesagem ciclo;
    ciclo.Abre();
    // Empty tares make net and gross equal, so only the age and kind of the frames decide the
    // outcome.
    for (const TLeituraBalanca& l : c.quadros) ciclo.Recebe(l, {});
    EXPECT_EQ(ciclo.Estado(c.agora), c.estado);
    EXPECT_EQ(ciclo.PesoFresco(c.agora), c.fresco);
  }
}

TEST(TCicloPesagemFrescor, ASilentScaleLosesItsSteadyWeightAndOnlyAFreshReadingFreesF5Again) {
  TCicloPesagem ciclo;
  ciclo.chaves.LimiteSemLeituraMs = 500;
  // Listening starts the clock without any reading: until the bound of 500 passes the state is
  // Aguardando, and at 501 it is SemComunicacao.
  ciclo.Escuta(0);
  EXPECT_EQ(ciclo.Estado(400), TEstadoBalanca::Aguardando);
  EXPECT_EQ(ciclo.Estado(501), TEstadoBalanca::SemComunicacao) << "a scale never heard from is silent";
  ciclo.Abre();
  ciclo.Recebe(Leitura(600, 0.2, false), {});  // emptied: the next piece is new
  const TResultadoLeitura pronta = ciclo.Recebe(Leitura(700, 14.8), {});
  ASSERT_TRUE(pronta.ConfirmaHabilitado);
  // The last frame came at 700, so 1200 is exactly 500 later and still within the bound; 1201 is
  // the first moment at which the weight is dropped.
  EXPECT_FALSE(ciclo.EsqueceSeSilenciosa(1200));
  EXPECT_TRUE(ciclo.EsqueceSeSilenciosa(1201));
  EXPECT_FALSE(ciclo.captura.brutoEstavel.has_value());
  EXPECT_EQ(ciclo.captura.Peso_Gravar, 0);
  EXPECT_FALSE(ciclo.EsqueceSeSilenciosa(1300)) << "forgotten once";
  // Back with the same piece, which was never confirmed: a fresh frame frees it.
  const TResultadoLeitura volta = ciclo.Recebe(Leitura(5000, 14.8), {});
  // The silence removed the weight but not the new-piece state, because nothing was confirmed. The
  // same 14.8 therefore frees the button again without the scale being emptied first.
  EXPECT_TRUE(volta.Liberada);
  EXPECT_TRUE(ciclo.PesoFresco(5000));
  EXPECT_DOUBLE_EQ(ciclo.captura.Peso_Gravar, 14.8);
}

TEST(TCicloPesagemFrescor, AnUnreadableFrameTakesF5AwayButKeepsWhatIsShown) {
  TCicloPesagem ciclo;
  ciclo.Abre();
  // A light moving frame first, so that the stable one after it counts as a new piece and enables
  // the button.
  ciclo.Recebe(Leitura(0, 0.2, false), {});
  ASSERT_TRUE(ciclo.Recebe(Leitura(100, 12.345), {}).ConfirmaHabilitado);
  const TResultadoLeitura r = ciclo.Recebe(Ilegivel(200, 12.345), {});
  // With Mostra false the frame brings nothing to display, which is how the weight already shown
  // stays in place.
  EXPECT_FALSE(r.Mostra);
  EXPECT_FALSE(r.ConfirmaHabilitado);
  EXPECT_FALSE(r.ConfirmaAgora);
  // Switched on in the middle of the run: the key is read with each frame, so the next unreadable
  // one already leaves the button enabled.
  ciclo.chaves.PesagemManual = true;
  EXPECT_TRUE(ciclo.Recebe(Ilegivel(300, 12.345), {}).ConfirmaHabilitado) << "a typed weight needs no scale";
}

TEST(TCicloPesagemFrescor, APrt1ScaleIsQuietBetweenRequestsWithoutBeingLost) {
  TCicloPesagem ciclo;
  ciclo.chaves.Prt1 = true;
  ciclo.Escuta(0);
  // A minute without a frame, far past the bound that would make a continuously sending scale
  // SemComunicacao.
  EXPECT_EQ(ciclo.Estado(60000), TEstadoBalanca::Comunicando);
}
