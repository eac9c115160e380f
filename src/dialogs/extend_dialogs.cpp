/*
 * Wraps the shared file and colour dialogs: each Select function fills a TFileDialogRequest with
 * kind, start folder and filter and hands it to runFileDialog, or converts a Windows colour value
 * for runColorDialog. Start folders are walked up to one that exists, and filters are turned from
 * the pipe form into Qt's. SelectFolder keeps its last answer in a run-wide string that
 * lastSelectedFolder reads.
 */
#include "extend_dialogs.h"

#include "render/item_picture.h"
#include "ui_hooks.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QString &rememberedFolder()
{
    // Function-local static shared by SelectFolder and lastSelectedFolder for the whole run; it
    // starts empty.
    static QString folder;
    return folder;
}

// A starting folder that exists: the given one or its nearest existing parent.
QString existingFolder(const QString &folder)
{
    QString current = folder;
    // Walks up one level per pass, e.g. "/a/b/c" with only "/a" on disk gives "/a/b" then "/a";
    // empty input stays empty, and a path that is its own parent yields empty.
    while (!current.isEmpty() && !QFileInfo(current).isDir()) {
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            return QString();
        current = parent;
    }
    return current;
}

QString folderOfFile(const QString &file)
{
    if (file.isEmpty())
        return QString();
    return existingFolder(QFileInfo(file).path());
}

} // namespace

QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // Takes name and patterns in pairs; an odd last part has no patterns and is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        // The filter repeats its patterns in its name; Qt shows them itself.
        static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
        name.remove(trailingPatterns);
        const QString patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts).join(u' ');
        entries.append(QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    return entries.join(QStringLiteral(";;"));
}

bool SelectFolder(const QString &title, const QString &root, QString &result, QWidget *owner)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::Folder;
    request.title = title;
    request.folder = root.isEmpty() ? rememberedFolder() : root;
    const QStringList chosen = runFileDialog(owner, request);
    result = chosen.isEmpty() ? QString() : chosen.first();
    // Stored even when empty, so after a cancel the next call starts without a folder.
    rememberedFolder() = result;
    return !result.isEmpty();
}

QString lastSelectedFolder()
{
    return rememberedFolder();
}

qint32 SelectColor(qint32 color, QWidget *owner)
{
    const QColor chosen = runColorDialog(owner, colorFromWindowsColor(color));
    if (!chosen.isValid())
        return color;
    // Packs back into 0x00BBGGRR, e.g. red 0x12, green 0x34, blue 0x56 gives 0x563412.
    return qint32(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

bool SelectPicture(const QString &initialFile, const QString &filter, QWidget *owner, QString &result)
{
    result = initialFile;
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    request.folder = folderOfFile(initialFile);
    // Preselects the old file only while it still exists; otherwise the dialog opens in its folder
    // alone.
    request.fileName = QFileInfo(initialFile).isFile() ? initialFile : QString();
    request.filter = qtFileFilter(filter);
    const QStringList chosen = runFileDialog(owner, request);
    if (chosen.isEmpty())
        return false;
    result = chosen.first();
    return true;
}

QStringList SelectFiles(const QString &initialFolder, const QString &filter, QWidget *owner)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFiles;
    request.folder = existingFolder(initialFolder);
    request.filter = qtFileFilter(filter);
    return runFileDialog(owner, request);
}
