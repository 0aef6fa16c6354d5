/*
 * Adds the locate, details, print and chart buttons to a query screen and lets title clicks sort
 * its grids. Only the locate button is wired here; a title click goes through CliqueTitulo to the
 * dataset behind the grid, which is read again in the new order.
 */
#include "framework/TF_Consult_Form5.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QTableView>
#include <QToolButton>

#include "framework/TDataSet.h"

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
  setObjectName(QStringLiteral("F_Consult_Form5"));
  setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
  AdicionaDivisor(QStringLiteral("ToolButton1"));
  B_Localiza = AdicionaBotao(QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"),
                             QStringLiteral("Localiza um registro"));
  b_detalhe = AdicionaBotao(QStringLiteral("b_detalhe"), QStringLiteral("&Detalhes"),
                            QStringLiteral("Exibir detalhes do item selecionado"));
  b_imprime = AdicionaBotao(QStringLiteral("b_imprime"), QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir os dados da consulta"));
  b_grafico = AdicionaBotao(QStringLiteral("b_grafico"), QStringLiteral("&Gráfico"),
                            QStringLiteral("Exibir o gráfico da consulta"));
  // Starts hidden; a screen that has a chart must show it.
  b_grafico->hide();
  ConectaProtegido(B_Localiza, &QToolButton::clicked, this, [this] { B_LocalizaClick(); });
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
  if (!printDialog_) {
    // The screen is the parent and frees the dialog, and later calls return the same one with the
    // settings it holds.
    printDialog_ = new QPrintDialog(this);
    printDialog_->setObjectName(QStringLiteral("PrintDialog1"));
  }
  return printDialog_;
}

void TF_Consult_Form5::B_LocalizaClick() {
  if (QWidget* foco = focusWidget()) foco->clearFocus();
}

void TF_Consult_Form5::CliqueTitulo(QTableView* grade, int coluna) { OrdenaGradePorColuna(grade, coluna); }

// Call once for each grid: every call adds another connection, and the select would run once per
// connection on a click.
void TF_Consult_Form5::OrdenaPorTitulos(QTableView* grade) {
  grade->horizontalHeader()->setSectionsClickable(true);
  ConectaProtegido(grade->horizontalHeader(), &QHeaderView::sectionClicked, this,
                   [this, grade](int coluna) { CliqueTitulo(grade, coluna); });
}
