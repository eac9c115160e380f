#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Thin helpers around the standard dialogs that fix how each starts and what it returns.
// Filters are given in the "Name|*.a;*.b|..." form and shown in Qt's syntax.

// Qt's filter list for a "Name|patterns|Name|patterns" filter.
QString qtFileFilter(const QString &filter);

// Picks a folder, starting at the folder returned last (remembered for the run; a cancel
// forgets it). When root is given the browser starts there.
bool SelectFolder(const QString &title, const QString &root, QString &result, QWidget *owner = nullptr);
// The folder the next SelectFolder starts at.
QString lastSelectedFolder();

// A colour dialog preset to a Windows colour value 0x00BBGGRR; Cancel returns the given one.
qint32 SelectColor(qint32 color, QWidget *owner);

// One existing file; result starts as initialFile and changes only when one is chosen.
bool SelectPicture(const QString &initialFile, const QString &filter, QWidget *owner, QString &result);

// Several existing files in the dialog's order; empty after Cancel.
QStringList SelectFiles(const QString &initialFolder, const QString &filter, QWidget *owner);
