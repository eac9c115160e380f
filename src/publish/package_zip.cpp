/*
 * Zips a folder with libzip so that the same files always give the same archive bytes. It walks
 * the folder recursively, hidden entries included and the package file itself skipped, and gathers
 * files and empty folders by their paths relative to the folder. Both lists are sorted. Empty
 * folders go in first, then files, and each file gets a fixed time, a compression method and fixed
 * Unix attributes. Any libzip failure goes through fail, which discards the archive, deletes the
 * partial package and throws TError with libzip's message.
 */
#include "package_zip.h"

#include "app/error.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <zip.h>

#include <ctime>

namespace {

// 1 January 2010, local midnight, as DOS time allows no earlier than 1980.
time_t fixedEntryTime()
{
    std::tm stamp {};
    stamp.tm_year = 110;
    stamp.tm_mon = 0;
    stamp.tm_mday = 1;
    stamp.tm_isdst = -1;
    return std::mktime(&stamp);
}

QString zipErrorText(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

bool isStored(const QString &entry)
{
    return entry.startsWith(QLatin1String("assets/")) || entry == QLatin1String("resources.arsc");
}

} // namespace

void zipFolder(const QString &folder, const QString &packageFile)
{
    const QDir root(folder);
    const QString packagePath = QFileInfo(packageFile).absoluteFilePath();
    QStringList files;
    QStringList emptyFolders;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A package written inside the folder it zips would otherwise be zipped into itself.
        if (info.absoluteFilePath() == packagePath)
            continue;
        const QString relative = root.relativeFilePath(info.absoluteFilePath());
        if (info.isDir()) {
            // A folder that holds something needs no entry of its own, because its files' names
            // already carry it. Only an empty folder would be lost, so it gets a "name/" entry.
            if (QDir(info.absoluteFilePath()).isEmpty())
                emptyFolders.append(relative + u'/');
        } else {
            files.append(relative);
        }
    }
    // Directory iteration order depends on the file system. Sorting makes the entry order depend
    // only on the names.
    files.sort();
    emptyFolders.sort();

    int error = 0;
    // ZIP_TRUNCATE makes an existing package start empty rather than be opened and added to.
    zip_t *archive = zip_open(QFile::encodeName(packageFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        throw TError(QStringLiteral("Cannot create %1: %2").arg(packageFile, text));
    }
    const time_t entryTime = fixedEntryTime();
    auto fail = [&](const QString &what) {
        const QString text = QStringLiteral("%1: %2").arg(what, zipErrorText(archive));
        zip_discard(archive);
        QFile::remove(packageFile);
        throw TError(text);
    };
    for (const QString &folderEntry : std::as_const(emptyFolders)) {
        const zip_int64_t index = zip_dir_add(archive, folderEntry.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
        if (index < 0 || zip_file_set_mtime(archive, zip_uint64_t(index), entryTime, 0) < 0)
            fail(folderEntry);
    }
    for (const QString &entry : std::as_const(files)) {
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(root.filePath(entry)).constData(), 0, -1);
        if (!source)
            fail(entry);
        const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A source that zip_file_add did not take still belongs to the caller, who must free it.
        if (index < 0) {
            zip_source_free(source);
            fail(entry);
        }
        // 0100644 shifted into the high 16 bits is how Unix attributes sit in a zip entry: a
        // regular file that everyone can read and only its owner can write.
        const auto method = isStored(entry) ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // Fixed attributes too: the same content gives the same archive, whatever the modes
        // of the files it was made from (pictures may be links to the user's own files).
        if (zip_set_file_compression(archive, zip_uint64_t(index), method, 0) < 0
            || zip_file_set_mtime(archive, zip_uint64_t(index), entryTime, 0) < 0
            || zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                                zip_uint32_t(0100644) << 16) < 0) {
            fail(entry);
        }
    }
    // libzip writes the archive at zip_close, so read or compression errors for any file surface
    // here.
    if (zip_close(archive) < 0)
        fail(packageFile);
}
