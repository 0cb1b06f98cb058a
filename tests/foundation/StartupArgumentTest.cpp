// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/StartupArgument.h"

#include <gtest/gtest.h>

// Runs a table of paths through isThemePackagePath and expects true only for a lower-case .snp at
// the very end, so Neon.SNP, Neon.snp.zip, a bare snp and a file below u.snp/ are refused.
TEST(StartupArgument, PackageExtensionMatchesExactly)
{
    struct Case {
        const char *path;
        bool package;
    };
    const Case cases[] = {
        {"/home/u/Neon.snp", true},  {"Neon.snp", true},
        {"/a.b/c.snp", true},        {"/home/u/Neon.SNP", false},
        {"/home/u/Neon.Snp", false}, {"/home/u/Neon.snp.zip", false},
        {"/home/u/snp", false},      {"/home/u.snp/theme", false},
        {"needrestart", false},      {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isThemePackagePath(QString::fromUtf8(c.path)), c.package) << c.path;
}
