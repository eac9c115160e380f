// The key store, key and new key pages of the publish wizard: their Next steps and choosers.
#include "frm_publish.h"

#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "extend_dialogs.h"
#include "frm_publish_util.h"
#include "tools/jar_signer.h"
#include "tools/key_tool.h"
#include "ui_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

using namespace publish_wizard;

void TfrmPublish::nextSelectKeystore()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    // The store made in this run knows its alias; any other is guessed from its file name.
    const QString alias = location == fCreatedStore && !fKeyName.isEmpty() ? fKeyName
                                                                            : TKeyTool::aliasForKeyPath(location);
    // The signers' own loading, so a key that passes here also signs.
    const TKeyCheck check = checkSigningKey(location, password, alias, password);
    if (check.problem == TKeyProblem::StorePassword) {
        showError(this, check.text);
        return;
    }
    if (check.problem == TKeyProblem::Other) {
        toolErrorDisplay(check.text);
        return;
    }
    // Kept for this run only: TUser never writes the password to the settings file.
    m_user->SetkeyStorePath(location);
    m_user->SetkeyStorePassword(password);
    if (check.problem == TKeyProblem::None) {
        fStoreName = location;
        fStorePass = password;
        fKeyName = alias;
        fKeyPass = password;
        showPage(pgCreateAndSign);
        return;
    }
    QStringList keys;
    fKeytool->GetKeyList(location, password, &keys);
    cbbSelectKey->clear();
    cbbSelectKey->addItems(keys);
    cbbSelectKey->setCurrentIndex(keys.isEmpty() ? -1 : 0);
    showPage(pgSelectKey);
}

void TfrmPublish::startNewKey()
{
    const QString remembered = m_user->newKeyStorePath();
    const QString folder = remembered.isEmpty() ? keysFolder() : folderPart(remembered);
    edtNewLocation->setText(folder + kDefaultStoreName);
    // Password and owner are the user's own: nothing is proposed for them.
    showPage(pgNewKey);
    edtNewPassword->setFocus();
}

void TfrmPublish::nextSelectKey()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    const QString key = cbbSelectKey->currentText();
    const QString keyPassword = edtKeyPassword->text();
    const TKeyCheck check = checkSigningKey(location, password, key, keyPassword);
    if (check.problem == TKeyProblem::Other) {
        toolErrorDisplay(check.text);
        return;
    }
    if (check.problem != TKeyProblem::None) {
        showError(this, check.text);
        return;
    }
    fStoreName = location;
    fStorePass = password;
    fKeyName = key;
    fKeyPass = keyPassword;
    showPage(pgCreateAndSign);
}

void TfrmPublish::nextNewKey()
{
    const QString location = edtNewLocation->text();
    // A folder typed by hand may not exist yet; the key tool only writes the file.
    QDir().mkpath(QFileInfo(location).absolutePath());
    try {
        fKeytool->CreateKey();
    } catch (const TError &error) {
        toolErrorDisplay(error.text());
        return;
    }
    fStoreName = location;
    fStorePass = edtNewPassword->text();
    fKeyPass = fStorePass;
    fKeyName = fKeytool->KeyName();
    fCreatedStore = location;
    m_user->SetkeyStorePath(location);
    m_user->SetnewKeyStorePath(location);
    // Kept for this run only, so that Back finds the new store ready to use.
    m_user->SetkeyStorePassword(fStorePass);
    showPage(pgCreateAndSign);
}

void TfrmPublish::btnSelLocationClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    const QString location = edtLocation->text();
    request.folder = location.isEmpty() ? keysFolder() : QFileInfo(location).absolutePath();
    request.fileName = location;
    request.filter = qtFileFilter(QStringLiteral("Key store files(*.key)|*.key|All files(*.*)|*"));
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtLocation->setText(chosen.first());
}

void TfrmPublish::btnSelNewLocationClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    const QString remembered = m_user->newKeyStorePath();
    request.folder = remembered.isEmpty() ? keysFolder() : QFileInfo(remembered).absolutePath();
    request.fileName = edtNewLocation->text();
    request.filter = qtFileFilter(QStringLiteral("Key store files(*.key)|*.key"));
    request.defaultSuffix = QStringLiteral("key");
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtNewLocation->setText(chosen.first());
}

void TfrmPublish::edtNewLocationChange(const QString &location)
{
    fKeytool->SetKeyPath(location);
    // The alias follows the file name until the user types one of their own.
    const QString proposed = TKeyTool::aliasForKeyPath(location);
    if (edtNewAlias->text().isEmpty() || edtNewAlias->text() == fProposedAlias)
        edtNewAlias->setText(proposed);
    fProposedAlias = proposed;
}

void TfrmPublish::chkShowPswdClick()
{
    const QLineEdit::EchoMode mode = chkShowPswd->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    edtNewPassword->setEchoMode(mode);
    edtNewConfirm->setEchoMode(mode);
}
