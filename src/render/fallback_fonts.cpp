#include "fallback_fonts.h"

#include <QMutex>

namespace {

QStringList &registeredFamilies()
{
    static QStringList families;
    return families;
}

// Item fonts are made on the worker threads of the page list too.
QMutex &familiesMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

const QList<TFallbackFont> &fallbackFonts()
{
    static const QList<TFallbackFont> chain = [] {
        QList<TFallbackFont> fonts;
        // Scripts of one font each, in regular and (where Debian has one) bold.
        static const char *const kScripts[] = {"Arabic",   "Hebrew",    "Syriac",   "Thaana",   "Devanagari", "Bengali",
                                               "Gurmukhi", "Gujarati",  "Oriya",    "Tamil",    "Telugu",     "Kannada",
                                               "Malayalam", "Sinhala",  "Thai",     "Lao",      "Khmer",      "Myanmar",
                                               "Georgian", "Armenian",  "Ethiopic"};
        for (const char *script : kScripts) {
            const QString name = QLatin1String(script);
            fonts.append({QStringLiteral("Noto Sans ") + name, QStringLiteral("NotoSans%1-Regular.ttf").arg(name),
                          QStringLiteral("NotoSans%1-Bold.ttf").arg(name), 0});
        }
        // One face of the CJK collections for Chinese, Japanese and Korean: the simplified
        // Chinese one, whose kana and Hangul are those of the others.
        fonts.append({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("NotoSansCJK-Regular.ttc"),
                      QStringLiteral("NotoSansCJK-Bold.ttc"), 2});
        // Last, so that a symbol our faces have keeps their text form.
        fonts.append({QStringLiteral("Noto Color Emoji"), QStringLiteral("NotoColorEmoji.ttf"), QString(), 0});
        return fonts;
    }();
    return chain;
}

QStringList fallbackFamilies()
{
    const QMutexLocker lock(&familiesMutex());
    return registeredFamilies();
}

void setFallbackFamilies(const QStringList &families)
{
    const QMutexLocker lock(&familiesMutex());
    registeredFamilies() = families;
}
