// Keys and the toolbar: every button does what its key does, so a
// touch-screen station works without a keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include "framework/ErroNaoTratado.h"
#include "framework/TDataSet.h"
#include "framework/TNumEdit.h"
#include "station/RegrasEntradaProducao.h"
#include "station/TF_PesagemDesossaDetalhe.h"

void TF_PesagemDesossaDetalhe::ConectaBotoesDaBarra() {
  // The pair holds the modifiers as well as the key: btnEstornarEtiquetas sends Alt+F10 while
  // SpeedButton11 sends plain F10. Without the Alt both buttons would run the same action.
  const std::pair<QToolButton*, QKeyCombination> botoes[] = {
      {SpeedButton10, Qt::Key_F1},       {btnProduto, Qt::Key_F2},
      {btnEspecie, Qt::Key_F3},          {btnTipificacao, Qt::Key_F4},
      {btnQualidade, Qt::Key_F6},        {btnPeso, Qt::Key_F7},
      {SpeedButton4, Qt::Key_F8},        {btnTara, Qt::Key_F9},
      {btnEstornarEtiquetas, Qt::AltModifier | Qt::Key_F10},
      {SpeedButton11, Qt::Key_F10},      {btnLote, Qt::Key_F11},
      {b_parar, Qt::AltModifier | Qt::Key_F12},
  };
  // The key is copied into the lambda because botoes is a local array, gone by the time a click
  // arrives. The click enters FormKeyDown directly, not through keyPressEvent.
  for (const auto& [botao, tecla] : botoes)
    ConectaProtegido(botao, &QToolButton::clicked, this,
                     [this, tecla = tecla] { FormKeyDown(tecla.key(), tecla.keyboardModifiers()); });
  ConectaProtegido(btnRetornarMateriaPrima, &QToolButton::clicked, this, [this] { btnRetornarMateriaPrimaClick(); });
}

void TF_PesagemDesossaDetalhe::keyPressEvent(QKeyEvent* evento) {
  // SITUACAO is read only while the dataset has a record; with no order loaded the key rule gets a
  // null string instead.
  const TAcaoTecla acao =
      AcaoTeclaDetalhe(evento->key(), evento->modifiers(), Q_OrdemProducao->TemRegistro()
                                                               ? Ordem("SITUACAO").toString()
                                                               : QString());
  // A function key that maps to no action stops here, so the base class does not act on it; other
  // keys without an action go on to the base class below.
  if (acao == TAcaoTecla::Nenhuma && evento->key() >= Qt::Key_F1 && evento->key() <= Qt::Key_F12) {
    evento->accept();
    return;
  }
  if (acao != TAcaoTecla::Nenhuma) {
    FormKeyDown(evento->key(), evento->modifiers());
    evento->accept();
    return;
  }
  TCF_PesagemDesossaDetalhe::keyPressEvent(evento);
}

void TF_PesagemDesossaDetalhe::FormKeyDown(int tecla, Qt::KeyboardModifiers modificadores) {
  // The action is worked out again from the key because toolbar clicks come here without passing
  // through keyPressEvent.
  const TAcaoTecla acao = AcaoTeclaDetalhe(tecla, modificadores, Ordem("SITUACAO").toString());
  // Done before the switch, so the weighing is already closed when the chosen field takes the
  // focus or the chosen action starts.
  if (AcaoDesligaBalanca(acao)) FechaPesagem();
  switch (acao) {
    case TAcaoTecla::FocaLote:
    case TAcaoTecla::Lote: Edit4->setFocus(); break;
    case TAcaoTecla::FocaProduto:
    case TAcaoTecla::Produto: Edit3->setFocus(); break;
    case TAcaoTecla::AbreFecha: SpeedButton10Click(); break;
    case TAcaoTecla::Especie: DBLookupComboBox1->setFocus(); break;
    case TAcaoTecla::Tipificacao: DBLookupComboBox2->setFocus(); break;
    case TAcaoTecla::Confirma:
      if (confirmaHabilitado_) B_ConfirmaClick();
      break;
    case TAcaoTecla::Qualidade: DBLookupComboBox3->setFocus(); break;
    case TAcaoTecla::Peso: Edit2->setFocus(); break;
    case TAcaoTecla::Tara:
      if (!tara_fixa) NumEdit1->setFocus();
      break;
    case TAcaoTecla::Gancheira: SpeedButton4Click(true); break;
    case TAcaoTecla::Ultima: SpeedButton11Click(); break;
    case TAcaoTecla::EstornoEtiqueta: btnEstornarEtiquetasClick(); break;
    case TAcaoTecla::Manual: CheckBox2->setChecked(!CheckBox2->isChecked()); break;
    case TAcaoTecla::CodigoDigitado: EntradaCodigoBarras(); break;
    case TAcaoTecla::Parar:
      if (contexto_.utilizaControleParadas) {
        // A weighing in progress is closed before the stop is announced, so whoever handles the
        // signal does not find it still running.
        if (ciclo.captura.Pesando) FechaPesagem();
        emit ParadaSolicitada(Ordem("ID_TABELA_PCP").toDouble());
      }
      break;
    default: break;
  }
}
