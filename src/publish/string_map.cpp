/*
 * Keeps keys and values in two index-matched lists, so lookups are linear scans and order of first
 * insertion is kept.
 */
#include "string_map.h"

void TStringMap::Put(const QString &key, const QString &value)
{
    // An empty value is never stored, so Exists means the key holds text.
    if (value.isEmpty())
        return;
    const qsizetype index = FkeyList.indexOf(key);
    if (index >= 0) {
        FvalueList[index] = value;
        return;
    }
    FkeyList.append(key);
    FvalueList.append(value);
}

QString TStringMap::Get(const QString &key) const
{
    const qsizetype index = FkeyList.indexOf(key);
    return index >= 0 ? FvalueList.at(index) : QString();
}

bool TStringMap::Exists(const QString &key) const
{
    return !Get(key).isEmpty();
}

void TStringMap::Clear()
{
    FkeyList.clear();
    FvalueList.clear();
}
