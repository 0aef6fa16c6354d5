// The tare panel and the entry modes, driven without a screen.
#include <gtest/gtest.h>

#include "station/TarasPesagem.h"

namespace {

// Checks how the separate tares add up to the displayed one, which tare wins when several could
// apply, and when an entry mode is accepted or refused. The tests work on plain values: they fill
// the fields of a TTarasPesagem directly, call a method, then read the fields, the returned
// refusal or TextoTara, which shows the sum of the tares in force behind a minus sign. DecideModo
// instead takes its input in a TEntradaModo and hands its decisions back in a result. Rules with
// several outcomes are tables of cases, where SCOPED_TRACE names the failing row.
TTarasPesagem ComRecipiente(int varas, double taraVara) {
  TTarasPesagem t;
  t.habilitaPaineisTara(true, taraVara, TModoEntrada::Balanca);
  t.edtVaras = varas;
  return t;
}

TEST(TarasRecipiente, RodsAndContainerMakeTheTotalTareAndZeroCarriageAndHookRack) {
  TTarasPesagem t = ComRecipiente(3, 0.450);
  t.NumEdit1 = 1.5;
  t.edtTaraGancheira = 1.2;
  // The totals are worked out in this call, from the rod count and rod tare already in place: 3 x
  // 0.450 = 1.350 for the rods, plus 12.000 for the container, makes 13.350.
  t.setTaraRecipiente(12.000);
  EXPECT_EQ(Peso3(t.vTaraTotalVara), "1.350");
  EXPECT_EQ(Peso3(t.vTaraTotalRecipiente), "13.350");
  // The container tare replaces these two. If 1.5 and 1.2 stayed in force, the display would read
  // 16.050 instead of 13.350.
  EXPECT_EQ(t.NumEdit1, 0);
  EXPECT_EQ(t.edtTaraGancheira, 0);
  EXPECT_EQ(t.TextoTara(), "-13.350");
  // The net is the gross weight less the whole tare: 40 - 13.350 = 26.650.
  EXPECT_EQ(Peso3(t.Liquido(40)), "26.650");
}

TEST(TarasRecipiente, NoContainerInUseKeepsTheCarriageTareInTheDisplay) {
  // In the first three rows the tare is carriage 1.5 + beam 0.8 = 2.300. A chosen container drops
  // the carriage tare but leaves the beam's, so the last row is 12 + 1.050 + 0.8 = 13.850.
  struct {
    const char* caso;
    bool usaRecipiente;
    TModoEntrada modo;
    std::optional<double> escolhido;
    const char* tara;
  } casos[] = {
      // Product without container: the display still carries the carriage and beam tares.
      {"without container", false, TModoEntrada::Balanca, 12.0, "-2.300"},
      // Mode "Leitor" never shows the container panel.
      {"reader mode", true, TModoEntrada::Leitor, 12.0, "-2.300"},
      // Container panel but no container chosen: no container tare, rods cleared.
      {"nothing chosen", true, TModoEntrada::Balanca, std::nullopt, "-2.300"},
      {"container chosen", true, TModoEntrada::Balanca, 12.0, "-13.850"},  // 12 + 3 x 0.350 + beam 0.8
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TTarasPesagem t;
    // The tares and the rod count are filled in before the two calls, so a rod count of zero
    // afterwards can only come from those calls.
    t.NumEdit1 = 1.5;
    t.edtTaraBalancim = 0.8;
    t.edtVaras = 3;
    t.habilitaPaineisTara(c.usaRecipiente, 0.350, c.modo);
    t.setTaraRecipiente(c.escolhido);
    EXPECT_EQ(t.TextoTara(), c.tara);
    if (!t.paineis.pnlRecipienteIndustrial || !c.escolhido) {
      EXPECT_EQ(t.edtVaras, 0);
    }
    // The container panel and the hook rack panel exclude each other: in all four rows one is
    // shown and the other is not.
    EXPECT_NE(t.paineis.pnlRecipienteIndustrial, t.paineis.pnlTaraGancheira);
  }
}

TEST(TarasNegativas, AreRefusedAndTheOldValueStays) {
  TTarasPesagem t;
  t.NumEdit1 = 0.5;
  t.edtTaraGancheira = 1.2;
  const TRecusa carretilha = t.DefineTaraCarretilha(-1);
  EXPECT_EQ(carretilha.mensagem, "Valor da tara carretilha não pode ser menor que zero!");
  EXPECT_EQ(carretilha.fonte, 20);
  // The display has three decimals, so this is the smallest negative step it could show. It is
  // refused just as -1 is.
  const TRecusa gancheira = t.DefineTaraGancheira(-0.001);
  EXPECT_EQ(gancheira.mensagem, "Valor da tara gancheira não pode ser menor que zero!");
  // Both refused values left the old ones in force: 0.5 + 1.2 = 1.700.
  EXPECT_EQ(t.TextoTara(), "-1.700");
  // Zero is the lowest accepted tare. With the hook rack then set to 2, the sum becomes 0 + 2 =
  // 2.000.
  EXPECT_FALSE(t.DefineTaraCarretilha(0).Recusou());
  EXPECT_FALSE(t.DefineTaraGancheira(2).Recusou());
  EXPECT_EQ(t.TextoTara(), "-2.000");
}

TEST(Balancim, NeedsAProductWithABeamTare) {
  // A missing product is refused even when a beam tare of 0.8 is still held, so the two conditions
  // are told apart by their messages. Unticking needs no beam tare check and simply sets the tare
  // to 0.
  struct {
    const char* caso;
    bool temProduto;
    double vTaraBalancim;
    bool marca;
    const char* mensagem;
    bool marcado;
    double tara;
  } casos[] = {
      {"no product", false, 0.8, true, "É Necessário informar o produto!", false, 0},
      {"no beam tare", true, 0, true, "Produto não possui tara balancim cadastrada!", false, 0},
      {"beam tare", true, 0.8, true, "", true, 0.8},
      {"unticked", true, 0.8, false, "", false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TTarasPesagem t;
    t.NumEdit1 = 0.5;
    t.edtTaraBalancim = 0.3;  // whatever was there before
    t.vTaraBalancim = c.vTaraBalancim;
    // A refusal here does not keep the old value, unlike a refused negative tare: the 0.3 set
    // above is gone and the box ends up unticked.
    const TRecusa r = t.MarcaBalancim(c.marca, c.temProduto);
    EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
    if (r.Recusou()) {
      EXPECT_EQ(r.fonte, 18);
    }
    EXPECT_EQ(t.chkBalancim, c.marcado);
    EXPECT_DOUBLE_EQ(t.edtTaraBalancim, c.tara);
    // Carriage tare plus beam: 0.5 + 0.8 = 1.300 when ticked, and 0.500 in the other rows.
    EXPECT_EQ(t.TextoTara(), "-" + Peso3(0.5 + c.tara));
  }
}

TEST(Gancheira, TickWhileLabelsAreReadIsRefusedAndNothingChanges) {
  // Both directions are tried, because unticking during a label reading must be refused as well as
  // ticking.
  for (bool marcadaAntes : {false, true}) {
    SCOPED_TRACE(marcadaAntes ? "was ticked" : "was unticked");
    TTarasPesagem t;
    t.vTaraCarretilha = 0.5;
    ASSERT_FALSE(t.MarcaGancheira(marcadaAntes, false).Recusou());
    // Any value but 1 will do here. Unticking resets the spin to 1, so a refused untick that still
    // ran the reset would show.
    t.SpinGancheira = 4;
    const double taraAntes = t.edtTaraGancheira;
    // The second argument says that labels are being read. The same call with false was accepted
    // in the preparation above.
    const TRecusa r = t.MarcaGancheira(!marcadaAntes, true);
    EXPECT_EQ(r.mensagem,
              "Está iniciado a leitura de Etiquetas da Rastreabilidade!\r"
              "Termine esse processo para poder alterar a gancheira!");
    EXPECT_EQ(r.fonte, 25);
    EXPECT_EQ(t.cbGancheira, marcadaAntes);
    EXPECT_EQ(t.edtTaraGancheira, taraAntes);
    EXPECT_EQ(t.SpinGancheira, 4);
  }
}

TEST(Gancheira, TickTakesTheCarriageTareUntickResetsTheSpin) {
  TTarasPesagem t;
  // The tick copies vTaraCarretilha into the hook rack tare, while the display adds up NumEdit1.
  // Both are set to 0.5, so the ticked display is 0.5 + 0.5 = 1.000.
  t.vTaraCarretilha = 0.5;
  t.NumEdit1 = 0.5;
  ASSERT_FALSE(t.MarcaGancheira(true, false).Recusou());
  EXPECT_TRUE(t.SpinGancheiraHabilitado);
  EXPECT_EQ(t.TextoTara(), "-1.000");
  t.SpinGancheira = 5;
  ASSERT_FALSE(t.MarcaGancheira(false, false).Recusou());
  EXPECT_EQ(t.SpinGancheira, 1);
  EXPECT_FALSE(t.SpinGancheiraHabilitado);
  // The hook rack's share is gone after the untick and the carriage tare of 0.5 remains.
  EXPECT_EQ(t.TextoTara(), "-0.500");
}

TEST(Gancheira, F8KeepsTheAnnouncedTare) {
  const TTarasFixas fixas{0.7, 1.5};
  // The hook rack tare is taken from the first source that applies: the product's own if it is not
  // zero (1.2 beats the fixed 1.5), then the fixed one if tara_fixa is on and the call comes from
  // the button, and last the carriage tare of 0.4. The information text appears for the first two
  // sources and is empty for the third.
  struct {
    const char* caso;
    std::optional<TTarasProduto> produto;
    bool taraFixa;
    bool doBotao;
    double gancheira;
    double balancim;
    bool informa;
  } casos[] = {
      {"product tare", TTarasProduto{0.5, 1.2, 0.8}, true, true, 1.2, 0.8, true},
      {"fixed tare from the button", TTarasProduto{0.5, 0, 0}, true, true, 1.5, 0, true},
      {"fixed tare, not from the button", TTarasProduto{0.5, 0, 0}, true, false, 0.4, 0, false},
      {"nothing fixed: the tick's carriage tare", TTarasProduto{0.5, 0, 0.3}, false, true, 0.4, 0.3, false},
      {"no product row", std::nullopt, false, true, 0.4, 0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TTarasPesagem t;
    t.tara_fixa = c.taraFixa;
    t.vTaraCarretilha = 0.4;
    const TResultadoF8 r = t.F8(c.produto, fixas, c.doBotao, false);
    EXPECT_TRUE(r.marcou);
    EXPECT_TRUE(t.cbGancheira);
    EXPECT_DOUBLE_EQ(t.edtTaraGancheira, c.gancheira);
    // The beam tare comes from the product alone and has no fixed substitute, so it is 0 without a
    // product row.
    EXPECT_DOUBLE_EQ(t.edtTaraBalancim, c.balancim);
    EXPECT_EQ(!r.informacao.isEmpty(), c.informa);
    // F8 again unticks.
    const TResultadoF8 r2 = t.F8(c.produto, fixas, c.doBotao, false);
    EXPECT_FALSE(r2.marcou);
    EXPECT_FALSE(t.cbGancheira);
    EXPECT_EQ(t.edtTaraGancheira, 0);
  }
}

TEST(TarasProduto, ProductTareWinsFixedTareFillsAZeroOtherwiseTheTareStays) {
  const TTarasFixas fixas{0.7, 1.5};
  // Carriage and hook rack follow the same rule separately. With a product tare of 0 and fixed
  // tares on, 0 becomes 0.7 and 1.5; with them off, the 0.9 and 0.4 from before stay. A hidden
  // panel keeps the old values even when the product brings 2.5 and 1.1.
  struct {
    const char* caso;
    bool taraFixa;
    double carretilhaProduto, gancheiraProduto;
    bool panel3;
    double carretilha, gancheira;
  } casos[] = {
      {"fixed, product 0", true, 0, 0, true, 0.7, 1.5},
      {"fixed, product 2.5", true, 2.5, 1.1, true, 2.5, 1.1},
      {"not fixed, product 0", false, 0, 0, true, 0.9, 0.4},
      {"not fixed, product 2.5", false, 2.5, 1.1, true, 2.5, 1.1},
      {"tare panel hidden", true, 2.5, 1.1, false, 0.9, 0.4},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TTarasPesagem t;
    t.tara_fixa = c.taraFixa;
    t.NumEdit1 = 0.9;
    t.cbGancheira = true;
    t.edtTaraGancheira = 0.4;
    EXPECT_FALSE(t.AplicaTarasProduto({c.carretilhaProduto, c.gancheiraProduto, 0}, fixas, c.panel3, true).Recusou());
    EXPECT_DOUBLE_EQ(t.NumEdit1, c.carretilha);
    // The test never sets vTaraCarretilha, yet it must equal NumEdit1 even in the rows where the
    // tare stays at 0.9. The call therefore brings the two into line, and a later hook rack tick
    // takes the tare on display.
    EXPECT_DOUBLE_EQ(t.vTaraCarretilha, c.carretilha);
    EXPECT_DOUBLE_EQ(t.edtTaraGancheira, c.gancheira);
    EXPECT_EQ(t.TextoTara(), "-" + Peso3(c.carretilha + c.gancheira));
  }
}

TEST(TarasProduto, ATickedBeamFollowsTheNewProduct) {
  TTarasPesagem t;
  t.vTaraBalancim = 0.8;
  ASSERT_FALSE(t.MarcaBalancim(true, true).Recusou());
  // The third tare of the new product, its beam tare, is 0. Applying it checks the existing tick
  // again, which is refused, so the 0.8 of the previous product cannot stay in the sum.
  const TRecusa r = t.AplicaTarasProduto({0, 0, 0}, {}, true, true);
  EXPECT_EQ(r.mensagem, "Produto não possui tara balancim cadastrada!");
  EXPECT_FALSE(t.chkBalancim);
  EXPECT_EQ(t.edtTaraBalancim, 0);
}

// Builds the peripheral settings for the mode tests. As the cases show, "S" as communication asks
// for a port and "I" for an address, while reader type "S" asks for a port and "L" does not.
TParametrizacaoPeriferico Perifericos(const char* comunicacao, const char* porta, const char* ip, const char* portaLeitor,
                                      const char* tipoLeitor) {
  TParametrizacaoPeriferico p;
  p.balancaComunicacao = QString::fromLatin1(comunicacao);
  p.PortaComunicacao = QString::fromLatin1(porta);
  p.balancaIP = QString::fromLatin1(ip);
  p.PortaComunicacaoLeitor = QString::fromLatin1(portaLeitor);
  p.TipoLeitor = QString::fromLatin1(tipoLeitor);
  return p;
}

TEST(ModoEntrada, ConfigurationChecksNameTheMissingPort) {
  const QString porta = QStringLiteral("Terminal: EST1. É necessário configurar a porta da Balança em Parâmetros de Produção!!");
  const QString ip = QStringLiteral("Terminal: EST1. É necessário configurar o IP da Balança em Parâmetros de Produção!!");
  const QString leitor = QStringLiteral("Terminal: EST1. É necessário configurar a porta do Leitor em Parâmetros de Produção!!");
  // A mode is checked only for the devices it uses: the manual row passes without a scale port,
  // and the reader row without a scale address. When scale and reader are both unconfigured, the
  // scale's message is the one returned.
  struct {
    const char* caso;
    TModoEntrada modo;
    TParametrizacaoPeriferico p;
    QString erro;
  } casos[] = {
      {"serial scale without port", TModoEntrada::Balanca, Perifericos("S", "", "", "", "S"), porta},
      {"serial scale without port, manual", TModoEntrada::Manual, Perifericos("S", "", "", "", "S"), {}},
      {"serial scale with port", TModoEntrada::Balanca, Perifericos("S", "COM1", "", "", "S"), {}},
      {"TCP scale without address", TModoEntrada::LeitorBalanca, Perifericos("I", "", "", "COM2", "S"), ip},
      {"TCP scale without address, reader", TModoEntrada::Leitor, Perifericos("I", "", "", "COM2", "S"), {}},
      {"serial reader without port", TModoEntrada::Leitor, Perifericos("S", "COM1", "", "", "S"), leitor},
      {"scale port checked before reader", TModoEntrada::LeitorBalanca, Perifericos("S", "", "", "", "S"), porta},
      {"keyboard reader needs no port", TModoEntrada::Leitor, Perifericos("S", "COM1", "", "", "L"), {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    TEntradaModo e;
    e.modo = c.modo;
    e.nomeTerminal = QStringLiteral("EST1");
    e.parametroPeriferico = c.p;
    const TResultadoModo r = DecideModo(e);
    EXPECT_EQ(r.erro, c.erro);
    // A refused mode touches neither the scale nor the reader.
    if (!c.erro.isEmpty()) {
      EXPECT_FALSE(r.recarregaBalanca || r.abrePortaLeitor || r.fechaPortaLeitor || r.executaF1);
      EXPECT_FALSE(r.Nova_Pesagem);
    }
  }
  // A station that talks to no scale needs no scale port.
  TEntradaModo semPorta;
  // These are the settings of the first row, which was refused for its missing scale port. The
  // flag set next lifts that demand.
  semPorta.parametroPeriferico = Perifericos("S", "", "", "", "S");
  semPorta.parametroPeriferico.TerminalSemPortaSerial = 1;
  EXPECT_TRUE(DecideModo(semPorta).erro.isEmpty());
}

TEST(ModoEntrada, KeyboardReaderTicksAndHidesTheManualLabelSwitch) {
  for (TModoEntrada modo : {TModoEntrada::Leitor, TModoEntrada::LeitorBalanca, TModoEntrada::Balanca}) {
    SCOPED_TRACE(LetraModo(modo).toLatin1());
    TEntradaModo e;
    e.modo = modo;
    // The scale has an address, so its check passes in the modes that use it. The reader's port
    // stays empty, which type "L" allows.
    e.parametroPeriferico = Perifericos("I", "", "10.0.0.5", "", "L");
    const TResultadoModo r = DecideModo(e);
    ASSERT_TRUE(r.erro.isEmpty());
    EXPECT_EQ(r.CheckBox2Marcado, ModoLeitor(modo));
    EXPECT_EQ(r.CheckBox2Visivel, !ModoLeitor(modo));
    EXPECT_FALSE(r.abrePortaLeitor);
  }
}

TEST(ModoEntrada, ManualWeighingSwitchAndFixedTares) {
  // One input is carried through the whole test and changed step by step, so each expectation also
  // depends on the settings made before it.
  TEntradaModo e;
  e.parametroPeriferico = Perifericos("I", "", "10.0.0.5", "COM2", "S");
  e.PERMITE_PESAGEM_DESOSSA_MANUAL = 1;
  e.ChkPesagemManual = true;
  e.tara_fixa = true;
  e.modo = TModoEntrada::Balanca;
  TResultadoModo r = DecideModo(e);
  // The value is optional, so it is compared with false: EXPECT_FALSE would pass when no value is
  // present, which means "leave as it is" rather than "hide".
  EXPECT_EQ(r.ChkPesagemManualVisivel, false);
  EXPECT_EQ(r.ChkPesagemManualMarcado, false);
  EXPECT_FALSE(r.B_Confirma);  // the switch was unticked by the mode
  EXPECT_EQ(r.taraEditavel, false);
  e.modo = TModoEntrada::LeitorBalanca;
  e.PESAGEM_DESOSSA_LEITOR = 1;
  r = DecideModo(e);
  EXPECT_EQ(r.ChkPesagemManualVisivel, true);
  // No value means that the mode leaves the tick alone. DecideModo did not alter its input either,
  // so ChkPesagemManual is still true and B_Confirma follows it.
  EXPECT_FALSE(r.ChkPesagemManualMarcado.has_value());
  EXPECT_TRUE(r.B_Confirma);  // still ticked
  e.versaoControleEstoque = 2;  // neither rule: unchanged
  r = DecideModo(e);
  EXPECT_FALSE(r.ChkPesagemManualVisivel.has_value());
  // An order moved by label loads its product on every mode but "Leitor".
  e.FORMA_MOVIMENTACAO = QStringLiteral("L");
  EXPECT_TRUE(DecideModo(e).carregaProdutoDaOrdem);
  e.modo = TModoEntrada::Leitor;
  EXPECT_FALSE(DecideModo(e).carregaProdutoDaOrdem);
}

}  // namespace
