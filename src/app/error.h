#pragma once

#include <QString>

#include <exception>

// The error raised by the packaging, tool and file layers. It carries the text the
// window shows (a formatted message, a fixed wording or a tool's whole output).
class TError : public std::exception
{
public:
    explicit TError(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};
