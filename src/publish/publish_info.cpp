/*
 * Builds the package name: prefix without spaces, a dot, the name.
 */
#include "publish_info.h"

QString TPublishInfo::fullPackageName() const
{
    return QString(FpackagePrefix).remove(u' ') + u'.' + FpackageName;
}
