#include "tool_command.h"

const QString TToolCommand::kMaskedPassword = QStringLiteral("********");

TToolCommand &TToolCommand::bare(const QString &text)
{
    m_tokens.append({Kind::Bare, text});
    return *this;
}

TToolCommand &TToolCommand::quoted(const QString &text)
{
    m_tokens.append({Kind::Quoted, text});
    return *this;
}

TToolCommand &TToolCommand::secret(const QString &text)
{
    m_tokens.append({Kind::Secret, text});
    return *this;
}

QStringList TToolCommand::allArguments() const
{
    QStringList list;
    for (const Token &token : m_tokens) {
        if (token.kind != Kind::Bare || !token.text.isEmpty())
            list.append(token.text);
    }
    return list;
}

QString TToolCommand::program() const
{
    const QStringList list = allArguments();
    return list.isEmpty() ? QString() : list.first();
}

QStringList TToolCommand::arguments() const
{
    return allArguments().mid(1);
}

QString TToolCommand::render(bool mask) const
{
    QStringList parts;
    for (const Token &token : m_tokens) {
        switch (token.kind) {
        case Kind::Bare:
            parts.append(token.text);
            break;
        case Kind::Quoted:
            parts.append(u'"' + token.text + u'"');
            break;
        case Kind::Secret:
            parts.append(u'"' + (mask ? kMaskedPassword : token.text) + u'"');
            break;
        }
    }
    return parts.join(u' ');
}

QString TToolCommand::text() const
{
    return render(false);
}

QString TToolCommand::maskedText() const
{
    return render(true);
}
