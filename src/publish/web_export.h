#pragma once

#include "document/image_info.h"
#include "publish/publish.h"

#include <QString>

class TUser;

// A showcase as a web site: a folder any static web host serves, playing the showcase with
// the package's own player and exported files (pictures packed as for the phone), installable
// as an offline web app (a manifest with the icon at 192 and 512 pixels, and a service worker
// that keeps every file, versioned by content). Nothing outside the folder is referenced.
//
// The folder is written beside its place and put there whole at the end; a folder that is
// there already is replaced only when it is empty or an earlier web showcase. Raises TError.
// Returns the start page (index.html) in it.
QString exportWebShowcase(const TPageList &pages, const TUser &user, const QString &folder, const QString &title,
                          const TPublishMessage &progress = {});

// Whether a folder holds a web showcase we wrote (and may replace it).
bool isWebShowcaseFolder(const QString &folder);
