#pragma once
// A database copy with the demo plant bound to the module, the scripted
// dialog service, and this workstation named as the demo terminal.
#include <gtest/gtest.h>

#include <QDate>
#include <QList>
#include <memory>

#include "framework/ServicoDialogos.h"
#include "framework/TDataSet.h"
#include "module/Modulo.h"
#include <QComboBox>
#include <QLabel>
#include <QTreeView>

#include "station/ModeloOrdensProducao.h"
#include "station/TF_PesagemDesossa.h"
#include "stops/TF_ControleParadaProducao.h"
#include "tests/support/DialogosRoteirizados.h"
#include "tests/support/TestDatabase.h"

class TEstacaoNoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("ClientName", "DEMO-DESOSSA");
    modulo_ = std::make_unique<TModuloNoBanco>();
    TServicoDialogos::Instala(&dialogos);
  }
  void TearDown() override {
    lista_.reset();
    F_PesagemDesossa = nullptr;
    TServicoDialogos::Instala(nullptr);
    modulo_.reset();
    qunsetenv("ClientName");
  }

  void Sql(const QString& comando) { TTestDatabase::Executa(modulo_->Host(), comando); }
  QVariant Valor(const QString& consulta) { return TTestDatabase::Valor(modulo_->Host(), consulta); }

  // The list as the host shows it.
  TF_PesagemDesossa& AbreLista() {
    lista_ = std::make_unique<TF_PesagemDesossa>();
    F_PesagemDesossa = lista_.get();
    lista_->setAttribute(Qt::WA_DontShowOnScreen);
    lista_->show();
    return *lista_;
  }

  // The order ids the list holds, in its order.
  QList<int> Ordens() const {
    QList<int> ids;
    TDataSet* ds = lista_->Q_PesagemDesossa;
    if (!ds->Ativo()) return ids;
    const int campo = ds->IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
    for (int i = 0; i < ds->Linhas(); ++i) ids << ds->ValorNaLinha(i, campo).toInt();
    return ids;
  }

  // Moves the grid to an order, as a click on its row does.
  void SelecionaOrdem(int id) {
    TDataSet* ds = lista_->Q_PesagemDesossa;
    const int campo = ds->IndiceCampo(QStringLiteral("ID_ORDEM_PRODUCAO"));
    for (int i = 0; i < ds->Linhas(); ++i)
      if (ds->ValorNaLinha(i, campo).toInt() == id) {
        lista_->cxGrid1->setCurrentIndex(lista_->cxGrid1DBBandedTableView1->IndiceDaLinha(i));
        return;
      }
    FAIL() << "order " << id << " not listed";
  }

  // The next stop screen is answered with its first category and reason.
  void RespondeParada() {
    dialogos.Responde(QStringLiteral("F_ControleParadaProducao"), [](QDialog& tela) {
      auto& parada = static_cast<TF_ControleParadaProducao&>(tela);
      parada.lblDescricaoCategoriaParadaClick(1);
      parada.lblDescricaoMotivoClick(1);
      parada.close();
      return parada.result();
    });
  }

  TDialogosRoteirizados dialogos;
  std::unique_ptr<TModuloNoBanco> modulo_;
  std::unique_ptr<TF_PesagemDesossa> lista_;
};
