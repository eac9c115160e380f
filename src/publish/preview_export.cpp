/*
 * Exports a showcase preview into a folder: the template's player assets are copied into its
 * assets folder, TShowcasePublish then copies the pages' resources there, and the path of the
 * player's start page is returned.
 */
#include "preview_export.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "publish/showcase_publish.h"

#include <QDir>

QString playerStartPage(const QString &folder)
{
    return includeTrailingSeparator(folder) + QStringLiteral("assets/player/index.html");
}

QString exportPreview(const TPageList &pages, const TUser &user, const QString &folder, const TPublishMessage &progress)
{
    // The separator lets the literal paths below be appended directly.
    const QString target = includeTrailingSeparator(folder);
    const QString templateAssets = showcaseTemplateFolder() + QStringLiteral("assets");
    // Either step failing raises TError before any resources are copied.
    if (!QDir().mkpath(target + QStringLiteral("assets")) || !copyFolder(templateAssets, target + QStringLiteral("assets")))
        throw TError(QStringLiteral("The player files %1 could not be copied to %2.").arg(templateAssets, target));
    TShowcasePublish exporter(&pages, &user, progress);
    exporter.copyResources(target, QString());
    return playerStartPage(target);
}
