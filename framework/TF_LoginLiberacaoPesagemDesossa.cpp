#include "framework/TF_LoginLiberacaoPesagemDesossa.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "host/U_TERVA.h"

TF_LoginLiberacaoPesagemDesossa::TF_LoginLiberacaoPesagemDesossa(QWidget* parent)
    : TCF_Login(QStringLiteral("Digite o nome e a Senha do Usuário"), "Edit1", "Edit2", parent),
      Database_Login(QStringLiteral("Database_Login")) {
  setObjectName(QStringLiteral("F_LoginLiberacaoPesagemDesossa"));
  setWindowTitle(QStringLiteral("Login para Liberação"));
  Edit1 = CampoUsuario;
  Edit2 = CampoSenha;
  lblEspera = new QLabel(Corpo());
  lblEspera->setObjectName(QStringLiteral("lblEspera"));
  lblEspera->setVisible(false);
  Corpo()->layout()->findChild<QFormLayout*>()->addRow(lblEspera);
}

TLimiteTentativas& TF_LoginLiberacaoPesagemDesossa::Tentativas() {
  static TLimiteTentativas tentativas;
  return tentativas;
}

void TF_LoginLiberacaoPesagemDesossa::showEvent(QShowEvent* evento) {
  TCF_Login::showEvent(evento);
  // The person releasing types who they are: the station's login is not
  // offered, it may not release for itself.
  Edit1->clear();
  Edit1->setFocus();
  MostraEspera();
}

void TF_LoginLiberacaoPesagemDesossa::MostraEspera() {
  const qint64 espera = Tentativas().EsperaMs();
  lblEspera->setVisible(espera > 0);
  if (espera > 0)
    lblEspera->setText(QStringLiteral("Muitas tentativas sem sucesso. Aguarde %1 segundos para tentar novamente.")
                           .arg((espera + 999) / 1000));
}

bool TF_LoginLiberacaoPesagemDesossa::TeclaEnter(QWidget*) {
  B_OkClick();
  return true;
}

// True only for a proven user of the release role other than the station's
// login; every refusal looks the same to the operator.
bool TF_LoginLiberacaoPesagemDesossa::Libera(const QString& usuario, QString& senha) {
  if (const qint64 espera = Tentativas().EsperaMs(); espera > 0) {
    ApagaSegredo(senha);
    qWarning("Release login refused: %lld ms left of the pause after %d refusals", espera, Tentativas().Recusas());
    return false;
  }
  const QString papel = usuario.trimmed();
  if (papel.compare(RetornaUsuario(), Qt::CaseInsensitive) == 0) {
    ApagaSegredo(senha);
    qWarning("Release login refused: the station's own login may not release");
    Tentativas().RegistraRecusa();
    return false;
  }
  if (!Database_Login.Abre(papel, senha)) {
    Tentativas().RegistraRecusa();
    return false;
  }
  if (!Database_Login.MembroDe(QString::fromLatin1(PapelLiberacao))) {
    qWarning("Release login refused for user \"%s\": not a member of %s", qUtf8Printable(papel.toLower()),
             PapelLiberacao);
    Database_Login.Fecha();
    Tentativas().RegistraRecusa();
    return false;
  }
  if (DireitoExigido && !DireitoExigido(papel)) {
    qWarning("Release login refused for user \"%s\": without the right asked for", qUtf8Printable(papel.toLower()));
    Database_Login.Fecha();
    Tentativas().RegistraRecusa();
    return false;
  }
  Tentativas().RegistraSucesso();
  return true;
}

void TF_LoginLiberacaoPesagemDesossa::B_OkClick() {
  LiberaFoco();
  QString senha = RetiraSenha();
  // Released only once the user is fully known: a failure looking up the
  // code must not leave a release behind for a later Cancel.
  Conected = false;
  if (Libera(Edit1->text(), senha)) {
    Username = Edit1->text().trimmed().toUpper();
    UserCode = CodigoUsuario(Username);
    Conected = true;
  }
  done(Conected ? Accepted : Rejected);
}

void TF_LoginLiberacaoPesagemDesossa::B_CancelClick() {
  Conected = false;
  Edit2->clear();
  Database_Login.Fecha();
  TCF_Login::reject();
}
