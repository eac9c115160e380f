#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class TItemInfo;

// One property of an item kind, declared once: its name in the project file's spelling, the
// words the Edit menu uses ("Undo Line width"), how to read and write it through the
// item's own getter and setter, and whether a change needs the item's picture drawn again.
// The property panels, their apply and the undo commands all work from this table.
struct TItemProperty
{
    QByteArray id;
    QString caption;
    // The kind code it belongs to, or -1 for the fields every item has.
    int itemType = -1;
    std::function<QVariant(const TItemInfo &)> get;
    std::function<void(TItemInfo &, const QVariant &)> set;
    // The position fields only move or size an object (a drawn picture follows a new size
    // by itself); every other property changes what it looks like.
    bool changesLook = true;
};

// The property of that id for an item of that kind (its own fields first, then the common
// ones); null when the kind has no such property.
const TItemProperty *itemProperty(int itemType, const QByteArray &id);
// Every property an item of that kind has, common ones first.
QList<const TItemProperty *> itemProperties(int itemType);

// The four position fields, as the canvas and the position bar change them.
struct TItemGeometry
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    bool operator==(const TItemGeometry &) const = default;
};

TItemGeometry itemGeometry(const TItemInfo &item);
