/*
 * Reads an Android compiled XML file and writes it back with a rebuilt string pool. read checks
 * the file header, decodes the string pool, keeps an optional resource map, then walks the node
 * chunks. While walking, it keeps the node bytes unchanged in m_nodes, records the offset of every
 * string index they hold in m_references, and collects each start element with its attributes for
 * the lookup methods. write builds a UTF-16 pool in the order asked for, plus extra strings, and
 * patches each recorded offset to the new index. read clears earlier state, so it must run before
 * the queries and write.
 */
#include "binary_xml.h"

#include <QtEndian>

namespace {

constexpr quint16 chunkXml = 0x0003;
constexpr quint16 chunkStringPool = 0x0001;
constexpr quint16 chunkResourceMap = 0x0180;
constexpr quint16 chunkStartNamespace = 0x0100;
constexpr quint16 chunkEndNamespace = 0x0101;
constexpr quint16 chunkStartElement = 0x0102;
constexpr quint16 chunkEndElement = 0x0103;
constexpr quint16 chunkCData = 0x0104;
constexpr quint32 utf8Flag = 0x100;
// Pool header: type, header size, chunk size, string count, style count, flags, strings start and
// styles start, so 2 + 2 + 4 * 6 = 28 bytes.
constexpr int stringPoolHeaderSize = 28;
// Chunk header of 8 bytes, then a line number and a comment string index, which readNodes reads at
// +12.
constexpr int nodeHeaderSize = 16;
// Namespace, name and raw value indexes, then an 8-byte typed value: size, a zero byte, the type
// byte at +15 and the data at +16.
constexpr int attributeSize = 20;

// No bounds check here, so callers must first make sure that at + 2 lies within b; the same
// applies to u32 with 4 bytes.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void put16(QByteArray *b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b->append(raw, 2);
}

void put32(QByteArray *b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b->append(raw, 4);
}

// Overwrites 4 bytes in place; write uses it to patch string indexes inside its copy of the node
// bytes.
void set32(QByteArray *b, qsizetype at, quint32 v)
{
    qToLittleEndian(v, b->data() + at);
}

// UTF-8 pool lengths: one byte, or two with the high bit set in the first.
qsizetype utf8Length(const QByteArray &b, qsizetype *at)
{
    // Example: the bytes 0x81 0x2C give ((0x01) << 8) | 0x2C = 300 and move *at on by two.
    qsizetype n = quint8(b.at(*at));
    ++*at;
    if (n & 0x80) {
        n = ((n & 0x7f) << 8) | quint8(b.at(*at));
        ++*at;
    }
    return n;
}

} // namespace

const TBinaryXml::Attribute *TBinaryXml::Element::attribute(quint32 resourceId) const
{
    // Linear search that returns the first match, or null when no attribute maps to resourceId.
    for (const Attribute &a : attributes) {
        if (a.resourceId == resourceId)
            return &a;
    }
    return nullptr;
}

const TBinaryXml::Attribute *TBinaryXml::Element::plainAttribute(const QString &attributeName) const
{
    for (const Attribute &a : attributes) {
        // Only attributes whose name had no resource map entry are matched, and they are matched
        // by their name text.
        if (a.resourceId == 0 && a.nameText == attributeName)
            return &a;
    }
    return nullptr;
}

const TBinaryXml::Element *TBinaryXml::firstElement(const QString &name) const
{
    // m_elements holds start elements in file order, so this returns the earliest one with that
    // name.
    for (const Element &e : m_elements) {
        if (e.name == name)
            return &e;
    }
    return nullptr;
}

int TBinaryXml::referenceCount(quint32 index) const
{
    int count = 0;
    // Reads m_nodes, which write never changes, so this counts references to an index of the pool
    // as it was read. Optional fields holding noString are not recorded, so they are not counted.
    for (qsizetype at : m_references) {
        if (u32(m_nodes, at) == index)
            ++count;
    }
    return count;
}

bool TBinaryXml::read(const QByteArray &bytes, QString *error)
{
    m_strings.clear();
    m_resourceMap.clear();
    m_elements.clear();
    m_nodes.clear();
    m_references.clear();
    // The header must have type 0x0003, header size 8 and a total size equal to the byte count; a
    // 1000-byte file must store 1000 at offset 4.
    if (bytes.size() < 8 || u16(bytes, 0) != chunkXml || u16(bytes, 2) != 8
        || u32(bytes, 4) != quint32(bytes.size())) {
        *error = QStringLiteral("not a compiled XML file");
        return false;
    }
    qsizetype at = 8;
    if (at + 8 > bytes.size() || u16(bytes, at) != chunkStringPool) {
        *error = QStringLiteral("no string pool after the file header");
        return false;
    }
    if (!readStringPool(bytes, at, error))
        return false;
    // Skips the pool by its own chunk size, whatever its header claims about its contents.
    at += u32(bytes, at + 4);
    // The map is optional. Entry i is the resource id of string i, which is how readNodes gives
    // attributes their resourceId.
    if (at + 8 <= bytes.size() && u16(bytes, at) == chunkResourceMap) {
        const quint32 size = u32(bytes, at + 4);
        if (size < 8 || at + size > bytes.size()) {
            *error = QStringLiteral("resource map runs past the end of the file");
            return false;
        }
        // Entries start after the 8-byte header, and a trailing partial entry is dropped; a size
        // of 20 yields 3 ids.
        for (quint32 i = 8; i + 4 <= size; i += 4)
            m_resourceMap.append(u32(bytes, at + i));
        at += size;
    }
    // Every remaining byte up to the end of the file must be node chunks.
    return readNodes(bytes, at, bytes.size(), error);
}

bool TBinaryXml::readStringPool(const QByteArray &bytes, qsizetype at, QString *error)
{
    const quint32 size = u32(bytes, at + 4);
    if (u16(bytes, at + 2) != stringPoolHeaderSize || at + size > bytes.size()) {
        *error = QStringLiteral("damaged string pool header");
        return false;
    }
    // The strings start offset and each entry in the offset table are relative to the start of the
    // pool chunk.
    const quint32 count = u32(bytes, at + 8);
    const quint32 flags = u32(bytes, at + 16);
    const quint32 stringsStart = u32(bytes, at + 20);
    // qint64 keeps 28 + 4 * count from wrapping when the stored count is huge.
    if (stringPoolHeaderSize + qint64(count) * 4 > size || stringsStart > size) {
        *error = QStringLiteral("string pool offsets run past the pool");
        return false;
    }
    for (quint32 i = 0; i < count; ++i) {
        qsizetype p = at + stringsStart + u32(bytes, at + stringPoolHeaderSize + 4 * i);
        if (p + 4 > at + size) {
            *error = QStringLiteral("string %1 lies outside the pool").arg(i);
            return false;
        }
        if (flags & utf8Flag) {
            // The first length counts characters and is discarded; the second counts the UTF-8
            // bytes that are decoded.
            utf8Length(bytes, &p);   // length in characters
            const qsizetype n = utf8Length(bytes, &p);
            if (p + n > at + size) {
                *error = QStringLiteral("string %1 runs past the pool").arg(i);
                return false;
            }
            m_strings.append(QString::fromUtf8(bytes.constData() + p, n));
        } else {
            // The length is in UTF-16 units. With 0x8000 set it spans two units: 0x8001 0x0002
            // gives (1 << 16) | 2 = 65538.
            qsizetype n = u16(bytes, p);
            p += 2;
            if (n & 0x8000) {
                n = ((n & 0x7fff) << 16) | u16(bytes, p);
                p += 2;
            }
            // Only the characters must fit inside the pool; a terminating zero is not required.
            if (p + 2 * n > at + size) {
                *error = QStringLiteral("string %1 runs past the pool").arg(i);
                return false;
            }
            QString s(n, Qt::Uninitialized);
            for (qsizetype k = 0; k < n; ++k)
                s[k] = QChar(u16(bytes, p + 2 * k));
            m_strings.append(s);
        }
    }
    return true;
}

bool TBinaryXml::readNodes(const QByteArray &bytes, qsizetype at, qsizetype end, QString *error)
{
    // Recorded offsets are taken relative to this point, so they index m_nodes directly.
    const qsizetype base = at;
    m_nodes = bytes.mid(at, end - at);
    const quint32 stringCount = quint32(m_strings.size());
    // Checks the string index at a file offset. For an optional field, noString is accepted and
    // nothing is recorded; otherwise the index must be below the pool size. With base 1000, an
    // index at offset 1234 is recorded as 234.
    auto reference = [&](qsizetype fileOffset, bool optional) {
        const quint32 index = u32(bytes, fileOffset);
        if (optional && index == noString)
            return true;
        if (index >= stringCount) {
            *error = QStringLiteral("string index %1 at byte %2 is outside the pool").arg(index).arg(fileOffset);
            return false;
        }
        m_references.append(fileOffset - base);
        return true;
    };
    // A start element takes the current depth and then raises it; an end element lowers it, so the
    // root element has depth 0.
    int depth = 0;
    while (at < end) {
        if (at + 8 > end) {
            *error = QStringLiteral("truncated chunk at byte %1").arg(at);
            return false;
        }
        const quint16 type = u16(bytes, at);
        const quint32 size = u32(bytes, at + 4);
        if (size < nodeHeaderSize || at + size > end) {
            *error = QStringLiteral("chunk at byte %1 has a bad size").arg(at);
            return false;
        }
        // Extension sizes: start element 20 bytes (namespace, name, attribute start, size and
        // count, and three more index fields), CDATA 12 (data plus a typed value), and 8 for the
        // other kinds (two string indexes).
        const quint32 extSize = type == chunkStartElement ? 20 : type == chunkCData ? 12 : 8;
        if (size < nodeHeaderSize + extSize) {
            *error = QStringLiteral("chunk at byte %1 is too small for its type").arg(at);
            return false;
        }
        // Every node's comment index is optional and is checked before its type is known.
        if (!reference(at + 12, true))   // comment
            return false;
        const qsizetype ext = at + nodeHeaderSize;
        switch (type) {
        case chunkStartNamespace:
        case chunkEndNamespace:
            if (!reference(ext, true) || !reference(ext + 4, false))
                return false;
            break;
        case chunkEndElement:
            if (!reference(ext, true) || !reference(ext + 4, false))
                return false;
            --depth;
            break;
        case chunkCData:
            if (!reference(ext, false))
                return false;
            // The type byte of the CDATA typed value is at +7. When it is a string, its data at +8
            // is a pool index as well.
            if (bytes.at(ext + 7) == char(typeString) && !reference(ext + 8, false))
                return false;
            break;
        case chunkStartElement: {
            if (!reference(ext, true) || !reference(ext + 4, false))
                return false;
            Element element;
            element.name = m_strings.at(u32(bytes, ext + 4));
            element.depth = depth++;
            // attributeStart is counted from the extension, not from the chunk start.
            const quint16 attributeStart = u16(bytes, ext + 8);
            const quint16 size20 = u16(bytes, ext + 10);
            const quint16 count = u16(bytes, ext + 12);
            // Every record must fit inside the chunk: with start 20 and count 3, ext + 80 must not
            // pass at + size.
            if (size20 != attributeSize || ext + attributeStart + qsizetype(count) * attributeSize > at + size) {
                *error = QStringLiteral("element %1 has bad attribute records").arg(element.name);
                return false;
            }
            for (int i = 0; i < count; ++i) {
                const qsizetype a = ext + attributeStart + i * attributeSize;
                // Namespace and raw value may be noString; the name must be a real string.
                if (!reference(a, true) || !reference(a + 4, false) || !reference(a + 8, true))
                    return false;
                Attribute attribute;
                attribute.ns = u32(bytes, a);
                attribute.name = u32(bytes, a + 4);
                attribute.rawValue = u32(bytes, a + 8);
                attribute.dataType = quint8(bytes.at(a + 15));
                attribute.data = u32(bytes, a + 16);
                // This is an offset into the file bytes given to read, not into m_nodes.
                attribute.dataOffset = a + 16;
                attribute.nameText = m_strings.at(attribute.name);
                if (attribute.name < quint32(m_resourceMap.size()))
                    attribute.resourceId = m_resourceMap.at(attribute.name);
                // String-typed data is also a pool index, so it is recorded and renumbered by
                // write.
                if (attribute.dataType == typeString && !reference(a + 16, false))
                    return false;
                element.attributes.append(attribute);
            }
            m_elements.append(element);
            break;
        }
        // Any other chunk type, including a second resource map after the nodes, ends the read
        // with an error.
        default:
            *error = QStringLiteral("unknown chunk type 0x%1 at byte %2").arg(type, 4, 16, QLatin1Char('0')).arg(at);
            return false;
        }
        at += size;
    }
    return true;
}

QByteArray TBinaryXml::write(const QList<int> &order, const QStringList &extraStrings) const
{
    // order.at(i) is the old index that becomes index i. Old strings left out of order keep
    // noString, and a recorded reference to one of them is written as noString.
    QList<quint32> newIndex(m_strings.size(), noString);
    for (int i = 0; i < order.size(); ++i)
        newIndex[order.at(i)] = quint32(i);

    QStringList pool;
    for (int old : order)
        pool.append(m_strings.at(old));
    // Extra strings follow the reordered ones, so with 10 ordered strings two extras get indexes
    // 10 and 11.
    pool += extraStrings;

    // The pool is always written as UTF-16, which every Android version reads.
    QByteArray data;
    QList<quint32> offsets;
    for (const QString &s : pool) {
        offsets.append(quint32(data.size()));
        // Lengths above 0x7fff take two units with the high bit set: 40000 is written as 0x8000
        // then 0x9C40.
        if (s.size() > 0x7fff) {
            put16(&data, quint16(0x8000 | (s.size() >> 16)));
            put16(&data, quint16(s.size() & 0xffff));
        } else {
            put16(&data, quint16(s.size()));
        }
        for (QChar c : s)
            put16(&data, c.unicode());
        // Each string ends with a zero unit, which is part of the data but not of its length.
        put16(&data, 0);
    }
    // The chunk must stay 4-byte aligned.
    while (data.size() % 4)
        data.append('\0');
    // With 12 strings the character data starts at 28 + 48 = 76.
    const quint32 stringsStart = stringPoolHeaderSize + 4 * quint32(pool.size());

    QByteArray poolChunk;
    put16(&poolChunk, chunkStringPool);
    put16(&poolChunk, stringPoolHeaderSize);
    put32(&poolChunk, stringsStart + quint32(data.size()));
    put32(&poolChunk, quint32(pool.size()));
    put32(&poolChunk, 0);   // styles
    put32(&poolChunk, 0);   // flags: UTF-16, not sorted
    put32(&poolChunk, stringsStart);
    put32(&poolChunk, 0);
    for (quint32 o : offsets)
        put32(&poolChunk, o);
    poolChunk += data;

    QByteArray mapChunk;
    // The map is written unchanged, so a name keeps its resource id only if order leaves it at the
    // same index.
    if (!m_resourceMap.isEmpty()) {
        put16(&mapChunk, chunkResourceMap);
        put16(&mapChunk, 8);
        put32(&mapChunk, 8 + 4 * quint32(m_resourceMap.size()));
        for (quint32 id : m_resourceMap)
            put32(&mapChunk, id);
    }

    // Offsets, sizes and attribute data offsets in the nodes are untouched; only the recorded
    // string indexes change.
    QByteArray nodes = m_nodes;
    for (qsizetype at : m_references)
        set32(&nodes, at, newIndex.at(u32(nodes, at)));

    QByteArray file;
    put16(&file, chunkXml);
    put16(&file, 8);
    // The total counts the 8-byte file header, the pool, the map and the nodes.
    put32(&file, quint32(8 + poolChunk.size() + mapChunk.size() + nodes.size()));
    return file + poolChunk + mapChunk + nodes;
}
