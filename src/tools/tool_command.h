#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVector>

// One outside program run, built token by token as its command line is written.
// The program and arguments that run and the command-line text shown for them come from
// the same tokens, so they always agree; nothing is ever re-parsed from the text.
class TToolCommand
{
public:
    // Written as is. An empty bare token writes only its separating blank and adds no
    // argument, as an empty unquoted value disappears from a command line.
    TToolCommand &bare(const QString &text);
    // Written in double quotes; always exactly one argument, blanks and quotes included.
    TToolCommand &quoted(const QString &text);
    // An option and its password, written `-storepass "P"`. The program gets
    // `-storepass:env QM_SECRET_n` and the password in its environment, because every
    // local user can read a running program's arguments.
    TToolCommand &secretOption(const QString &option, const QString &password);

    QString program() const;          // the first argument
    QStringList arguments() const;    // every argument after the program
    QString text() const;             // the command line, tokens joined by one blank
    QString maskedText() const;       // the same with every password shown as kMaskedPassword
    // The environment to run with: the inherited one (see childEnvironment) plus the
    // passwords of the secret options.
    QProcessEnvironment environment() const;
    // Only the passwords' variables, name and value, in order.
    QList<QPair<QString, QString>> secretVariables() const;

    static const QString kMaskedPassword;

private:
    enum class Kind { Bare, Quoted, SecretOption };
    struct Token {
        Kind kind;
        QString text;
        QString option;
    };
    static QString secretVariable(int index);
    QStringList allArguments() const;
    QString render(bool mask) const;

    QVector<Token> m_tokens;
};
