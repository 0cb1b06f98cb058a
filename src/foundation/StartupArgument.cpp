// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/StartupArgument.h"

// Compares case-sensitively and only within the last path component, so "a.SNP" and "/x.snp/file"
// both fail.
bool isThemePackagePath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot > slash && QStringView(path).mid(dot) == QLatin1String(".snp");
}
