#pragma once

#include "image_info.h"

#include <QString>

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TUser;

// The XML project file: the showcase settings of TUser and every page with its items.
// Pictures are not copied; the file keeps their paths, and a load looks for moved
// pictures in the project's own folder (relocation).

// Writes the file through a temporary file and a rename, so a failed save keeps the
// previous file. False with a reason when the file cannot be written.
bool saveProject(const QString &path, const TPageList &pages, const TUser &user, QString *reason = nullptr);

// Called after each page is appended (the editor draws its thumbnail).
using TPageLoaded = std::function<void(TImageInfo &page)>;

// Empties pages, then fills them and the showcase settings of user from the file.
// False with a reason (which element or attribute) for a missing or malformed file;
// pages then holds the pages read completely before the failure.
bool loadProject(const QString &path, TPageList &pages, TUser &user, QString *reason = nullptr,
                 const TPageLoaded &pageLoaded = {});

// A stored path as this machine reads it: a relative one (also with "\\") against the project's
// folder, never the current folder; absolute ones (Windows ones too) as they are.
QString resolveStoredPath(const QString &path, const QString &projectFolder);

// Relocation of a stored path p that names no file: project folder + its file name
// (one step), then project folder + its parent folder's name + file name (two steps).
// Stored paths may come from Windows: both "\" and "/" separate.
QString relocateOneStep(const QString &path, const QString &projectFolder);
QString relocateTwoSteps(const QString &path, const QString &projectFolder);

// Items in the project file's own form, under a root of that name with those attributes
// (the clipboard's format): <root ...><Items><Item .../>...</Items></root>.
QByteArray itemsToXml(const QList<const TItemInfo *> &items, const QString &rootName,
                      const QList<std::pair<QString, QString>> &rootAttributes = {});
// Reads them back as the project reader does (a missing picture is looked for in
// projectFolder); false with a reason for anything else.
bool itemsFromXml(const QByteArray &bytes, const QString &rootName, const QString &projectFolder,
                  std::vector<std::unique_ptr<TItemInfo>> &items, QHash<QString, QString> *rootAttributes = nullptr,
                  QString *reason = nullptr);
// Larger clipboard contents are not read.
constexpr qsizetype kMaxItemsXml = 64 * 1024 * 1024;
