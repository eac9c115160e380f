#pragma once

#include "document/image_info.h"

#include <QList>
#include <QString>

class TUser;
class TPublishInfo;

// One thing wrong with a showcase before it is built: where it is and what to do.
struct TShowcaseProblem
{
    bool blocking = true;   // stops the build; otherwise a warning
    int page = 0;           // page number from 1, 0 when not about a page
    QString pageName;
    int item = 0;           // item number from 1 on its page, 0 when not about an item
    QString itemName;       // the item as the editor names it (kind, words, position, size)
    QString text;           // what is wrong and what to do

    // "error: page 2 "Shop", Text 'Open Tuesday…', 100, 480, 480 × 50: ..." as the check
    // command prints it.
    QString line() const;
};

// Checks everything that would make a package fail to build, install or play, all at
// once and before any work: the package identity in `info`, the page size, version code,
// icon and music in `user`, and every page and item. Reads the files it names (pictures,
// icon, music) but writes nothing.
QList<TShowcaseProblem> checkShowcase(const TPageList &pages, const TUser &user, const TPublishInfo &info);
// The two halves of checkShowcase, in its order: the package name and version code of
// `info` (cheap, so a form can check them as the user types), then everything else.
QList<TShowcaseProblem> checkPackageIdentity(const TPublishInfo &info);
QList<TShowcaseProblem> checkShowcaseContent(const TPageList &pages, const TUser &user);

// The Android rules for the two parts of the package name; empty when acceptable, else
// what is wrong.
QString packagePrefixProblem(const QString &prefix);
QString packageNameProblem(const QString &name);

bool hasBlockingProblem(const QList<TShowcaseProblem> &problems);

// Android's rules for a whole package name (at least two parts; each a letter, then letters,
// digits or "_"); empty when acceptable.
QString androidPackageProblem(const QString &package);

// Audio the player can play, recognised by its first bytes (never by its name).
bool isPlayableAudio(const QString &path);

// Limits of what a package can carry.
constexpr int kMaxPageSide = 8192;
constexpr double kMaxCoordinate = 1000000;
constexpr qint64 kMaxVersionCode = 2100000000;
