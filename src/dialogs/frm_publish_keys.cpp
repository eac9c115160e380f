// The key store, key and new key pages of the publish wizard: their Next steps and choosers.
#include "frm_publish.h"

#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "extend_dialogs.h"
#include "frm_publish_util.h"
#include "tools/key_tool.h"
#include "ui_hooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSettings>

using namespace publish_wizard;

namespace {

QString newKeySetting(const char *key)
{
    QSettings settings(resourcesFolder() + QStringLiteral("test_key.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("NewKey/") + QLatin1String(key)).toString();
}

} // namespace

QString TfrmPublish::suggestedKeyPassword()
{
    return newKeySetting("Password");
}

QString TfrmPublish::suggestedCommonName()
{
    return newKeySetting("CommonName");
}

void TfrmPublish::nextSelectKeystore()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    if (!fKeytool->ValidateStorePassword(location, password)) {
        showError(this, message(52));
        return;
    }
    // Kept for this run only: TUser never writes the password to the settings file.
    m_user->SetkeyStorePath(location);
    m_user->SetkeyStorePassword(password);
    const QString alias = TKeyTool::aliasForKeyPath(location);
    if (fKeytool->ValidateKeyPassword(location, password, alias, password)) {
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
    chkShowPswd->setChecked(true);
    const QString password = suggestedKeyPassword();
    edtNewPassword->setText(password);
    edtNewConfirm->setText(password);
    edtCN->setText(suggestedCommonName());
    showPage(pgNewKey);
}

void TfrmPublish::nextSelectKey()
{
    const QString location = edtLocation->text();
    const QString password = edtPassword->text();
    const QString key = cbbSelectKey->currentText();
    const QString keyPassword = edtKeyPassword->text();
    if (!fKeytool->ValidateKeyPassword(location, password, key, keyPassword)) {
        showError(this, message(52));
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

void TfrmPublish::chkShowPswdClick()
{
    const QLineEdit::EchoMode mode = chkShowPswd->isChecked() ? QLineEdit::Normal : QLineEdit::Password;
    edtNewPassword->setEchoMode(mode);
    edtNewConfirm->setEchoMode(mode);
}
