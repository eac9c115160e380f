#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A compiled Android XML file (the format of a compiled AndroidManifest.xml): its string
// pool, resource map and the tree's nodes. Reads the file, finds every place that refers to
// a string, and writes it back with the string pool reordered or extended. Used by the
// template build to put the strings the package builder patches at fixed positions, and by
// the tests to check them.
class TBinaryXml
{
public:
    struct Attribute {
        quint32 ns = 0xffffffff;
        quint32 name = 0;
        quint32 rawValue = 0xffffffff;
        quint8 dataType = 0;
        quint32 data = 0;
        qsizetype dataOffset = 0;   // byte offset of the typed value's 32-bit data in the file
        quint32 resourceId = 0;     // from the resource map; 0 for a plain attribute
        QString nameText;
    };
    struct Element {
        QString name;
        int depth = 0;
        QList<Attribute> attributes;
        const Attribute *attribute(quint32 resourceId) const;
        const Attribute *plainAttribute(const QString &attributeName) const;
    };

    static constexpr quint8 typeString = 0x03;
    static constexpr quint32 noString = 0xffffffff;

    // Returns false with a reason in *error when the bytes are not a compiled XML file.
    bool read(const QByteArray &bytes, QString *error);

    const QStringList &strings() const { return m_strings; }
    const QList<quint32> &resourceMap() const { return m_resourceMap; }
    const QList<Element> &elements() const { return m_elements; }
    const Element *firstElement(const QString &name) const;

    // How many places of the tree refer to string index (element and attribute names,
    // namespaces, raw and typed string values, comments).
    int referenceCount(quint32 index) const;

    // The file with its string pool in the order given: order[newIndex] = oldIndex, a
    // permutation of all strings; the resource-mapped strings must keep their places.
    // extraStrings are appended to the pool after them (nothing refers to them).
    QByteArray write(const QList<int> &order, const QStringList &extraStrings) const;

private:
    bool readStringPool(const QByteArray &bytes, qsizetype at, QString *error);
    bool readNodes(const QByteArray &bytes, qsizetype at, qsizetype end, QString *error);

    QStringList m_strings;
    QList<quint32> m_resourceMap;
    QList<Element> m_elements;
    QByteArray m_nodes;              // the tree's chunks, unchanged
    QList<qsizetype> m_references;   // offsets in m_nodes of 32-bit string indexes
};
