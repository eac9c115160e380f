#pragma once

#include <QString>

class TToolCommand;

// The Java runtime that runs the tool archives. Until findJre() is called (while the main
// window is created) the archives run with the "java" of the search path; afterwards with
// jre/bin/java of the application folder. Its existence is not tested: a missing runtime
// shows up as the start failure of the first command.

// Returns the application folder's runtime and makes it the one every archive command uses.
QString findJre();
// The runtime program the archive commands start: "java" or the path findJre() set.
QString javaProgram();
// What the user must do when that runtime cannot start (missing, a dangling link, not a
// program): the package to install; empty when it can.
QString javaRuntimeProblem();
// The words every javaRuntimeProblem() text starts with.
extern const char kJavaRuntimeMissing[];
// The java command prefix as text: "java -jar " or "\"<runtime>\" -jar ".
QString javaCommandPrefix();
// A command that runs the archive `jarName` (relative to the working folder, Tools/):
// the prefix tokens followed by the archive's name.
TToolCommand javaJarCommand(const QString &jarName);
