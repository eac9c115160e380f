// The showcase-wide commands of the main window: new, open, save, save as, recent files, the
// demo, and the recovery of a showcase an editor left unsaved.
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
#include "autosave.h"
#include "page_list_panel.h"
#include "recent_projects.h"
#include "page_settings_bar.h"

#include <QUndoStack>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace {

// The filter is in "description|pattern" form, and qtFileFilter turns it into a Qt dialog filter.
const QString kProjectFilter = QStringLiteral("XML Documents(*.xml)|*.xml");

// The same file, however the path is spelled (relative parts, links).
bool samePath(const QString &a, const QString &b)
{
    // An empty path never matches, not even another empty path. So a showcase never saved is never
    // taken for the demo.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo first(a), second(b);
    const QString canonicalFirst = first.canonicalFilePath(), canonicalSecond = second.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. The comparison then falls back to
    // cleaned absolute paths, so a save target not yet created can still be compared. Example:
    // "a/../b.xml" and "b.xml" in the same folder match.
    if (!canonicalFirst.isEmpty() && !canonicalSecond.isEmpty())
        return canonicalFirst == canonicalSecond;
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

} // namespace

bool TfrmMain::maySetShowcaseAside(const QString &question)
{
    // The result is true when the caller may replace the showcase: it is unmodified, or the user
    // chose Yes and the save worked, or the user chose No. Cancel gives false.
    if (!isModified())
        return true;
    const auto answer = showMessageBox(this, QMessageBox::Question, question,
                                       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes) {
        // Going on over changes whose save did not happen would lose them.
        actSaveExecute();
        // A Save As the user cancels leaves the showcase modified, so this returns false.
        return !isModified();
    }
    if (answer != QMessageBox::No)
        return false;
    // Choosing No drops the autosave copy of the changes being abandoned.
    m_autosave->discard();
    return true;
}

void TfrmMain::actNewExecute()
{
    hidePopupPanels();
    if (!maySetShowcaseAside(QStringLiteral("The showcase \"%1\" has unsaved changes.\n\nDo you want to save them "
                                            "before starting a new showcase?")
                                 .arg(showcaseNameForQuestion())))
        return;
    const QString name = InputString(message(128), QString(), stString, false, this);
    // An empty name stops here, after the question above has already saved or discarded the old
    // changes.
    if (name.isEmpty())
        return;
    // An empty list counts as cleared without asking. Otherwise message 99 asks whether to clear
    // the pages.
    bool cleared = m_document->pages()->count() == 0;
    if (!cleared)
        cleared = showMessageBox(this, QMessageBox::Question, message(99), QMessageBox::Yes | QMessageBox::No)
                  == QMessageBox::Yes;
    if (cleared) {
        m_document->clear();
    } else {
        // The pages kept start the new showcase with a new history; the flag stays as the
        // question left it.
        const bool modified = isModified();
        m_document->undoStack()->clear();
        m_document->setPath(QString());
        m_document->setDiskStamp({});
        setModified(modified);
    }
    // The new name and the fresh showcase settings apply in both branches.
    m_user->SetApplicationName(name);
    startShowcaseSettings();
    // What the package carries of the previous project goes with it.
    m_user->SetapplicationIcon(QString());
    m_user->SetbackgroundMusic(QString());
    setWindowTitle(formatMessage(113, {name}));
    updateUIState();
}

void TfrmMain::actOpenExecute()
{
    hidePopupPanels();
    if (!maySetShowcaseAside(formatMessage(72, {showcaseNameForQuestion()})))
        return;
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    request.filter = qtFileFilter(kProjectFilter);
    // The dialog opens in the folder of the last opened project, or in the projects folder if
    // there is none.
    request.folder = m_user->loadProjectFile().isEmpty() ? projectsFolder()
                                                         : QFileInfo(m_user->loadProjectFile()).path();
    const QStringList chosen = runFileDialog(this, request);
    if (!chosen.isEmpty()) {
        // The path is remembered before loading, so it is kept even when the load fails.
        m_user->SetloadProjectFile(chosen.first());
        loadProjectIntoWindow(chosen.first());
    }
    updateUIState();
}

void TfrmMain::openProject(const QString &path)
{
    hidePopupPanels();
    if (!maySetShowcaseAside(formatMessage(72, {showcaseNameForQuestion()})))
        return;
    loadProjectIntoWindow(path);
    updateUIState();
}

void TfrmMain::lblDemoClick()
{
    // The demo prompt is hidden first and shown again only if the demo fails to load.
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
    // The demo project is never added to the recent files.
    if (!samePath(path, demoProjectFile()))
        m_recent->add(path);
    setWindowTitle(formatMessage(113, {m_user->ApplicationName()}));
    return true;
}

void TfrmMain::showLoadFailure(const QString &path, const QString &reason)
{
    // The path is shown with native separators, and the reason goes on the next line.
    showError(this, formatMessage(103, {QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason)}));
}

void TfrmMain::actSaveExecute()
{
    hidePopupPanels();
    const QString path = m_document->path();
    // A showcase with no path, or opened from the demo, goes to Save As, so the demo file is never
    // written.
    if (path.isEmpty() || samePath(path, demoProjectFile())) {
        saveAsDialog();
        return;
    }
    if (m_document->changedOnDisk()) {
        QMap<QMessageBox::StandardButton, QString> captions;
        captions.insert(QMessageBox::Yes, QStringLiteral("Overwrite"));
        captions.insert(QMessageBox::Save, QStringLiteral("Save as..."));
        const auto answer = showMessageBox(
            this, QMessageBox::Warning,
            QStringLiteral("The project file %1 was changed by another program since you opened or saved it.\n\n"
                           "Overwrite it with your showcase, save your showcase under another name, or cancel?")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::Save | QMessageBox::Cancel, captions);
        // Save runs Save As and then stops. Cancel also stops. Only Yes, Overwrite, goes on to
        // write the file.
        if (answer == QMessageBox::Save)
            saveAsDialog();
        if (answer != QMessageBox::Yes)
            return;
    }
    saveShowcase(path);
}

void TfrmMain::actSaveAsExecute()
{
    hidePopupPanels();
    saveAsDialog();
}

bool TfrmMain::saveAsDialog()
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.filter = qtFileFilter(kProjectFilter);
    request.defaultSuffix = QStringLiteral("xml");
    const QString remembered = m_user->saveProjectFile();
    // The folder is the remembered save folder, unless there is none or it is the demo's. mkpath
    // creates the folder so the dialog can open in it.
    request.folder = !remembered.isEmpty() && !samePath(remembered, demoProjectFile()) ? QFileInfo(remembered).path()
                                                                                        : projectsFolder();
    QDir().mkpath(request.folder);
    // The proposed file name comes from the current path. A showcase never saved uses its
    // application name instead.
    request.fileName = fileTitle(m_document->path().isEmpty() ? m_user->ApplicationName() : m_document->path());

    const QStringList chosen = runFileDialog(this, request);
    if (chosen.isEmpty())
        return false;
    const QString path = chosen.first();
    // The demo project is read-only for the editor.
    if (samePath(path, demoProjectFile()))
        return false;
    // The path is remembered before the overwrite question, so declining still keeps this folder
    // for next time.
    m_user->SetsaveProjectFile(path);
    if (QFileInfo::exists(path)
        && showMessageBox(this, QMessageBox::Question, formatMessage(77, {QDir::toNativeSeparators(path)}),
                          QMessageBox::Yes | QMessageBox::No)
               != QMessageBox::Yes)
        return false;
    return saveShowcase(path);
}

bool TfrmMain::saveShowcase(const QString &path)
{
    QString reason;
    // The recent files are updated only after a successful save.
    if (!m_document->save(path, &reason)) {
        showError(this, formatMessage(103, {reason}));
        return false;
    }
    m_recent->add(path);
    return true;
}

bool TfrmMain::saveProjectTo(const QString &path)
{
    QString reason;
    // This writes the page list and user settings through saveProject and reports a failure with
    // message 103, as saveShowcase does.
    if (saveProject(path, m_document->pages()->pages(), *m_user, &reason))
        return true;
    showError(this, formatMessage(103, {reason}));
    return false;
}

void TfrmMain::start(const QString &project)
{
    // Recovery is offered first. If the recovered copy came from the same file as project, the
    // project is not opened again, because opening it would replace the recovered changes.
    const QString recovered = offerRecovery();
    // The showcase recovered is that file with the changes the lost editor had.
    if (!project.isEmpty() && !samePath(recovered, project))
        openProject(QFileInfo(project).absoluteFilePath());
}

QString TfrmMain::offerRecovery()
{
    // Copies are offered one at a time. Later leaves a copy for the next start; Discard deletes
    // it.
    for (const TRecoveryCopy &copy : m_autosave->store().orphans()) {
        // A copy with no name is labelled by the file name of its original path.
        const QString name = copy.name.isEmpty() ? QFileInfo(copy.originalPath).fileName() : copy.name;
        QMap<QMessageBox::StandardButton, QString> captions;
        captions.insert(QMessageBox::Yes, QStringLiteral("Recover"));
        captions.insert(QMessageBox::Discard, QStringLiteral("Discard"));
        captions.insert(QMessageBox::Cancel, QStringLiteral("Later"));
        const auto answer = showMessageBox(
            this, QMessageBox::Question,
            QStringLiteral("Recover the unsaved changes of %1 from %2?")
                .arg(name, QLocale().toString(copy.savedAt.toLocalTime(), QLocale::ShortFormat)),
            QMessageBox::Yes | QMessageBox::Discard | QMessageBox::Cancel, captions);
        if (answer == QMessageBox::Discard) {
            TRecoveryStore::discard(copy);
            continue;
        }
        if (answer != QMessageBox::Yes)
            continue;
        // If the user cancels setting aside the current showcase, the whole recovery stops, and
        // the remaining copies stay.
        if (!maySetShowcaseAside(formatMessage(72, {showcaseNameForQuestion()})))
            return {};
        QString reason;
        // A copy that fails to load is reported and kept, and the next copy is offered.
        if (!m_document->load(copy.projectFile, &reason)) {
            showLoadFailure(copy.projectFile, reason);
            continue;
        }
        // The showcase goes back where it belongs, unsaved, judged against its file as the
        // lost editor last saw it.
        m_document->setPath(copy.originalPath);
        m_document->setDiskStamp(copy.originalStamp);
        // The recovered showcase is marked modified, so the user is asked to save it.
        setModified(true);
        if (!copy.originalPath.isEmpty())
            m_recent->add(copy.originalPath);
        TRecoveryStore::discard(copy);
        m_autosave->writeNow();
        setWindowTitle(formatMessage(113, {m_user->ApplicationName()}));
        updateUIState();
        // Only the first copy that is recovered is taken, and its original path goes back to
        // start.
        return copy.originalPath;
    }
    return {};
}
