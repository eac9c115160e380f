#include "xml_helper.h"

#include "error.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

TXmlHelper::TXmlHelper(const QString &filePath, TXmlOpenMode mode)
    : fFilePath(filePath), fMode(mode)
{
    if (mode == xhm_write_file) {
        fXmlDoc.appendChild(fXmlDoc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"utf-8\"")));
        return;
    }
    QFile file(filePath);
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
    if (fMode != xhm_write_file || fReleased)
        return;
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
    fReleased = true;
    SaveToFile(fFilePath);
}

QByteArray TXmlHelper::toBytes() const
{
    return fXmlDoc.toByteArray(2);
}

void TXmlHelper::SaveToFile(const QString &filePath) const
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString()));
    file.write(toBytes());
    if (!file.commit())
        throw TError(QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString()));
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
    value.remove(open);
    value.remove(QStringLiteral("]]>"));
    return value;
}

void TXmlHelper::AddNodeWithValue(QDomElement node, const QString &nodeKey, const QString &value)
{
    QDomElement child = AddEmptyNode(node, nodeKey);
    child.appendChild(fXmlDoc.createCDATASection(stripCData(value)));
}

void TXmlHelper::AddValue(QDomElement node, const QString &value)
{
    // A "]]>" inside would end the section early: split it over two sections so the
    // file stays well-formed and getValue joins them back.
    const QStringList pieces = value.split(QStringLiteral("]]>"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        if (i > 0)
            piece.prepend(u'>');
        if (i + 1 < pieces.size())
            piece.append(QStringLiteral("]]"));
        node.appendChild(fXmlDoc.createCDATASection(piece));
    }
}

void TXmlHelper::AddAttributeToRoot(const QString &attrKey, const QString &value)
{
    fXmlRoot.setAttribute(attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, const QString &value)
{
    node.setAttribute(attrKey, value);
}

void TXmlHelper::AddAttribute(QDomElement node, const QString &attrKey, qint64 value)
{
    node.setAttribute(attrKey, QString::number(value));
}

int TXmlHelper::ChildCountOfRoot(const QString &nodeName) const
{
    return ChildCount(fXmlRoot, nodeName);
}

int TXmlHelper::ChildCount(const QDomElement &node, const QString &nodeName)
{
    int count = 0;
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
    return node.hasAttribute(attrNode) ? node.attribute(attrNode) : defaultValue;
}
