// The publish wizard's package page and its build, the result page, tool errors and help.
#include "frm_publish.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "extend_dialogs.h"
#include "frm_publish_util.h"
#include "tools/find_jre.h"
#include "link_label.h"
#include "publish/default_publish.h"
#include "publish/publish.h"
#include "ui_hooks.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <iterator>

using namespace publish_wizard;

namespace {

// Words in a tool's output that mean the Java runtime is too old or an archive is broken.
const char *const kJavaRuntimeWords[] = {"UnsupportedClassVersionError", "ClassNotFoundException",
                                         "NoClassDefFoundError"};

// A help document named by a message: a path relative to the application folder, or an address.
QString helpDocument(int messageIndex)
{
    // Looks up the message text. A text containing :// is used as an address as it stands. Any
    // other text is appended to the string applicationFolder() returns, so it must be a path
    // relative to that folder.
    const QString text = message(messageIndex);
    if (text.contains(QStringLiteral("://")))
        return text;
    return applicationFolder() + text;
}

} // namespace

// Runs the build from the package page. It asks before overwriting an existing file, saves every
// field to the user settings, locks the form and shows the progress panel. It then hands the store
// and key chosen on the earlier pages, and the destination, to the publisher. A TError from any of
// these steps unlocks the form, writes its text to the log and passes it to toolErrorDisplay. On
// success the result page is filled and shown.
void TfrmPublish::nextCreateAndSign()
{
    const QString dest = edtDestPath->text();
    // The question is built from message 45 and the path; any answer but Yes leaves the page
    // unchanged.
    if (QFileInfo::exists(dest)
        && showMessageBox(this, QMessageBox::Question, formatMessage(45, {dest}),
                          QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes) {
        return;
    }
    QString publishId;
    int applicationType = 0;
    if (chkEmbedAd->isChecked() && rbAdmob->isChecked()) {
        publishId = edtAdmobPublish->text();
        applicationType = 1;
    }
    m_user->SetPackagePrefix(edtPackagePrefix->text());
    m_user->SetapkPath(dest);
    // Saved whatever the ad choices are, while publishId stays empty unless both ad controls are
    // checked.
    m_user->SetadmobPublishId(edtAdmobPublish->text());
    m_user->SetapplicationType(applicationType);
    m_user->SetpackageName(edtPackageName->text());
    m_user->SetApplicationName(edtMagazineName->text());
    m_user->SetVersionCode(edtVersionCode->value());
    m_user->SetVersionName(edtVersionName->text());

    memBuildLog->clear();
    lblProgress->clear();
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage.
    pbBuild->setRange(0, 0);
    pbBuild->show();
    pnlProgress->show();
    QWidget *form = nbPublish->widget(pgCreateAndSign)->findChild<QWidget *>(QStringLiteral("pnlPackageForm"));
    form->setEnabled(false);
    // Saved before the build, so the choices survive whatever the build does.
    try {
        // A failed save only adds its text to the log; the build still runs.
        m_user->SaveConfigs();
    } catch (const TError &error) {
        appendProgress(error.text());
    }

    try {
        if (!Fpublisher)
            throw TError(QStringLiteral("No package builder was given to the publish window."));
        TPublishInfo &info = Fpublisher->publishInfo();
        info.SetstoreFile(fStoreName);
        info.SetstorePassword(fStorePass);
        info.SetkeyName(fKeyName);
        info.SetkeyPassword(fKeyPass);
        applyShowcaseSettings(info, *m_user);
        info.SetdestPath(dest);
        fBuiltPackage = Fpublisher->PublishApplication(applicationType, publishId);
    } catch (const TError &error) {
        form->setEnabled(true);
        pbBuild->hide();
        lblProgress->setText(QStringLiteral("The build failed:"));
        memBuildLog->appendPlainText(error.text());
        toolErrorDisplay(error.text());
        return;
    }
    form->setEnabled(true);
    pbBuild->hide();

    const QFileInfo package(fBuiltPackage);
    lblSuccess->setText(formatMessage(55, {package.fileName()}));
    lblOpenFolder->setText(formatMessage(56, {displayPath(package.absolutePath())}));
    pnlKeyStoreNotice->setVisible(!fCreatedStore.isEmpty());
    lblKeyStoreNotice->setText(
        QStringLiteral("Your new key store is saved as %1.\n"
                       "Keep this file and its password, and back both up (for example on a USB stick): every "
                       "update of your app must be signed with this key, and a lost key cannot be replaced.")
            .arg(displayPath(fCreatedStore)));
    showPage(pgSignResult);
}

// Chooses how to report a tool's error text. Text containing kJavaRuntimeMissing is checked first
// and shown with a note about a help page. Text containing any of kJavaRuntimeWords shows message
// 59 instead. Both of these cases open the help document of message 60 and set fCloseAfterStep.
// Any other text is wrapped in message 103 and shown as an error.
void TfrmPublish::toolErrorDisplay(const QString &text)
{
    const bool javaRuntime = std::any_of(std::begin(kJavaRuntimeWords), std::end(kJavaRuntimeWords),
                                         [&](const char *word) { return text.contains(QLatin1String(word)); });
    if (text.contains(QLatin1String(kJavaRuntimeMissing))) {
        showMessageBox(this, QMessageBox::Information,
                       text + QStringLiteral("\n\nA page that explains how to install Java will now open."));
        openDocument(helpDocument(60));
        fCloseAfterStep = true;
        return;
    }
    if (javaRuntime) {
        showMessageBox(this, QMessageBox::Information, message(59));
        openDocument(helpDocument(60));
        fCloseAfterStep = true;
        return;
    }
    showError(this, formatMessage(103, {text}));
}

void TfrmPublish::appendProgress(const QString &text)
{
    lblProgress->setText(text);
    memBuildLog->appendPlainText(text);
    // Steps that run no outside program would not let the new line paint before the next one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmPublish::btnBrowseClick()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.folder = QFileInfo(edtDestPath->text()).absolutePath();
    request.fileName = edtDestPath->text();
    request.filter = qtFileFilter(QStringLiteral("Android app file(*.apk)|*.apk"));
    request.defaultSuffix = QStringLiteral("apk");
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty())
        edtDestPath->setText(chosen.first());
}

// Refreshes the page state first, and proposes a new file name only when Next is then enabled. The
// folder part of the current destination is kept. Example: C:/out/old.apk keeps C:/out/ and gets
// the proposedPackageFile of the new app name after it; a destination with no separator keeps no
// folder at all.
void TfrmPublish::edtMagazineNameChange()
{
    updateState();
    if (!btnNext->isEnabled())
        return;
    const QString dest = edtDestPath->text();
    edtDestPath->setText(folderPart(dest) + proposedPackageFile(edtMagazineName->text()));
}

void TfrmPublish::openHelp(int messageIndex)
{
    openDocument(helpDocument(messageIndex));
}

void TfrmPublish::lblOpenFolderClick()
{
    // The desktop's file manager, whatever the desktop is.
    openDocument(QFileInfo(fBuiltPackage.isEmpty() ? edtDestPath->text() : fBuiltPackage).absolutePath());
}

void TfrmPublish::btnShowKeyStoreClick()
{
    // Opens the folder holding the store created in this run. The button sits on the notice, which
    // is shown only when such a store exists.
    openDocument(QFileInfo(fCreatedStore).absolutePath());
}
