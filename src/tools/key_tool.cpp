#include "key_tool.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/paths.h"
#include "command_runner.h"
#include "external_tools.h"

#include <QDir>

#include <algorithm>

namespace {

const QString kFailureWord = QStringLiteral("Exception");
constexpr int kDaysPerYear = 365;

// The archive prints "Exception" on every failure. A non-zero status without it means the
// archive never ran (missing runtime or archive): a failure too, never a silent success.
bool reportsFailure(const QString &output, int exitCode)
{
    return output.contains(kFailureWord, Qt::CaseSensitive) || exitCode != 0;
}

bool isAliasCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

} // namespace

TKeyTool::TKeyTool()
    : fKeyRootPath(keysFolder()), fToolPath(toolsFolder())
{
    QDir().mkpath(fKeyRootPath);
}

QString TKeyTool::aliasForKeyPath(const QString &keyPath)
{
    // Windows paths may reach us from stored settings: both separators end the folder.
    QString name = keyPath.mid(qMax(keyPath.lastIndexOf(u'/'), keyPath.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    QString alias;
    for (QChar c : withoutAccents(name)) {
        if (isAliasCharacter(c))
            alias += c.toLower();
    }
    // A name of other characters only still gives a key an alias.
    return alias.isEmpty() ? QStringLiteral("key") : alias;
}

bool TKeyTool::isPlainAlias(const QString &alias)
{
    return !alias.isEmpty() && std::all_of(alias.cbegin(), alias.cend(), isAliasCharacter);
}

QString TKeyTool::keyAlias() const
{
    return FKeyName.isEmpty() ? aliasForKeyPath(FKeyPath) : FKeyName;
}

TToolCommand TKeyTool::createKeyCommand() const
{
    return keyStoreCreateCommand(FKeyPath, keyAlias(), FValidity * kDaysPerYear, FKeyPassword,
                                 distinguishedNameText(FCreatorName, FOrganizationalUnit, FOrganizational,
                                                       FCityOrLocality, FStateOrProvince, FCountryCode));
}

void TKeyTool::CreateKey()
{
    FKeyName = keyAlias();
    int exitCode = 0;
    const QString output = runCommand(createKeyCommand(), fToolPath, &exitCode);
    if (reportsFailure(output, exitCode))
        throw TError(output);
}

void TKeyTool::GetKeyList(const QString &name, const QString &password, QStringList *keys) const
{
    if (!keys)
        return;
    const QString output = runCommand(keyListCommand(name, password), fToolPath);
    // Lines end in CR LF on Windows and LF here; either way the alias is the text before the first comma.
    for (QStringView line : QStringView(output).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const qsizetype comma = line.indexOf(u',');
        if (comma >= 0)
            keys->append(line.left(comma).toString());
    }
}

bool TKeyTool::ValidateStorePassword(const QString &name, const QString &password) const
{
    int exitCode = 0;
    const QString output = runCommand(keyListCommand(name, password), fToolPath, &exitCode);
    return !reportsFailure(output, exitCode);
}

bool TKeyTool::ValidateKeyPassword(const QString &name, const QString &password, const QString &key,
                                   const QString &keypass) const
{
    int exitCode = 0;
    const QString output = runCommand(keyPasswordCommand(key, keypass, password, name), fToolPath, &exitCode);
    return !reportsFailure(output, exitCode);
}
