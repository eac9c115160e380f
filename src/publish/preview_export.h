#pragma once

#include "document/image_info.h"
#include "publish/publish.h"

#include <QString>

class TUser;

// Exports a showcase for playing on this computer: the player template's assets/ and, beside
// them, exactly what a package build exports (the same TShowcasePublish code), so the preview
// shows what a phone would. Raises TError.
// `folder` is a fresh folder; returns the player's start page in it.
QString exportPreview(const TPageList &pages, const TUser &user, const QString &folder,
                      const TPublishMessage &progress = {});

// The player's start page inside an exported or work folder.
QString playerStartPage(const QString &folder);
