#pragma once

#include <QString>

// Zips a work folder into a package: entry names relative to the folder with "/",
// everything under assets/ and resources.arsc stored, all else deflated. Names are sorted
// and times fixed, so the same folder always gives the same bytes. Throws TError.
void zipFolder(const QString &folder, const QString &packageFile);
