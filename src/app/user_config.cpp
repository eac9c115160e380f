/*
 * Gives a new TUser its starting showcase settings and holds the run's current-user pointer, which
 * setCurrentUser replaces as given and never deletes.
 */
#include "user_config.h"

TUser::TUser(const QString &path, QObject *parent) : TConfigUtil(path, parent)
{
    FPackagePrefix = QStringLiteral("com.tavro.showcase");
    FApplicationName = QStringLiteral("New showcase");
    FapplicationType = 0;
    FVersionCode = 1;
    FVersionName = QStringLiteral("1.0");
    FpageWidth = 1280;
    FpageHeight = 720;
    FbackgroundType = 0;
    FbackgroundColor = 0x80FFFF;
    FuserToAllPages = false;
    FhomePageIndex = 0;
}

namespace {
TUser *g_user = nullptr;
}

TUser *currentUser()
{
    return g_user;
}

void setCurrentUser(TUser *user)
{
    g_user = user;
}
