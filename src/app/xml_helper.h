#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QString>
#include <QStringList>

enum TXmlOpenMode { xhm_write_file = 0, xhm_read_file = 1 };

// The one way XML files are read and written. Element values are CDATA sections.
// In write mode the document is written when the object is released: call Release()
// to see a write failure as a TError; the destructor writes too but cannot report.
// Missing elements come back as null QDomElements; reads of them give empty answers.
// Attributes are written in the order they were added (the DOM alone would hash them).
class TXmlHelper
{
public:
    // Read mode throws TError when the file is missing or not well-formed.
    TXmlHelper(const QString &filePath, TXmlOpenMode mode);
    ~TXmlHelper();
    TXmlHelper(const TXmlHelper &) = delete;
    TXmlHelper &operator=(const TXmlHelper &) = delete;

    // Writes the document (write mode only) through a temporary file and a rename.
    void Release();
    void SaveToFile(const QString &filePath) const;
    QByteArray toBytes() const;
    // The document as bytes, written nowhere (write mode; the file path is not used).
    QByteArray takeBytes()
    {
        fReleased = true;
        return toBytes();
    }

    QDomElement CreateRoot(const QString &rootKey);
    QDomElement AddEmptyNodeToRoot(const QString &nodeKey);
    QDomElement AddEmptyNode(QDomElement node, const QString &nodeKey);
    void AddNodeWithValueToRoot(const QString &nodeKey, const QString &value);
    void AddNodeWithValue(QDomElement node, const QString &nodeKey, const QString &value);
    void AddValue(QDomElement node, const QString &value);
    void AddAttributeToRoot(const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, const QString &value);
    void AddAttribute(QDomElement node, const QString &attrKey, qint64 value);

    QDomElement RootNode() const { return fXmlRoot; }
    int ChildCountOfRoot(const QString &nodeName) const;
    static int ChildCount(const QDomElement &node, const QString &nodeName);
    QDomElement getChildOfRoot(const QString &nodeName, int index) const;
    static QDomElement getChild(const QDomElement &node, const QString &nodeName, int index);
    static QString getValue(const QDomElement &node);
    static QString getValueOfChild(const QDomElement &node, const QString &nodeName);
    static QString getValueOfChild(const QDomElement &node, const QString &nodeName, int index);
    static QString getAttribute(const QDomElement &node, const QString &attrNode, const QString &defaultValue);

    static QString stripCData(QString value);

private:
    void rememberAttribute(const QDomElement &node, const QString &attrKey);

    QDomDocument fXmlDoc;
    QDomElement fXmlRoot;
    QString fFilePath;
    TXmlOpenMode fMode;
    bool fReleased = false;
    int fUncaught = 0;
    QHash<quintptr, QStringList> fAttributeOrder; // per element, in the order added
};
