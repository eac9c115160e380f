/*
 * Keeps the chosen Java runtime path under a mutex and turns it into a program name, a text prefix
 * or command tokens. findJre sets the path, and the readers use bare "java" while it is still
 * empty. The mutex lets those readers run on threads other than the one that called findJre.
 */
#include "find_jre.h"

#include "app/paths.h"
#include "tool_command.h"

#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>

namespace {

QMutex runtimeMutex;
QString runtimePath;   // empty: "java" from the search path

QString currentRuntime()
{
    QMutexLocker lock(&runtimeMutex);
    return runtimePath;
}

} // namespace

QString findJre()
{
#ifdef Q_OS_WIN
    const QString path = applicationFolder() + QStringLiteral("jre/bin/java.exe");
#else
    const QString path = applicationFolder() + QStringLiteral("jre/bin/java");
#endif
    QMutexLocker lock(&runtimeMutex);
    runtimePath = path;
    return path;
}

QString javaProgram()
{
    const QString path = currentRuntime();
    return path.isEmpty() ? QStringLiteral("java") : path;
}

const char kJavaRuntimeMissing[] = "The Java runtime the build needs is missing";

QString javaRuntimeProblem()
{
    const QString program = javaProgram();
    // A program containing "/" is checked as a path; a bare name such as "java" is looked up in
    // the search path first.
    const QString found = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (!found.isEmpty() && QFileInfo(found).isExecutable())
        return QString();
    return QStringLiteral("%1 (%2). Install Debian's openjdk-17-jre-headless package (sudo apt-get install "
                          "openjdk-17-jre-headless), then build again.")
        .arg(QLatin1String(kJavaRuntimeMissing), program);
}

QString javaCommandPrefix()
{
    const QString path = currentRuntime();
    // The path is quoted so that blanks in the application folder keep it one token on the command
    // line.
    return path.isEmpty() ? QStringLiteral("java -jar ") : u'"' + path + QStringLiteral("\" -jar ");
}

TToolCommand javaJarCommand(const QString &jarName)
{
    TToolCommand command;
    const QString path = currentRuntime();
    // This makes the same choice as javaCommandPrefix, but as tokens, so the text and the run
    // program agree.
    if (path.isEmpty())
        command.bare(QStringLiteral("java"));
    else
        command.quoted(path);
    return command.bare(QStringLiteral("-jar")).bare(jarName);
}
