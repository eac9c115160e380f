// Widget makers, names and paths that more than one of the publish wizard's files needs.
#pragma once

#include "app/app_utils.h"
#include "app/paths.h"
#include "link_label.h"

#include <QLabel>
#include <QPushButton>
#include <QString>

namespace publish_wizard {

inline const QString kDefaultStoreName = QStringLiteral("default.key");

inline QLabel *namedLabel(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

inline QPushButton *namedButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter belongs to the text fields (it clicks Next), never to a focused button.
    button->setAutoDefault(false);
    return button;
}

inline TLinkLabel *namedLink(const char *name, const QString &text, QWidget *parent)
{
    auto *label = new TLinkLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The package file proposed for an app name: it always passes the destination rule (isPlainPath).
inline QString proposedPackageFile(const QString &appName)
{
    return plainFileName(appName, QStringLiteral("showcase")) + QStringLiteral(".apk");
}

// The folder part of a stored path with its separator; empty when it has none.
inline QString folderPart(const QString &path)
{
    return path.left(lastPathDelimiter(path) + 1);
}

} // namespace publish_wizard
