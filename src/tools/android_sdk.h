#pragma once

#include <QString>

// Where the pieces of a user's Android SDK lie, as the SDK location dialog and the Tool
// menu need them. The SDK itself is outside the program: only these places bind.

// The root with one trailing "/" (either separator counts as one); empty stays empty.
QString sdkRootWithSeparator(const QString &root);
// Whether the folder looks like an SDK: it holds the aligner, either where older SDKs
// kept it (tools/) or in a build-tools version folder.
bool isAndroidSdkRoot(const QString &root);
// The SDK's command-line package manager, in the root or else in the root's parent
// folder; empty when neither holds it.
QString sdkManagerProgram(const QString &root);
// The virtual device manager in the root; empty when it is not there.
QString avdManagerProgram(const QString &root);
