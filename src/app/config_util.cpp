/*
 * Persists the Qt properties a subclass declares, by property name, as children of one XML root
 * through TXmlHelper. The loops start at TConfigUtil's own property count, so QObject's properties
 * such as objectName are skipped. Reading converts each child's text by the property's type and
 * leaves the default whenever the text does not fit. Construct first, which makes the file's
 * folder, then load, change and save.
 */
#include "config_util.h"

#include "error.h"
#include "xml_helper.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>

namespace {

const QString kRoot = QStringLiteral("Configs");

bool isInteger(const QMetaProperty &p) { return p.metaType().id() == QMetaType::Int; }
bool isBoolean(const QMetaProperty &p) { return p.metaType().id() == QMetaType::Bool; }

} // namespace

// The given path has no extension; ".xml" is added here.
TConfigUtil::TConfigUtil(const QString &path, QObject *parent)
    : QObject(parent), FUserConfigFilePath(path + QStringLiteral(".xml"))
{
    QDir().mkpath(QFileInfo(FUserConfigFilePath).absolutePath());
}

bool TConfigUtil::LoadConfigs(QString *reason)
{
    // With no file yet every property keeps its default, and this counts as success.
    if (!QFileInfo::exists(FUserConfigFilePath))
        return true;
    try {
        TXmlHelper reader(FUserConfigFilePath, xhm_read_file);
        const QMetaObject *meta = metaObject();
        for (int i = TConfigUtil::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString value = TXmlHelper::getValueOfChild(reader.RootNode(), QString::fromLatin1(property.name()));
            if (isInteger(property)) {
                bool ok = false;
                // Decimal only; text that is not a whole number, for example "12a" or an empty
                // value, leaves the current value.
                const int number = value.toInt(&ok, 10);
                if (ok)
                    property.write(this, number);
            } else if (isBoolean(property)) {
                const QString lower = value.toLower();
                // "True" or "FALSE" work because the text is lowercased first; any other text
                // keeps the current value.
                if (lower == QLatin1String("true") || lower == QLatin1String("false"))
                    property.write(this, lower == QLatin1String("true"));
            } else {
                property.write(this, value);
            }
        }
        return true;
    } catch (const TError &error) {
        if (reason)
            *reason = error.text();
        // A file that is there but unreadable as XML: move it aside, start from defaults.
        const QString bad = FUserConfigFilePath + QStringLiteral(".bad");
        // rename does not replace an existing file, so an older .bad copy is removed first.
        QFile::remove(bad);
        QFile::rename(FUserConfigFilePath, bad);
        return false;
    }
}

void TConfigUtil::SaveConfigs() const
{
    TXmlHelper writer(FUserConfigFilePath, xhm_write_file);
    writer.CreateRoot(kRoot);
    const QMetaObject *meta = metaObject();
    for (int i = TConfigUtil::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(this);
        QString text;
        // Properties with STORED false still get an element, but an empty one, so their values
        // never reach the file.
        if (!property.isStored())
            text.clear();
        else if (isBoolean(property))
            text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        else if (isInteger(property))
            text = QString::number(value.toInt());
        else
            text = value.toString();
        writer.AddNodeWithValueToRoot(QString::fromLatin1(property.name()), text);
    }
    writer.Release();
}
