/*
 * Builds a command as a list of tokens and derives from that list the argument list, the child
 * environment and the displayed text. Secret options are numbered from 1 in token order by
 * allArguments, environment and secretVariables alike, so each argument names the variable that
 * holds its password. render alone writes passwords, masked or not, and the program never receives
 * them as arguments.
 */
#include "tool_command.h"

#include "child_process.h"

const QString TToolCommand::kMaskedPassword = QStringLiteral("********");

TToolCommand &TToolCommand::bare(const QString &text)
{
    m_tokens.append({Kind::Bare, text, {}});
    return *this;
}

TToolCommand &TToolCommand::quoted(const QString &text)
{
    m_tokens.append({Kind::Quoted, text, {}});
    return *this;
}

TToolCommand &TToolCommand::secretOption(const QString &option, const QString &password)
{
    m_tokens.append({Kind::SecretOption, password, option});
    return *this;
}

QString TToolCommand::secretVariable(int index)
{
    return QStringLiteral("QM_SECRET_%1").arg(index);
}

QStringList TToolCommand::allArguments() const
{
    QStringList list;
    int secrets = 0;
    for (const Token &token : m_tokens) {
        // For example, secretOption("-storepass", "a") then secretOption("-keypass", "b") give
        // "-storepass:env QM_SECRET_1 -keypass:env QM_SECRET_2". Empty bare tokens add no
        // argument, but empty quoted ones do.
        if (token.kind == Kind::SecretOption)
            list << token.option + QStringLiteral(":env") << secretVariable(++secrets);
        else if (token.kind != Kind::Bare || !token.text.isEmpty())
            list.append(token.text);
    }
    return list;
}

QProcessEnvironment TToolCommand::environment() const
{
    QProcessEnvironment environment = childEnvironment();
    int secrets = 0;
    for (const Token &token : m_tokens) {
        if (token.kind == Kind::SecretOption)
            environment.insert(secretVariable(++secrets), token.text);
    }
    return environment;
}

QList<QPair<QString, QString>> TToolCommand::secretVariables() const
{
    QList<QPair<QString, QString>> variables;
    for (const Token &token : m_tokens) {
        // variables.size() + 1 counts the same way as the ++secrets of allArguments and
        // environment.
        if (token.kind == Kind::SecretOption)
            variables.append({secretVariable(variables.size() + 1), token.text});
    }
    return variables;
}

QString TToolCommand::program() const
{
    const QStringList list = allArguments();
    // A command with no tokens, or only empty bare ones, has an empty program.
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
        case Kind::SecretOption:
            parts.append(token.option);
            // Only the password is masked; the option name stays readable, as in -keypass
            // "********".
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
