#pragma once

#include "document/item_info.h"

#include <QList>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class TItemInfoList;

// Items on their way between pages, showcases and running editors: the clipboard's form
// (the project file's own <Item> elements with absolute picture paths, under a root that
// names the showcase and page they came from) and the rules for putting copies on a page.

// The clipboard's own MIME type for items.
inline QString itemsMimeType() { return QStringLiteral("application/x-quillmere-items"); }

struct TCopiedItems
{
    QString showcase;      // the identity of the showcase they were copied from
    qint32 pageIndex = -1; // the page they were copied from
    std::vector<std::unique_ptr<TItemInfo>> items;
};

// The items at those positions of a page, in stacking order. An image list's link to an
// image copied with it becomes that image's place in the copy; other links to images go.
QByteArray copiedItemsXml(const TItemInfoList &list, const QList<int> &positions, const QString &showcase,
                          qint32 pageIndex);
// Reads clipboard bytes; a missing picture is looked for in projectFolder. False with a reason.
bool readCopiedItems(const QByteArray &bytes, const QString &projectFolder, TCopiedItems *copied,
                     QString *reason = nullptr);
// What other programs get: the words of texts, buttons and links, one item a line.
QString copiedItemsText(const TItemInfoList &list, const QList<int> &positions);

// Copies of the copied items to append to a page that has targetCount items. On the page
// they came from they land 10 px down and right; elsewhere at the same place. Links to pages
// stay within the same showcase when the page still exists, else they link nowhere.
std::vector<std::unique_ptr<TItemInfo>> itemsForPaste(const TCopiedItems &copied, const QString &showcase,
                                                      qint32 targetPage, int targetCount,
                                                      const QSet<qint32> &pageIndexes);
constexpr double kPasteOffset = 10;

// An image item for a picture of that size, its centre at `centre` (or the page's centre
// when null), at the picture's size scaled down to fit the page, kept on the page.
std::unique_ptr<TItemInfo> pictureItem(const QString &file, QSize pictureSize, QSize page,
                                       const QPointF &centre = QPointF(-1, -1));
// A text item holding text, in the middle of the page.
std::unique_ptr<TItemInfo> textItem(const QString &text, QSize page);
