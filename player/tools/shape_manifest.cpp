// Build step: moves the strings that the package builder patches to their fixed places in
// the compiled manifest. aapt orders the string pool by first use, which cannot put the
// package name at entry 14; so the pool is reordered here and padded with one unused string
// until the version code's value stands at its fixed byte offset.
#include "binary_xml.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Pool indexes that the package builder patches. versionCodePosition is the byte offset in the
// written file where the version code's 32-bit data must land.
constexpr int packageIndex = 14;
constexpr int versionNameIndex = 15;
constexpr int applicationLabelIndex = 18;
constexpr int activityLabelIndex = 21;
constexpr qsizetype versionCodePosition = 1312;
// Attribute resource ids, matched against Attribute::resourceId.
constexpr quint32 attrVersionCode = 0x0101021b;
constexpr quint32 attrVersionName = 0x0101021c;
constexpr quint32 attrLabel = 0x01010001;

int fail(const QString &text)
{
    std::fprintf(stderr, "shape_manifest: %s\n", qPrintable(text));
    return 1;
}

// The string index of a string-valued attribute that nothing else in the file refers to.
int ownString(const TBinaryXml &xml, const TBinaryXml::Attribute *a, const QString &what, QString *error)
{
    // rawValue equal to data means the raw text and the typed value name the same pool entry.
    if (!a || a->dataType != TBinaryXml::typeString || a->rawValue != a->data) {
        *error = QStringLiteral("%1 is not a plain string attribute").arg(what);
        return -1;
    }
    // Such an attribute counts two references by itself, one for the raw value and one for the
    // typed value. Exactly two means no other place uses the string, so moving it affects only
    // this attribute.
    if (xml.referenceCount(a->data) != 2) {
        *error = QStringLiteral("the string of %1 (\"%2\") is shared with another place")
                     .arg(what, xml.strings().at(a->data));
        return -1;
    }
    return int(a->data);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: shape_manifest <compiled manifest> <output>"));
    QFile in(args.at(1));
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    TBinaryXml xml;
    QString error;
    if (!xml.read(in.readAll(), &error))
        return fail(error);

    const TBinaryXml::Element *manifest = xml.firstElement(QStringLiteral("manifest"));
    const TBinaryXml::Element *application = xml.firstElement(QStringLiteral("application"));
    const TBinaryXml::Element *activity = xml.firstElement(QStringLiteral("activity"));
    if (!manifest || !application || !activity)
        return fail(QStringLiteral("manifest, application or activity element missing"));
    if (!manifest->attribute(attrVersionCode))
        return fail(QStringLiteral("no version code"));

    struct Target {
        int index;
        const TBinaryXml::Attribute *attribute;
        QString what;
    };
    const QList<Target> targets = {
        {packageIndex, manifest->plainAttribute(QStringLiteral("package")), QStringLiteral("package")},
        {versionNameIndex, manifest->attribute(attrVersionName), QStringLiteral("versionName")},
        {applicationLabelIndex, application->attribute(attrLabel), QStringLiteral("application label")},
        {activityLabelIndex, activity->attribute(attrLabel), QStringLiteral("activity label")},
    };
    QList<int> placed(xml.strings().size(), -1);   // new index -> old index
    QList<bool> taken(xml.strings().size(), false);
    // The pool must reach the highest fixed index.
    if (xml.strings().size() <= activityLabelIndex)
        return fail(QStringLiteral("too few strings to fill the fixed places"));
    for (const Target &t : targets) {
        const int old = ownString(xml, t.attribute, t.what, &error);
        if (old < 0)
            return fail(error);
        // The resource-mapped strings are the first resourceMap().size() entries and must keep
        // their places. Requiring the map to end at or below index 14, with no target among its
        // entries, lets the in-order fill below keep them where they are.
        if (old < xml.resourceMap().size() || xml.resourceMap().size() > packageIndex)
            return fail(QStringLiteral("the resource map reaches the fixed places"));
        if (taken[old])
            return fail(QStringLiteral("%1 shares its string with another fixed entry").arg(t.what));
        taken[old] = true;
        placed[t.index] = old;
    }
    // Free slots take the untaken old indexes in rising order. With targets at old 20 to 23, slots
    // 0 to 13 keep 0 to 13, slot 16 gets 14 and slot 24 gets 24.
    int next = 0;
    for (int &slot : placed) {
        if (slot >= 0)
            continue;
        while (taken[next])
            ++next;
        slot = next++;
    }

    // Each padding character adds two bytes; the pool keeps a 4-byte alignment.
    for (int padding = -1; padding < 512; ++padding) {
        // A padding of -1 adds no string, 0 adds an empty one, and each later round adds one more
        // '.'. The first padding that lands exactly on the mark is written.
        const QStringList extra = padding < 0 ? QStringList() : QStringList(QString(padding, u'.'));
        const QByteArray shaped = xml.write(placed, extra);
        TBinaryXml check;
        // The offset is measured on the written bytes read back, since dataOffset is only known
        // for a parsed file.
        if (!check.read(shaped, &error))
            return fail(QStringLiteral("rewritten manifest is unreadable: ") + error);
        const qsizetype at = check.firstElement(QStringLiteral("manifest"))->attribute(attrVersionCode)->dataOffset;
        // Overshooting ends the search at once and reports the measured offset.
        if (at > versionCodePosition)
            return fail(QStringLiteral("the version code stands at byte %1, past %2: shorten the manifest")
                            .arg(at).arg(versionCodePosition));
        // Still short of the mark: try one more character. Because of alignment, some steps may
        // not move the offset.
        if (at < versionCodePosition)
            continue;
        QSaveFile out(args.at(2));
        if (!out.open(QIODevice::WriteOnly) || out.write(shaped) != shaped.size() || !out.commit())
            return fail(QStringLiteral("cannot write %1").arg(args.at(2)));
        return 0;
    }
    // The mark was not reached within 512 padding characters.
    return fail(QStringLiteral("no padding puts the version code at byte %1").arg(versionCodePosition));
}
