/*
 * Builds, saves and reads XML through QDom, using its own writer so attributes come out in the
 * order they were added and every value reads back. In write mode the constructor starts an empty
 * document, the caller creates the root and adds nodes, and Release or the destructor saves once.
 * In read mode the constructor parses the file and the static getters walk it. Text loses
 * characters XML cannot carry, values go into CDATA sections, and attribute order lives in a hash
 * keyed by each node's private pointer.
 */
#include "xml_helper.h"

#include "app_utils.h"
#include "error.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <exception>

namespace {

// XML 1.0 cannot carry most control characters nor U+FFFE and U+FFFF: written raw they
// would make the whole file unreadable, so they are left out (tab and line breaks stay).
bool xmlCanHold(QChar c)
{
    const char16_t u = c.unicode();
    // Below 0x20 only tab, line feed and carriage return pass; from 0x20 up, all but 0xFFFE and
    // 0xFFFF pass. Surrogate halves lie below 0xFFFE, so pairs for characters outside the basic
    // plane stay.
    return u >= 0x20 ? u < 0xFFFE : (u == u'\t' || u == u'\n' || u == u'\r');
}

QString xmlText(const QString &text)
{
    if (std::all_of(text.begin(), text.end(), xmlCanHold))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (xmlCanHold(c))
            kept += c;
    }
    return kept;
}

// QDomNode keeps its private pointer protected; a copy held by a subclass can read it,
// which gives every node a key for the attribute order kept beside the document.
class NodeKey : public QDomNode
{
public:
    explicit NodeKey(const QDomNode &node) : QDomNode(node) {}
    // Every handle to the same DOM node shares impl and gives one key; an equal but distinct node
    // gives another.
    quintptr value() const { return quintptr(impl); }
};

QString escaped(const QString &text, bool attribute)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QLatin1String("&amp;"); break;
        case u'<': out += QLatin1String("&lt;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        case u'"': out += attribute ? QLatin1String("&quot;") : QLatin1String("\""); break;
        // Line breaks and tabs in attribute values would be normalised to blanks by a reader.
        case u'\n': out += attribute ? QLatin1String("&#xa;") : QLatin1String("\n"); break;
        // An XML reader turns a raw carriage return into a line feed, in text too, so it is always
        // written as a character reference.
        case u'\r': out += QLatin1String("&#xd;"); break;
        case u'\t': out += attribute ? QLatin1String("&#x9;") : QLatin1String("\t"); break;
        default: out += c;
        }
    }
    return out;
}

void writeNode(QString &out, const QDomNode &node, const QHash<quintptr, QStringList> &orders, int depth)
{
    if (node.isElement()) {
        const QDomElement element = node.toElement();
        out += QString(depth * 2, u' ');
        out += u'<';
        out += element.tagName();
        auto writeAttribute = [&](const QString &name, const QString &value) {
            out += u' ';
            out += name;
            out += QLatin1String("=\"");
            out += escaped(value, true);
            out += u'"';
        };
        // Remembered attributes come first, in first-remembered order; a remembered name no longer
        // on the element is skipped.
        const QStringList order = orders.value(NodeKey(element).value());
        for (const QString &name : order) {
            if (element.hasAttribute(name))
                writeAttribute(name, element.attribute(name));
        }
        const QDomNamedNodeMap attributes = element.attributes();
        // Attributes set without AddAttribute, if any, follow in the map's own order; none is
        // written twice.
        if (attributes.count() > order.size()) {
            for (int i = 0; i < attributes.count(); ++i) {
                const QDomAttr attribute = attributes.item(i).toAttr();
                if (!order.contains(attribute.name()))
                    writeAttribute(attribute.name(), attribute.value());
            }
        }
        QDomNode child = element.firstChild();
        if (child.isNull()) {
            out += QLatin1String("/>\n");
            return;
        }
        out += u'>';
        // Layout follows the first child alone. An element puts the children on their own lines
        // one level deeper; text or CDATA writes all children inline at depth 0, so no indentation
        // enters a value.
        const bool elementsOnly = child.isElement();
        if (elementsOnly)
            out += u'\n';
        for (; !child.isNull(); child = child.nextSibling())
            writeNode(out, child, orders, elementsOnly ? depth + 1 : 0);
        if (elementsOnly)
            out += QString(depth * 2, u' ');
        out += QLatin1String("</");
        out += element.tagName();
        out += QLatin1String(">\n");
    } else if (node.isCDATASection()) {
        // A "]]>" inside would end the section early: split it over two sections, which
        // getValue joins back, so every value reads back from a well-formed file.
        QString value = node.nodeValue();
        // E.g. a]]>b becomes <![CDATA[a]]]]><![CDATA[>b]]>, which reads back as the sections a]]
        // and >b.
        value.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
        out += QLatin1String("<![CDATA[");
        out += value;
        out += QLatin1String("]]>");
    } else if (node.isText()) {
        out += escaped(node.nodeValue(), false);
    } else if (node.isComment()) {
        out += QLatin1String("<!--");
        out += node.nodeValue();
        out += QLatin1String("-->");
    }
}

} // namespace

// Counts the exceptions already in flight, so the destructor can tell unwinding that began after
// construction from a normal end.
TXmlHelper::TXmlHelper(const QString &filePath, TXmlOpenMode mode)
    : fFilePath(filePath), fMode(mode), fUncaught(std::uncaught_exceptions())
{
    if (mode == xhm_write_file) {
        // Only a placeholder: toBytes skips processing instructions and writes its own
        // declaration.
        fXmlDoc.appendChild(fXmlDoc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
        return;
    }
    QFile file(filePath);
    // Open failure, malformed content and a missing root all throw TError, so a reader that
    // constructs always has a non-null root.
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Cannot open the XML file %1: %2").arg(filePath, file.errorString()));
    QString errorMessage;
    int errorLine = 0;
    int errorColumn = 0;
    if (!fXmlDoc.setContent(&file, &errorMessage, &errorLine, &errorColumn)) {
        throw TError(QStringLiteral("%1 is not well-formed XML (line %2, column %3): %4")
                         .arg(filePath).arg(errorLine).arg(errorColumn).arg(errorMessage));
    }
    fXmlRoot = fXmlDoc.documentElement();
    if (fXmlRoot.isNull())
        throw TError(QStringLiteral("%1 has no root element").arg(filePath));
}

TXmlHelper::~TXmlHelper()
{
    // A writer abandoned by an error must not replace a good file with a partial tree.
    if (fMode != xhm_write_file || fReleased || std::uncaught_exceptions() > fUncaught)
        return;
    // Only TError is caught; a failed save here is logged rather than thrown.
    try {
        Release();
    } catch (const TError &error) {
        qWarning() << error.text();
    }
}

void TXmlHelper::Release()
{
    if (fMode != xhm_write_file || fReleased)
        return;
    // Set before saving, so a failed save is not tried again and repeated calls do nothing.
    fReleased = true;
    SaveToFile(fFilePath);
}

QByteArray TXmlHelper::toBytes() const
{
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    for (QDomNode node = fXmlDoc.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!node.isProcessingInstruction())
            writeNode(out, node, fAttributeOrder, 0);
    }
    return out.toUtf8();
}

void TXmlHelper::rememberAttribute(const QDomElement &node, const QString &attrKey)
{
    // operator[] adds an empty list for a new node; a repeated name keeps its first place.
    QStringList &order = fAttributeOrder[NodeKey(node).value()];
    if (!order.contains(attrKey))
        order.append(attrKey);
}

void TXmlHelper::SaveToFile(const QString &filePath) const
{
    QString error;
    if (!saveFileContents(filePath, toBytes(), &error))
        throw TError(error);
}

QDomElement TXmlHelper::CreateRoot(const QString &rootKey)
{
    fXmlRoot = fXmlDoc.createElement(rootKey);
    fXmlDoc.appendChild(fXmlRoot);
    return fXmlRoot;
}

QDomElement TXmlHelper::AddEmptyNodeToRoot(const QString &nodeKey)
{
    return AddEmptyNode(fXmlRoot, nodeKey);
}

QDomElement TXmlHelper::AddEmptyNode(QDomElement node, const QString &nodeKey)
{
    QDomElement child = fXmlDoc.createElement(nodeKey);
    node.appendChild(child);
    return child;
}

void TXmlHelper::AddNodeWithValueToRoot(const QString &nodeKey, const QString &value)
{
    AddNodeWithValue(fXmlRoot, nodeKey, value);
}

QString TXmlHelper::stripCData(QString value)
{
    static const QRegularExpression open(QStringLiteral("<!\\[CDATA\\["),
                                         QRegularExpression::CaseInsensitiveOption);
    // Drops every CDATA opener in any letter case and every closer: x<![CDATA[y]]> becomes xy.
    value.remove(open);
    value.remove(QStringLiteral("]]>"));
    return value;
}

void TXmlHelper::AddNodeWithValue(QDomElement node, const QString &nodeKey, const QString &value)
{
    QDomElement child = AddEmptyNode(node, nodeKey);
    // Unlike AddValue, the value here loses any CDATA markers first.
    child.appendChild(fXmlDoc.createCDATASection(stripCData(xmlText(value))));
}

void TXmlHelper::AddValue(QDomElement node, const QString &value)
{
    node.appendChild(fXmlDoc.createCDATASection(xmlText(value)));
}

void TXmlHelper::AddAttributeToRoot(const QString &attrKey, const QString &value)
{
    AddAttribute(fXmlRoot, attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, const QString &value)
{
    node.setAttribute(attrKey, xmlText(value));
    rememberAttribute(node, attrKey);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, qint64 value)
{
    AddAttribute(node, attrKey, QString::number(value));
}

int TXmlHelper::ChildCountOfRoot(const QString &nodeName) const
{
    return ChildCount(fXmlRoot, nodeName);
}

int TXmlHelper::ChildCount(const QDomElement &node, const QString &nodeName)
{
    int count = 0;
    // Counts direct child elements with that tag; an empty name counts every child element.
    for (QDomElement e = node.firstChildElement(nodeName); !e.isNull(); e = e.nextSiblingElement(nodeName))
        ++count;
    return count;
}

QDomElement TXmlHelper::getChildOfRoot(const QString &nodeName, int index) const
{
    return getChild(fXmlRoot, nodeName, index);
}

QDomElement TXmlHelper::getChild(const QDomElement &node, const QString &nodeName, int index)
{
    // Null for a null parent, a negative index, or an index not below the parent's count of all
    // child nodes, text included. Past that check, index counts only elements named nodeName.
    if (node.isNull() || index < 0 || index >= node.childNodes().count())
        return {};
    int seen = 0;
    for (QDomElement e = node.firstChildElement(nodeName); !e.isNull(); e = e.nextSiblingElement(nodeName)) {
        if (seen++ == index)
            return e;
    }
    return {};
}

QString TXmlHelper::getValue(const QDomElement &node)
{
    // The first child's text; adjacent CDATA or text pieces (a split section) belong to it.
    QString value;
    // Stops at the first node that is neither text nor CDATA, so a null element, or one whose
    // first child is an element, gives an empty string; the sections a]] and >b give a]]>b.
    for (QDomNode n = node.firstChild(); !n.isNull() && (n.isCDATASection() || n.isText());
         n = n.nextSibling()) {
        value += n.nodeValue();
    }
    return value;
}

QString TXmlHelper::getValueOfChild(const QDomElement &node, const QString &nodeName)
{
    return getValue(node.firstChildElement(nodeName));
}

QString TXmlHelper::getValueOfChild(const QDomElement &node, const QString &nodeName, int index)
{
    return getValue(getChild(node, nodeName, index));
}

QString TXmlHelper::getAttribute(const QDomElement &node, const QString &attrNode, const QString &defaultValue)
{
    // The default applies only when the attribute is absent; an attribute that is present but
    // empty gives an empty string.
    return node.hasAttribute(attrNode) ? node.attribute(attrNode) : defaultValue;
}
