#pragma once
// The weighing screen opened on order 3 of the demo plant, in scale mode, on
// the simulator's TCP port; and the simulator's frames.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "station/TF_PesagemDesossaDetalhe.h"
#include "tests/station/EstacaoFixture.h"
#include "tests/support/Simuladores.h"

// Generic frames of the demo scale: STX, E/I, six digits, three decimals, ETX.
inline QString Quadro(double kg, bool estavel) {
  return QStringLiteral("\\x02%1%2\\x03").arg(estavel ? 'E' : 'I').arg(qRound(kg * 1000), 6, 10, QLatin1Char('0'));
}
// Toledo: STX, status A, B ('8' in motion), C, six digits, tare, CR.
inline QString QuadroToledo(double kg, bool estavel) {
  return QStringLiteral("\\x021") + QLatin1Char(estavel ? '0' : '8') + QLatin1Char('0') +
         QStringLiteral("%1000000\\r").arg(qRound(kg * 1000), 6, 10, QLatin1Char('0'));
}

class TCapturaBalanca : public TEstacaoNoBanco {
 protected:
  void SetUp() override {
    TEstacaoNoBanco::SetUp();
    // Order 3 without a slaughter date opens in the line's own mode "Balança".
    // Positions count the frame's start character, as the bytes arrive.
    Sql(QStringLiteral("update terva_pcp.ordem_producao set data_abate = null where id_ordem_producao = 3;"
                       "update terva_pcp.parametro_balanca_item set sleep = 0, posicoes_estab = 2, posicoes_peso = 3;"
                       // A product chosen by the order: automatic weighing stays ticked.
                       "update terva_ven.produto set forma_movimentacao = 'E';"
                       // Order 3's product: a piece of up to 18 kg is within its limits.
                       "update terva_ven.produto set peso_bruto = 10 where codigo_produto = '2003'"));
  }
  void TearDown() override {
    detalhe_.reset();
    F_PesagemDesossaDetalhe = nullptr;
    TEstacaoNoBanco::TearDown();
  }

  // The screen of an order with its product typed (order 3's: a stable piece is recorded).
  TF_PesagemDesossaDetalhe& AbrePesagem(int porta, int ordem = 3, const QString& produto = QStringLiteral("2003")) {
    Sql(QStringLiteral("update terva_pcp.parametro_balanca_item set ip_porta = %1 where id_parametro_balanca_item = 1")
            .arg(porta));
    AbreLista();
    SelecionaOrdem(ordem);
    detalhe_ = lista_->CriaPesagem();
    F_PesagemDesossaDetalhe = detalhe_.get();
    detalhe_->setAttribute(Qt::WA_DontShowOnScreen);
    detalhe_->show();
    detalhe_->Edit3->setText(produto);
    return *detalhe_;
  }

  static bool Cor(QLabel* l, const char* cor) { return l->styleSheet().contains(QLatin1String(cor)); }

  // The screen active, as the operator has it, with no dialog shown yet.
  TF_PesagemDesossaDetalhe& AbreAtiva(int porta, int ordem = 3, const QString& produto = QStringLiteral("2003")) {
    TF_PesagemDesossaDetalhe& tela = AbrePesagem(porta, ordem, produto);
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    dialogos.Limpa();
    return tela;
  }

  // Types into the edit and leaves it with Tab, as the operator does.
  static void Digita(QLineEdit* edit, const QString& texto) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, texto);
    QTest::keyClick(edit, Qt::Key_Tab);
  }

  std::unique_ptr<TF_PesagemDesossaDetalhe> detalhe_;
};
