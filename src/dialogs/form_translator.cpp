/*
 * Applies a language file to a window. Each "component.property=value" line is split, the
 * component is looked up among the window's descendants by object name, and the value is written
 * through Qt's meta-object properties. Items and Lines are tried as list contents first, Caption
 * and Hint are mapped to Qt names, and only integer, string and string-list properties are
 * written. Unknown components, properties and types are skipped without error.
 */
#include "form_translator.h"

#include "app/language.h"
#include "app/paths.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTextEdit>
#include <QWidget>

namespace {

const QString kLineBreak = QStringLiteral("||");

int findProperty(const QObject *target, const QString &name)
{
    const QMetaObject *meta = target->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        // Case-insensitive, so "Text" in a file matches Qt's "text"; the first match in the
        // meta-object's index order wins.
        if (QString::fromLatin1(meta->property(i).name()).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Maps a description property name to the Qt property that serves it on this target.
QString resolveAlias(const QObject *target, const QString &name)
{
    const QString lower = name.toLower();
    // Caption becomes, in order: title for menus, windowTitle for top-level widgets, then the
    // first of text or title the target has; otherwise the name is returned unchanged and usually
    // finds no property.
    if (lower == QLatin1String("caption")) {
        const auto *widget = qobject_cast<const QWidget *>(target);
        // A menu is a window of its own, yet its caption is its title.
        if (qobject_cast<const QMenu *>(target))
            return QStringLiteral("title");
        if (widget && widget->isWindow())
            return QStringLiteral("windowTitle");
        for (const char *candidate : {"text", "title"}) {
            if (findProperty(target, QString::fromLatin1(candidate)) >= 0)
                return QString::fromLatin1(candidate);
        }
    }
    if (lower == QLatin1String("hint"))
        return QStringLiteral("toolTip");
    return name;
}

bool setListProperty(QObject *target, const QString &lower, const QStringList &entries)
{
    if (lower != QLatin1String("items") && lower != QLatin1String("lines"))
        return false;
    // Replaces the whole content, one entry per line in the text editors; other classes return
    // false so the name is tried as an ordinary property.
    if (auto *combo = qobject_cast<QComboBox *>(target)) {
        combo->clear();
        combo->addItems(entries);
    } else if (auto *list = qobject_cast<QListWidget *>(target)) {
        list->clear();
        list->addItems(entries);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
        plain->setPlainText(entries.join(u'\n'));
    } else if (auto *rich = qobject_cast<QTextEdit *>(target)) {
        rich->setPlainText(entries.join(u'\n'));
    } else {
        return false;
    }
    return true;
}

QObject *findComponent(QWidget *window, const QString &name)
{
    // findChildren searches all descendants, not only direct children.
    const QList<QObject *> children = window->findChildren<QObject *>();
    for (QObject *child : children) {
        if (child->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return nullptr;
}

} // namespace

void SetPropertyByName(QObject *target, const QString &propertyName, const QString &value)
{
    // The same entries serve the list properties and QStringList-typed properties.
    const QStringList listEntries = Split(value, kLineBreak, u'\\', QStringLiteral("\""));
    if (setListProperty(target, propertyName.toLower(), listEntries))
        return;
    const int index = findProperty(target, resolveAlias(target, propertyName));
    if (index < 0)
        return;
    const QMetaProperty property = target->metaObject()->property(index);
    switch (property.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong: {
        bool ok = false;
        // Non-numeric text leaves the property unchanged; all three integer types are parsed as
        // int.
        const int number = value.trimmed().toInt(&ok);
        if (ok)
            property.write(target, number);
        break;
    }
    case QMetaType::QString:
        // In plain strings "||" becomes a line break, e.g. "One||Two" gives two lines.
        property.write(target, QString(value).replace(kLineBreak, QStringLiteral("\n")));
        break;
    case QMetaType::QStringList:
        property.write(target, listEntries);
        break;
    default:
        break;
    }
}

bool TranslateFormFromText(QWidget *window, const QString &content)
{
    const QString ownName = window->objectName();
    for (QString line : content.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        QStringList parts = Split(line, QStringLiteral("="), u'\\', QString());
        if (parts.size() < 2)
            continue;
        const QString key = parts.takeFirst().trimmed();
        // Rejoins the rest, so a value keeps its later equals signs.
        const QString value = parts.join(u'=');
        const QStringList keyParts = Split(key, QStringLiteral("."), u'\\', QStringLiteral("\""));
        if (keyParts.size() == 2) {
            const QString component = keyParts.at(0).trimmed();
            const QString property = keyParts.at(1).trimmed();
            QObject *target = nullptr;
            // An empty component (".Caption") or the window's own name addresses the window
            // itself.
            if (component.isEmpty() || component.compare(ownName, Qt::CaseInsensitive) == 0)
                target = window;
            else
                target = findComponent(window, component);
            if (!target || property.isEmpty())
                continue;
            SetPropertyByName(target, property, value);
        } else {
            // Keys without exactly one dot part are treated as properties of the window.
            SetPropertyByName(window, key, value);
        }
    }
    return true;
}

bool TranslateForm(QWidget *window, const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty())
        name = window->property("languageUnit").toString() + QStringLiteral(".lng");
    QFile file(languageFolder() + name);
    // A missing file still counts as success; the window stays untranslated.
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QByteArray bytes = file.readAll();
    // Drops the UTF-16 LE byte order mark so it does not reach the first key.
    if (bytes.startsWith("\xFF\xFE"))
        bytes.remove(0, 2);
    TranslateFormFromText(window, QStringDecoder(QStringConverter::Utf16LE)(bytes));
    return true;
}
