/*
 * Builds a static web site from a showcase in a hidden staging folder beside the target: the
 * preview export first, then a start page, worker registration, README, icons, manifest and, last,
 * a service worker whose cache list and version come from listing and hashing every other file.
 * The staging folder then takes the target's place by rename, the old folder moved aside first and
 * restored if the move fails.
 */
#include "web_export.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "publish/picture_pack.h"
#include "publish/preview_export.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The start page and worker refer to these names, and isWebShowcaseFolder looks for the first two.
const QString kServiceWorker = QStringLiteral("sw.js");
const QString kManifest = QStringLiteral("manifest.webmanifest");
const QString kRegister = QStringLiteral("register-sw.js");

// A missing or unreadable file gives an empty array, not an error.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A throw ends the export before the target is touched; the staging folder goes with its
// QTemporaryDir.
void writeText(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (!saveFileContents(path, bytes, &reason))
        throw TError(reason);
}

// The start page: the player's own page, one folder up (it names the assets folder), with the
// title, the manifest, the icon and the service worker's registration.
QByteArray startPage(const QByteArray &playerPage, const QString &title)
{
    // Each step is a text match on the player's page: a pattern the page lacks leaves that part
    // unchanged, and both %1 of the title block get the escaped title.
    QString page = QString::fromUtf8(playerPage);
    page.replace(QStringLiteral("<html lang=\"en\">"), QStringLiteral("<html lang=\"en\" data-assets=\"assets/\">"));
    page.replace(QRegularExpression(QStringLiteral("<title>[^<]*</title>")),
                 QStringLiteral("<title>%1</title>\n<meta name=\"description\" content=\"%1\">\n"
                                "<meta name=\"theme-color\" content=\"#000000\">\n"
                                "<link rel=\"manifest\" href=\"%2\">\n"
                                "<link rel=\"icon\" href=\"icons/icon-192.png\">\n"
                                "<link rel=\"apple-touch-icon\" href=\"icons/icon-192.png\">")
                     .arg(title.toHtmlEscaped(), kManifest));
    // A browser's visitors may zoom the page (the app's window does not need it).
    page.replace(QRegularExpression(QStringLiteral("<meta name=\"viewport\"[^>]*>")),
                 QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1, viewport-fit=cover\">"));
    // index.html sits at the folder's root, so the player's references get the assets/player/
    // prefix, and the registration script follows player.js.
    page.replace(QStringLiteral("href=\"player.css\""), QStringLiteral("href=\"assets/player/player.css\""));
    page.replace(QStringLiteral("href=\"fallback.css\""), QStringLiteral("href=\"assets/player/fallback.css\""));
    page.replace(QStringLiteral("src=\"face_metrics.js\""), QStringLiteral("src=\"assets/player/face_metrics.js\""));
    page.replace(QStringLiteral("src=\"player.js\"></script>"),
                 QStringLiteral("src=\"assets/player/player.js\"></script>\n<script src=\"%1\"></script>").arg(kRegister));
    return page.toUtf8();
}

QByteArray registerScript()
{
    return QByteArrayLiteral(
        "// Keeps the showcase for offline visits; only where the browser allows service workers\n"
        "// (served over http from localhost or over https).\n"
        "if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:')) {\n"
        "    window.addEventListener('load', function () {\n"
        "        navigator.serviceWorker.register('sw.js').catch(function () {});\n"
        "    });\n"
        "}\n");
}

// Caches every file of the folder under a name that changes with the content: a rebuilt
// folder installs a new worker, which takes over and drops the old files.
QByteArray serviceWorker(const QStringList &files, const QString &version)
{
    QJsonArray list;
    // Caching ./ too lets a visit to the folder's address, not only to index.html, be answered
    // offline.
    list.append(QStringLiteral("./"));
    for (const QString &file : files)
        list.append(file);
    // A compact JSON array of strings is also a JavaScript array literal, so it is pasted into the
    // script as is.
    const QByteArray names = QJsonDocument(list).toJson(QJsonDocument::Compact);
    // Activation deletes every other cache named showcase-…, and fetches of other methods or
    // origins fall through to the network.
    return QByteArrayLiteral("'use strict';\n"
                             "const CACHE = 'showcase-") + version.toUtf8() + QByteArrayLiteral("';\n"
                             "const FILES = ") + names + QByteArrayLiteral(";\n"
                             "self.addEventListener('install', event => {\n"
                             "    // From the server, never from the browser's own cache: these are the files of this version.\n"
                             "    const requests = FILES.map(file => new Request(file, { cache: 'reload' }));\n"
                             "    event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(requests)).then(() => self.skipWaiting()));\n"
                             "});\n"
                             "self.addEventListener('activate', event => {\n"
                             "    event.waitUntil(caches.keys().then(keys => Promise.all(keys\n"
                             "        .filter(key => key.startsWith('showcase-') && key !== CACHE)\n"
                             "        .map(key => caches.delete(key)))).then(() => self.clients.claim()));\n"
                             "});\n"
                             "self.addEventListener('fetch', event => {\n"
                             "    if (event.request.method !== 'GET' || new URL(event.request.url).origin !== location.origin)\n"
                             "        return;\n"
                             "    event.respondWith(caches.open(CACHE).then(cache =>\n"
                             "        cache.match(event.request, { ignoreSearch: true }).then(hit => hit || fetch(event.request))));\n"
                             "});\n");
}

QByteArray readme(const QString &title)
{
    return QStringLiteral(
               "%1: a web showcase\n\n"
               "This folder is a complete web site. Copy all of it, as it is, to any web host that\n"
               "serves static files (a folder of your site, an object storage bucket with web\n"
               "hosting, a static site service) and open index.html there.\n\n"
               "- Serve it over https: browsers keep it for offline visits and offer to install it\n"
               "  as an app only from secure addresses (http://localhost works for trying it out).\n"
               "- Keep the folder together: index.html names every other file by its place in it.\n"
               "- A page has its own address: index.html#page=3 opens the page whose number is 3.\n"
               "- To update, replace the whole folder; visitors get the new version on their next visit.\n"
               "- Try it on your computer: python3 -m http.server --bind 127.0.0.1 8000 in this folder,\n"
               "  then open http://127.0.0.1:8000/.\n")
        .arg(title)
        .toUtf8();
}

// The icon at a launcher size, always a PNG.
QByteArray iconPng(const QString &file, int side)
{
    QImageReader reader(file);
    // Applies the file's orientation metadata, so a rotated photo gives an upright icon.
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        throw TError(QStringLiteral("The application icon %1 could not be decoded.").arg(file));
    // A 300 by 200 icon at 192 becomes 192 by 128, then is centred at (0, 32) on a transparent 192
    // square.
    image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (image.width() != side || image.height() != side) {
        QImage square(side, side, QImage::Format_ARGB32);
        square.fill(Qt::transparent);
        // The temporary painter ends with this statement, which finishes the drawing before square
        // is copied.
        QPainter(&square).drawImage((side - image.width()) / 2, (side - image.height()) / 2, image);
        image = square;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

bool isWebShowcaseFolder(const QString &folder)
{
    // All three files must be there; any one missing makes the folder foreign.
    const QDir dir(folder);
    return dir.exists(kServiceWorker) && dir.exists(kManifest) && dir.exists(QStringLiteral("assets/showcase.xml"));
}

QString exportWebShowcase(const TPageList &pages, const TUser &user, const QString &folder, const QString &title,
                          const TPublishMessage &progress)
{
    // cleanPath drops a trailing separator, so fileName() below is the folder's own name and the
    // renames act on it.
    const QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QDir existing(target);
    if (QFileInfo(target).isFile())
        throw TError(QStringLiteral("%1 is a file, not a folder.").arg(target));
    // A missing folder, an empty one or an earlier web showcase may be replaced; anything else is
    // refused before anything is written.
    if (existing.exists() && !existing.isEmpty() && !isWebShowcaseFolder(target))
        throw TError(QStringLiteral("The folder %1 is not empty and holds no web showcase: choose an empty or a new "
                                    "folder, so that nothing of yours is replaced.")
                         .arg(target));
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        throw TError(QStringLiteral("The folder %1 could not be made.").arg(parent));

    // Written beside its place, so that a failure leaves the old folder as it was.
    QTemporaryDir staging(parent + QStringLiteral("/.") + QFileInfo(target).fileName() + QStringLiteral("-XXXXXX"));
    // Sharing the target's parent keeps the final move a rename within one file system; for target
    // site the name is like .site-a1B2c3, hidden by its dot.
    if (!staging.isValid())
        throw TError(QStringLiteral("No folder could be made in %1.").arg(parent));
    const QString root = includeTrailingSeparator(staging.path());
    // Everything below adds to what exportPreview wrote into the staging folder.
    exportPreview(pages, user, root, progress);
    // The launcher icons of a package; the web app has its own.
    QDir(root + QStringLiteral("res")).removeRecursively();

    // The trimmed title, else the application name; only index.html falls back further to
    // Showcase, while README and manifest take the empty text.
    const QString shownTitle = title.trimmed().isEmpty() ? user.ApplicationName() : title.trimmed();
    writeText(root + QStringLiteral("index.html"),
              startPage(readAll(playerStartPage(root)), shownTitle.isEmpty() ? QStringLiteral("Showcase") : shownTitle));
    writeText(root + kRegister, registerScript());
    writeText(root + QStringLiteral("README.txt"), readme(shownTitle));

    QDir().mkpath(root + QStringLiteral("icons"));
    const QString icon = user.applicationIcon().isEmpty() ? defaultApplicationIconFile() : user.applicationIcon();
    QJsonArray icons;
    // Each size is written and listed in the manifest by its path in the folder, e.g.
    // icons/icon-512.png with sizes 512x512.
    for (int side : {192, 512}) {
        const QString name = QStringLiteral("icons/icon-%1.png").arg(side);
        writeText(root + name, iconPng(icon, side));
        icons.append(QJsonObject{{QStringLiteral("src"), name},
                                 {QStringLiteral("sizes"), QStringLiteral("%1x%1").arg(side)},
                                 {QStringLiteral("type"), QStringLiteral("image/png")},
                                 {QStringLiteral("purpose"), QStringLiteral("any")}});
    }
    // start_url and scope ./ keep the installed app inside this folder wherever it is hosted;
    // short_name is the title's first 12 characters.
    const QJsonObject manifest{{QStringLiteral("name"), shownTitle},
                               {QStringLiteral("short_name"), shownTitle.left(12)},
                               {QStringLiteral("start_url"), QStringLiteral("./")},
                               {QStringLiteral("scope"), QStringLiteral("./")},
                               {QStringLiteral("display"), QStringLiteral("standalone")},
                               {QStringLiteral("background_color"), QStringLiteral("#000000")},
                               {QStringLiteral("theme_color"), QStringLiteral("#000000")},
                               {QStringLiteral("icons"), icons}};
    // Written before the listing below, so the manifest is cached and hashed with the rest.
    writeText(root + kManifest, QJsonDocument(manifest).toJson());

    // Every file, and the content they make together, for the service worker.
    QStringList files;
    // Listed once all other files exist and before sw.js, so the worker is not in its own list;
    // hidden files count too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // Sorting fixes an order the directory walk does not, so equal content always gives the same
    // version.
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString &file : std::as_const(files)) {
        // Names are hashed with the bytes, so renaming or moving a file changes the version even
        // when no content does.
        hash.addData(file.toUtf8());
        hash.addData(readAll(root + file));
    }
    // The version is the first 16 hex digits of the SHA-256.
    writeText(root + kServiceWorker,
              serviceWorker(files, QString::fromLatin1(hash.result().toHex().left(16))));

    // The finished folder takes the old one's place.
    const QString old = target + QStringLiteral(".old-") + QFileInfo(staging.path()).fileName().right(6);
    if (existing.exists() && !QDir().rename(target, old))
        throw TError(QStringLiteral("The folder %1 could not be replaced.").arg(target));
    // On a failed move the old folder is put back before the error is raised.
    if (!QDir().rename(staging.path(), target)) {
        if (QFileInfo::exists(old))
            QDir().rename(old, target);
        throw TError(QStringLiteral("The web showcase could not be put in %1.").arg(target));
    }
    // Keeps the destructor from acting on the staging path, whose content is now the target.
    staging.setAutoRemove(false);
    if (QFileInfo::exists(old))
        QDir(old).removeRecursively();
    // QTemporaryDir makes a folder for its owner only; group and others get read and traverse
    // rights so a web server can serve it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther);
    return includeTrailingSeparator(target) + QStringLiteral("index.html");
}
