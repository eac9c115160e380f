// The showcase-wide commands of the main window: new, open, save, save as, the demo.
#include "main_window.h"

#include "app/app_utils.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "dialogs/extend_dialogs.h"
#include "dialogs/input_string.h"
#include "dialogs/ui_hooks.h"
#include "document/project_file.h"
#include "document/page_list_model.h"
#include "edit/showcase_document.h"
#include "page_list_panel.h"
#include "page_settings_bar.h"

#include <QUndoStack>

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kProjectFilter = QStringLiteral("XML Documents(*.xml)|*.xml");

// The same file, however the path is spelled (relative parts, links).
bool samePath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a), second(b);
    const QString canonicalFirst = first.canonicalFilePath(), canonicalSecond = second.canonicalFilePath();
    if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty())
        return canonicalFirst == canonicalSecond;
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

void TfrmMain::actNewExecute()
{
    const QString name = InputString(message(128), QString(), stString, false, this);
    if (name.isEmpty())
        return;
    // A new showcase starts a new history; unsaved changes stay offered for saving.
    const bool modified = isModified();
    actClearPagesExecute();
    m_document->undoStack()->clear();
    setModified(modified);
    m_user->SetApplicationName(name);
    startShowcaseSettings();
    m_document->setPath(QString());
    setWindowTitle(formatMessage(113, {name}));
    updateUIState();
}

void TfrmMain::actOpenExecute()
{
    hidePopupPanels();
    if (isModified()) {
        const auto answer = showMessageBox(this, QMessageBox::Question,
                                           formatMessage(72, {showcaseNameForQuestion()}),
                                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Yes) {
            // Opening over changes whose save did not happen would lose them.
            actSaveExecute();
            if (isModified())
                return;
        } else if (answer != QMessageBox::No) {
            return;
        }
    }
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    request.filter = qtFileFilter(kProjectFilter);
    request.folder = m_user->loadProjectFile().isEmpty() ? projectsFolder()
                                                         : QFileInfo(m_user->loadProjectFile()).path();
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty()) {
        m_user->SetloadProjectFile(chosen.first());
        loadProjectIntoWindow(chosen.first());
    }
    updateUIState();
}

void TfrmMain::lblDemoClick()
{
    pnlImages->pnlOpenDemo()->hide();
    if (!loadProjectIntoWindow(demoProjectFile()))
        pnlImages->pnlOpenDemo()->show();
    updateUIState();
}

bool TfrmMain::loadProjectIntoWindow(const QString &path)
{
    QString reason;
    // A file that cannot be read leaves the open showcase as it was, so a later save can
    // never write a part of the file over it.
    if (!m_document->load(path, &reason)) {
        showLoadFailure(path, reason);
        return false;
    }
    setWindowTitle(formatMessage(113, {m_user->ApplicationName()}));
    return true;
}

void TfrmMain::showLoadFailure(const QString &path, const QString &reason)
{
    showError(this, formatMessage(103, {QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason)}));
}

void TfrmMain::actSaveExecute()
{
    hidePopupPanels();
    const QString path = m_document->path();
    bool saved;
    if (!path.isEmpty() && !samePath(path, demoProjectFile()))
        saved = saveProjectTo(path);
    else
        saved = saveAsDialog();
    if (saved)
        setModified(false);
}

bool TfrmMain::saveAsDialog()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.filter = qtFileFilter(kProjectFilter);
    request.defaultSuffix = QStringLiteral("xml");
    const QString remembered = m_user->saveProjectFile();
    request.folder = !remembered.isEmpty() && !samePath(remembered, demoProjectFile()) ? QFileInfo(remembered).path()
                                                                                        : projectsFolder();
    QDir().mkpath(request.folder);
    request.fileName = fileTitle(m_document->path().isEmpty() ? m_user->ApplicationName() : m_document->path());

    const QStringList chosen = runFileDialog(this, request);
    if (chosen.isEmpty())
        return false;
    const QString path = chosen.first();
    // The demo project is read-only for the editor.
    if (samePath(path, demoProjectFile()))
        return false;
    m_user->SetsaveProjectFile(path);
    if (QFileInfo::exists(path)
        && showMessageBox(this, QMessageBox::Question, formatMessage(77, {QDir::toNativeSeparators(path)}),
                          QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    if (!saveProjectTo(path))
        return false;
    m_document->setPath(path);
    return true;
}

bool TfrmMain::saveProjectTo(const QString &path)
{
    QString reason;
    if (saveProject(path, m_document->pages()->pages(), *m_user, &reason))
        return true;
    showError(this, formatMessage(103, {reason}));
    return false;
}
