#pragma once

#include <QStringList>

// A small ordered text-to-text map of two parallel lists. During an export it maps a
// source file to the asset it was copied to, so a file used several times is copied once.
class TStringMap
{
public:
    void Put(const QString &key, const QString &value);
    QString Get(const QString &key) const;
    bool Exists(const QString &key) const;
    QStringList Keys() const { return FkeyList; }
    void Clear();

private:
    QStringList FkeyList;
    QStringList FvalueList;
};
