// Build step: writes the vertical metrics of every face the player's style sheet declares
// (from the font files it names) into a script of the player, which sets each text's line
// pitch from them as the editor's text layout does.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <cstdio>
#include <optional>

namespace {

// A face's vertical metrics in font units, as the font stores them.
struct FaceMetrics
{
    int ascender = 0;
    int descender = 0;   // below the baseline, positive
    int lineGap = 0;
    int unitsPerEm = 0;
};

// Prints the message with the tool's prefix and returns exit status 1, so main can end with return
// fail(...).
int fail(const QString &text)
{
    std::fprintf(stderr, "face_metrics: %s\n", qPrintable(text));
    return 1;
}

// The table's bytes from an sfnt file's table directory, or empty.
QByteArray sfntTable(const QByteArray &font, const char *tag)
{
    // The sfnt header is 12 bytes, with the table count at byte 4.
    if (font.size() < 12)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(font.constData());
    const int count = qFromBigEndian<quint16>(data + 4);
    // Each directory record is 16 bytes long and holds tag, checksum, offset and length. The loop
    // stops at a record that would run past the file, so a truncated directory gives empty.
    for (int i = 0; i < count && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const uchar *entry = data + 12 + 16 * i;
        if (memcmp(entry, tag, 4) != 0)
            continue;
        const quint32 offset = qFromBigEndian<quint32>(entry + 8);
        const quint32 length = qFromBigEndian<quint32>(entry + 12);
        // The sum is taken in 64 bits so it cannot wrap; a table that reaches past the file's end
        // counts as missing.
        if (quint64(offset) + length > quint64(font.size()))
            return {};
        return font.mid(offset, length);
    }
    return {};
}

// As the editor's font engine reads them: the hhea line metrics, or the OS/2 typographic
// ones when the font asks for them (USE_TYPO_METRICS).
std::optional<FaceMetrics> readMetrics(const QByteArray &font)
{
    const QByteArray head = sfntTable(font, "head");
    const QByteArray hhea = sfntTable(font, "hhea");
    // The size checks keep every field read below inside its table.
    if (head.size() < 54 || hhea.size() < 36)
        return std::nullopt;
    const auto s16 = [](const QByteArray &table, int at) {
        return int(qFromBigEndian<qint16>(reinterpret_cast<const uchar *>(table.constData()) + at));
    };
    FaceMetrics m;
    m.unitsPerEm = int(qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(head.constData()) + 18));
    m.ascender = s16(hhea, 4);
    // hhea stores the descender as a negative distance; negating turns, say, -512 into 512.
    m.descender = -s16(hhea, 6);
    m.lineGap = s16(hhea, 8);
    const QByteArray os2 = sfntTable(font, "OS/2");
    // This is the flag word at byte 62 with bit 0x80 set, the USE_TYPO_METRICS case; an OS/2 table
    // too short to hold the typographic fields keeps the hhea values.
    if (os2.size() >= 74 && (qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(os2.constData()) + 62) & 0x80)) {
        m.ascender = s16(os2, 68);
        m.descender = -s16(os2, 70);
        m.lineGap = s16(os2, 72);
    }
    // A face without a positive units-per-em value is refused as unusable.
    if (m.unitsPerEm <= 0)
        return std::nullopt;
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return fail(QStringLiteral("usage: face_metrics PLAYER_CSS OUTPUT_JS FONT_FILE..."));
    QFile css(args.at(1));
    if (!css.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read ") + args.at(1));
    // Fonts are matched by file name alone, so url("fonts/A.ttf") finds any argument named A.ttf.
    // If two arguments share a name, the later one wins.
    QHash<QString, QString> fontFiles;
    for (const QString &path : args.mid(3))
        fontFiles.insert(QFileInfo(path).fileName(), path);

    // Only this exact single-line spelling and spacing is seen. The captures are family, file,
    // weight and style.
    static const QRegularExpression rule(QStringLiteral(
        R"re(@font-face \{ font-family: "(\w+)"; src: url\("fonts/([^"]+)"\); font-weight: (\d+); font-style: (\w+); \})re"));
    QByteArray out = "// Made by the build from the font files: each face's vertical metrics in font units.\n"
                     "var QM_FACE_METRICS = {\n";
    int faces = 0;
    for (const QRegularExpressionMatch &m : rule.globalMatch(QString::fromUtf8(css.readAll()))) {
        const QString path = fontFiles.value(m.captured(2));
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("no font file ") + m.captured(2));
        const std::optional<FaceMetrics> metrics = readMetrics(file.readAll());
        if (!metrics)
            return fail(m.captured(2) + QStringLiteral(" has no usable head and hhea tables"));
        // The key is "family weight style", such as "Body 400 normal". The first arg fills %1 to
        // %3, and each later arg fills the lowest remaining placeholder.
        out += QStringLiteral("    \"%1 %2 %3\": { ascender: %4, descender: %5, lineGap: %6, unitsPerEm: %7 },\n")
                   .arg(m.captured(1), m.captured(3), m.captured(4))
                   .arg(metrics->ascender).arg(metrics->descender).arg(metrics->lineGap).arg(metrics->unitsPerEm)
                   .toUtf8();
        ++faces;
    }
    // No match means the style sheet's rules are not written in the expected form.
    if (faces == 0)
        return fail(QStringLiteral("no @font-face rule in ") + args.at(1));
    out += "};\n";
    // The output replaces the old file only after commit, so a failed run leaves it intact.
    QSaveFile output(args.at(2));
    if (!output.open(QIODevice::WriteOnly) || output.write(out) != out.size() || !output.commit())
        return fail(QStringLiteral("cannot write ") + args.at(2));
    return 0;
}
