/*
 * Implements the command-line commands check, build, web and import-pdf, each of which parses its
 * own arguments, loads or makes a project, hands it to the checker, the showcase publisher, the
 * web export or the PDF import, and prints the result path or problems on stdout and messages on
 * stderr. Every command returns 0 on success, 1 when the work fails and 2 for wrong arguments. The
 * build, web and import-pdf commands share parseCommand for help, version and parse errors, while
 * check reads its single argument by hand. Every command loads the default message table first and
 * uses a settings object backed by a file in the temporary folder. The build command reads key
 * store passwords through readSecret, from the environment or from a prompt with echo turned off.
 */
#include "build_command.h"

#include "app/app_utils.h"
#include "app/error.h"
#include "app/language.h"
#include "app/paths.h"
#include "app/user_config.h"
#include "document/project_file.h"
#include "publish/default_publish.h"
#include "publish/showcase_check.h"
#include "publish/showcase_publish.h"
#include "publish/pdf_import.h"
#include "publish/web_export.h"
#include "tools/find_jre.h"
#include "tools/jar_signer.h"
#include "tools/tool_host.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>
#include <termios.h>
#include <unistd.h>

namespace {

void printLine(FILE *stream, const QString &text)
{
    // The text goes out in the local 8-bit encoding, and each line is flushed at once, so progress
    // lines show up immediately even when the stream is a pipe.
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

// Parses a command's arguments; a status when the command ends here: 2 with the usage for
// wrong arguments (by hand, so that it is 2 like every usage error), 0 after --help or --version.
std::optional<int> parseCommand(QCommandLineParser &parser, const QString &command, const QStringList &arguments,
                                const QString &usage)
{
    // The parser takes the first element as the program name, so a name made of "quillmere " and
    // the command is put in front. For example, build with ["x.xml", "-o"] fails for the missing
    // value and prints the error and the usage.
    if (!parser.parse(QStringList{QStringLiteral("quillmere ") + command} + arguments)) {
        printLine(stderr, parser.errorText() + u'\n' + usage);
        return 2;
    }
    // Help is tested before version, so when both are given only the help is printed.
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its path; the usage line names the command instead.
        QString help = parser.helpText();
        // For example, "Usage: /usr/bin/quillmere [options] project" becomes "Usage: quillmere
        // build [options] project". Only the text before " [options]" is replaced, and only when
        // that marker follows the prefix.
        const qsizetype options = help.indexOf(QLatin1String(" [options]"));
        if (help.startsWith(QLatin1String("Usage: ")) && options > 0)
            help.replace(0, options, QStringLiteral("Usage: quillmere ") + command);
        printLine(stdout, help);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        printLine(stdout, QStringLiteral("quillmere %1").arg(QStringLiteral(QM_VERSION_TEXT)));
        return 0;
    }
    // No status means the caller goes on and reads the values the parser now holds.
    return std::nullopt;
}

} // namespace

// A set environment variable wins, even when it is empty. A prompt is shown only on a terminal. A
// failed read at the prompt gives an empty string, not nothing.
std::optional<QString> readSecret(const char *variable, const QString &prompt)
{
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable);
    // No terminal means nobody can answer a prompt, so nothing is returned and the caller reports
    // the missing secret.
    if (!isatty(STDIN_FILENO))
        return std::nullopt;
    // The prompt goes to stderr so that stdout keeps only the command's result.
    std::fprintf(stderr, "%s", prompt.toLocal8Bit().constData());
    std::fflush(stderr);
    termios saved {};
    tcgetattr(STDIN_FILENO, &saved);
    termios silent = saved;
    // Clearing ECHO hides the typed characters. The saved settings are put back right after the
    // read, so the terminal is never left silent.
    silent.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    // fgets reads at most 1023 bytes. Anything longer on that line stays unread in stdin.
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // With echo off, the user's Enter was not shown, so a newline is printed to end the prompt
    // line.
    std::fprintf(stderr, "\n");
    QString secret = read ? QString::fromLocal8Bit(buffer) : QString();
    // The line ending is stripped, so "pw\r\n" becomes "pw".
    while (secret.endsWith(u'\n') || secret.endsWith(u'\r'))
        secret.chop(1);
    return secret;
}

namespace {

// The showcase settings come from the project file alone; the user's saved settings stay
// untouched. Empty package parts get the defaults the publish wizard offers.
bool loadProjectForBuild(const QString &project, TPageList &pages, TUser &user)
{
    QString reason;
    // loadProject fills both pages and user, and on failure it gives a reason for the message.
    if (!loadProject(project, pages, user, &reason)) {
        printLine(stderr, QStringLiteral("Cannot open %1: %2").arg(project, reason));
        printLine(stderr, QStringLiteral("Check the file name, or open and save the project in the editor."));
        return false;
    }
    // A prefix of only blanks counts as empty. It takes the prefix that a TUser made with an empty
    // name holds.
    if (user.PackagePrefix().trimmed().isEmpty())
        user.SetPackagePrefix(TUser(QString()).PackagePrefix());
    if (user.packageName().isEmpty())
        user.SetpackageName(defaultPackageName());
    return true;
}

} // namespace

// Only one argument is accepted: the status is 1 when loading fails or a blocking problem is
// found, and 2 for wrong arguments.
int runCheckCommand(const QStringList &arguments)
{
    const QString usage = QStringLiteral("Usage: quillmere check PROJECT.xml\n"
                                         "Lists every problem that stops a build (error) or that a user would notice "
                                         "(warning), one per line; the status is 1 when a build would stop.");
    // -h or --help counts only as the sole argument, so "--help x" falls through to the usage
    // error.
    if (arguments.size() == 1 && (arguments.first() == u"--help" || arguments.first() == u"-h")) {
        printLine(stdout, usage);
        return 0;
    }
    if (arguments.size() == 1 && arguments.first() == u"--version") {
        printLine(stdout, QStringLiteral("quillmere %1").arg(QStringLiteral(QM_VERSION_TEXT)));
        return 0;
    }
    // Any other argument starting with '-' is taken as an unknown option rather than a file name.
    if (arguments.size() != 1 || arguments.first().startsWith(u'-')) {
        printLine(stderr, usage);
        return 2;
    }
    loadDefaultMessageTable();
    const QString project = QFileInfo(arguments.first()).absoluteFilePath();
    TUser user(temporaryFolder() + QStringLiteral("quillmere-build-settings"));
    TPageList pages;
    if (!loadProjectForBuild(project, pages, user))
        return 1;
    // The publish info is filled from the project's settings first, so checkShowcase sees what a
    // build would use. Problems are printed on stdout here, as they are the command's result.
    TPublishInfo info;
    applyShowcaseSettings(info, user);
    const QList<TShowcaseProblem> problems = checkShowcase(pages, user, info);
    for (const TShowcaseProblem &problem : problems)
        printLine(stdout, problem.line());
    return hasBlockingProblem(problems) ? 1 : 0;
}

// Runs one build: it parses options, chooses the release or test key, sets the destination and
// publishes. The package path goes to stdout, and any TError thrown inside the try gives status 1.
int runBuildCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Builds the Android package of a showcase project file without the editor.\n"
        "By default the package is signed with the built-in test key; with --keystore and\n"
        "--alias it is signed with a release key whose passwords come from the environment\n"
        "variables QUILLMERE_STORE_PASSWORD and QUILLMERE_KEY_PASSWORD, or from a prompt."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("The project file (.xml)."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The package file to write."), QStringLiteral("file"));
    const QCommandLineOption keystoreOption(QStringLiteral("keystore"), QStringLiteral("Release key store."),
                                            QStringLiteral("file"));
    const QCommandLineOption aliasOption(QStringLiteral("alias"), QStringLiteral("Key alias in the key store."),
                                         QStringLiteral("name"));
    const QCommandLineOption keepOption(QStringLiteral("keep-work-folder"),
                                        QStringLiteral("Keep the work folder of a failed build, for diagnosis."));
    parser.addOptions({outputOption, keystoreOption, aliasOption, keepOption});
    const QString usage = QStringLiteral("Usage: quillmere build PROJECT.xml [-o OUT.apk] [--keystore FILE --alias NAME]");
    if (const std::optional<int> status = parseCommand(parser, QStringLiteral("build"), arguments, usage))
        return *status;

    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1) {
        printLine(stderr, usage);
        return 2;
    }
    // --keystore and --alias must be given both or neither, so giving only one is a usage error
    // with status 2.
    if (parser.isSet(keystoreOption) != parser.isSet(aliasOption)) {
        printLine(stderr, QStringLiteral("--keystore and --alias go together."));
        return 2;
    }

    loadDefaultMessageTable();
    findJre();
    const QString project = QFileInfo(positional.first()).absoluteFilePath();
    TUser user(temporaryFolder() + QStringLiteral("quillmere-build-settings"));
    TPageList pages;
    if (!loadProjectForBuild(project, pages, user))
        return 1;

    // The publisher's messages go to stderr one line at a time, so stdout holds only the package
    // path.
    TShowcasePublish publisher(&pages, &user, [](const QString &text) { printLine(stderr, text); });
    try {
        publisher.setInputFiles({project});
        publisher.setKeepWorkFolder(parser.isSet(keepOption));
        TPublishInfo &info = publisher.publishInfo();
        if (parser.isSet(keystoreOption)) {
            // The key password is read only when the store password was found, so the prompts come
            // in the order store, then key.
            const auto storePassword = readSecret("QUILLMERE_STORE_PASSWORD", QStringLiteral("Key store password: "));
            const auto keyPassword = storePassword ? readSecret("QUILLMERE_KEY_PASSWORD", QStringLiteral("Key password: "))
                                                   : std::nullopt;
            // Empty passwords from the environment count as given. Only a secret that could not be
            // obtained at all stops the build.
            if (!storePassword || !keyPassword) {
                printLine(stderr, QStringLiteral("The passwords of the key store are needed: set QUILLMERE_STORE_PASSWORD "
                                                 "and QUILLMERE_KEY_PASSWORD, or run the command in a terminal to be "
                                                 "asked for them."));
                return 2;
            }
            // The key store path is made absolute against the current folder before it is stored
            // with the alias and both passwords.
            applySigningKey(info, {QFileInfo(parser.value(keystoreOption)).absoluteFilePath(), parser.value(aliasOption),
                                   *storePassword, *keyPassword});
        } else {
            applySigningKey(info, readTestKey());
        }
        applyShowcaseSettings(info, user);
        // Without -o, the package is named from the project's cleaned file title in the
        // applications folder, with ".apk" added.
        const QString output = parser.isSet(outputOption)
            ? parser.value(outputOption)
            : applicationsFolder() + cleanFileName(fileTitle(project)) + QStringLiteral(".apk");
        info.SetdestPath(QFileInfo(output).absoluteFilePath());

        // PublishApplication returns the written package's path, and that path is the command's
        // only line on stdout.
        const QString package = publisher.PublishApplication(0, QString());
        printLine(stdout, package);
        return 0;
    } catch (const TError &error) {
        // Message 103 wraps the error text. The work folder is named only when --keep-work-folder
        // was given and the folder really exists.
        printLine(stderr, formatMessage(103, {error.text()}));
        if (parser.isSet(keepOption) && QFileInfo(publisher.workFolder()).isDir())
            printLine(stderr, QStringLiteral("The work folder is kept in %1").arg(publisher.workFolder()));
        else
            printLine(stderr, QStringLiteral("Mend what the message names and build again (--keep-work-folder keeps "
                                             "the work folder of a failed build for diagnosis)."));
        return 1;
    }
}

// Publishes a web showcase after a content check. Problems go to stderr, and any blocking one
// stops the command with status 1 before anything is written.
int runWebCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Publishes a showcase project file as a web showcase: a folder that any static web host\n"
        "serves and that browsers keep for offline visits. The showcase is checked first: errors\n"
        "stop, warnings are printed."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("The project file (.xml)."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The folder to write (new, empty or an earlier web showcase)."),
                                          QStringLiteral("folder"));
    const QCommandLineOption titleOption(QStringLiteral("title"),
                                         QStringLiteral("The page title (default: the application name)."),
                                         QStringLiteral("text"));
    parser.addOptions({outputOption, titleOption});
    const QString usage = QStringLiteral("Usage: quillmere web PROJECT.xml -o FOLDER [--title TEXT]");
    if (const std::optional<int> status = parseCommand(parser, QStringLiteral("web"), arguments, usage))
        return *status;
    // Both one project file and -o are required. Missing either prints the usage with status 2.
    if (parser.positionalArguments().size() != 1 || !parser.isSet(outputOption)) {
        printLine(stderr, usage);
        return 2;
    }
    loadDefaultMessageTable();
    const QString project = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    TUser user(temporaryFolder() + QStringLiteral("quillmere-build-settings"));
    TPageList pages;
    if (!loadProjectForBuild(project, pages, user))
        return 1;
    // Only the content is checked here, with no publish info, unlike the check command. Warnings
    // are printed but do not stop the export.
    const QList<TShowcaseProblem> problems = checkShowcaseContent(pages, user);
    for (const TShowcaseProblem &problem : problems)
        printLine(stderr, problem.line());
    if (hasBlockingProblem(problems)) {
        printLine(stderr, QStringLiteral("Nothing was published: mend the errors above and publish again."));
        return 1;
    }
    try {
        // The folder is made absolute, so the path printed on success is a full one.
        const QString folder = QFileInfo(parser.value(outputOption)).absoluteFilePath();
        exportWebShowcase(pages, user, folder, parser.value(titleOption),
                          [](const QString &text) { printLine(stderr, text); });
        printLine(stdout, folder);
        return 0;
    } catch (const TError &error) {
        printLine(stderr, error.text());
        return 1;
    }
}

// Makes a new project from a PDF: it checks the size and page options, imports the pages into a
// pictures folder, then saves a project file. Whatever this run created is removed if a step
// fails.
int runImportPdfCommand(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Makes a new project from a PDF: every page becomes a page whose background is the PDF page,\n"
        "named from the PDF's bookmarks, with its web and page links as link items. The pictures go\n"
        "into a folder beside the project. quillmere build PROJECT.xml then makes the app."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("pdf"), QStringLiteral("The PDF file."));
    const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                          QStringLiteral("The new project file (.xml)."), QStringLiteral("file"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("Pages to import, such as 1-20."),
                                         QStringLiteral("range"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Page size, such as 1280x720 (the default); the PDF page is "
                                                       "fitted and centred."), QStringLiteral("WxH"));
    const QCommandLineOption followOption(QStringLiteral("follow-pdf"),
                                          QStringLiteral("The page size takes the PDF page's proportions (at the width "
                                                         "of --size)."));
    parser.addOptions({outputOption, pagesOption, sizeOption, followOption});
    const QString usage = QStringLiteral(
        "Usage: quillmere import-pdf FILE.pdf -o PROJECT.xml [--pages 1-20] [--size 1280x720|--follow-pdf]");
    if (const std::optional<int> status = parseCommand(parser, QStringLiteral("import-pdf"), arguments, usage))
        return *status;
    // The size is parsed before the positional check, so a bad --size gets its own message instead
    // of the plain usage.
    QSize size(1280, 720);
    if (parser.isSet(sizeOption)) {
        // Lowercasing accepts "1280X720". "1280x720x5" gives three parts and is rejected, as is
        // any part that is not a number, such as "wide".
        const QStringList parts = parser.value(sizeOption).toLower().split(u'x');
        bool okWidth = false, okHeight = false;
        size = QSize(parts.value(0).toInt(&okWidth), parts.value(1).toInt(&okHeight));
        if (parts.size() != 2 || !okWidth || !okHeight || size.width() < 1 || size.height() < 1
            || size.width() > kMaxPageSide || size.height() > kMaxPageSide) {
            printLine(stderr, QStringLiteral("--size takes a width and a height from 1 to %1, such as 1280x720.\n%2")
                                  .arg(kMaxPageSide).arg(usage));
            return 2;
        }
    }
    if (parser.positionalArguments().size() != 1 || !parser.isSet(outputOption)) {
        printLine(stderr, usage);
        return 2;
    }
    loadDefaultMessageTable();
    const QString pdf = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    const QString project = QFileInfo(parser.value(outputOption)).absoluteFilePath();
    // An existing file is refused, so the import never overwrites a project.
    if (QFileInfo::exists(project)) {
        printLine(stderr, QStringLiteral("%1 exists already: choose a new project file.").arg(project));
        return 1;
    }
    const QString stem = QFileInfo(project).completeBaseName();
    TPdfImportOptions options;
    options.pageSize = size;
    options.followPdf = parser.isSet(followOption);
    // The pictures go beside the project: "/w/tour.xml" gives the folder "/w/tour pictures".
    options.picturesFolder = QFileInfo(project).path() + u'/' + stem + QStringLiteral(" pictures");
    options.fileStem = cleanFileName(QFileInfo(pdf).completeBaseName());
    if (parser.isSet(pagesOption)) {
        // The range is checked against the document by the import itself.
        int first = 0, last = 0;
        // The upper limit passed here is only a bound on the syntax.
        if (!parsePageRange(parser.value(pagesOption), 1 << 30, &first, &last)) {
            printLine(stderr, QStringLiteral("--pages takes a page or a range, such as 3 or 1-20.\n%1").arg(usage));
            return 2;
        }
        options.firstPage = first;
        options.lastPage = last;
    }
    TPdfImportResult result;
    QString reason;
    // This records whether the folder already existed, so only a folder this run created is
    // removed on failure. rmdir removes it only when it is empty.
    const bool made = QDir(options.picturesFolder).exists();
    // The progress callback prints each page on stderr and always returns true.
    if (!importPdf(pdf, options, &result, &reason, [](int done, int total) {
            printLine(stderr, QStringLiteral("Page %1 of %2").arg(done).arg(total));
            return true;
        })) {
        if (!made)
            QDir().rmdir(options.picturesFolder);
        printLine(stderr, reason);
        return 1;
    }
    // Notes from the import are shown but do not fail the command.
    for (const QString &note : std::as_const(result.notes))
        printLine(stderr, note);
    // The settings are made afresh: the name comes from the PDF's base name, the page size from
    // the import result, and the home page is the first imported page.
    TUser user(temporaryFolder() + QStringLiteral("quillmere-build-settings"));
    user.SetApplicationName(QFileInfo(pdf).completeBaseName());
    user.SetVersionCode(1);
    user.SetVersionName(QStringLiteral("1.0"));
    user.SetpageWidth(result.pageSize.width());
    user.SetpageHeight(result.pageSize.height());
    user.SetbackgroundColor(options.backgroundColor);
    user.SethomePageIndex(result.pages.front()->pageIndex());
    // When saving fails, the picture files the import wrote are removed first, so that the folder
    // this run made can then be removed empty.
    if (!saveProject(project, result.pages, user, &reason)) {
        for (const QString &file : std::as_const(result.files))
            QFile::remove(file);
        if (!made)
            QDir().rmdir(options.picturesFolder);
        printLine(stderr, reason);
        return 1;
    }
    // Only the new project's path goes to stdout, ready to pass to quillmere build.
    printLine(stdout, project);
    return 0;
}
