// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/VersionNumber.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <ostream>

// Pins down how version text is read, compared and padded. versionNumber reduces text to the three
// numbers of a DottedVersion, and the comparisons work on that value, so a fourth part in the text
// has no influence on them. fourPartVersion and getFileVersionText give text with four parts
// instead. PrintTo lets GoogleTest show a DottedVersion as "1.2.3" in a failure message; it stands
// outside the unnamed namespace so that lookup by argument type finds it.
void PrintTo(const DottedVersion &v, std::ostream *os)
{
    *os << v.components[0] << '.' << v.components[1] << '.' << v.components[2];
}

namespace {

TEST(VersionNumber, ReadsTheFirstThreeComponents)
{
    struct Case {
        const char *text;
        DottedVersion expected;
    };
    // A component that cannot be read ends the reading, and the places not reached stay 0: "1.x.3"
    // gives 1.0.0, not 1.0.3. A blank after the digits counts as unreadable, and so does a number
    // too large for an int.
    const Case cases[] = {
        {"1.2.3.4", {{1, 2, 3}}},
        {"1.0.0.0", {{1, 0, 0}}},
        {"2.0", {{2, 0, 0}}},
        {"1.10.2", {{1, 10, 2}}},
        {"3", {}}, // one component is no version
        {"", {}},
        {" 1.\r\n 2", {{1, 2, 0}}}, // blanks and line breaks lead components
        {"1..2", {{1, 2, 0}}},      // empty components drop out
        {"1.x.3", {{1, 0, 0}}},     // reading stops at the first non-number
        {"x.1.2", {}},
        {"1.-2.3", {{1, 0, 0}}},
        {"1.+2.3", {{1, 0, 0}}},
        {"1.2 .3", {{1, 0, 0}}},
        {"1.99999999999.3", {{1, 0, 0}}},
    };
    for (const Case &c : cases)
        EXPECT_TRUE(versionNumber(QString::fromLatin1(c.text)) == c.expected) << c.text;
}

TEST(VersionNumber, ComparesComponentByComponent)
{
    const auto v = [](const char *text) { return versionNumber(QString::fromLatin1(text)); };
    EXPECT_LT(v("1.10.0"), v("2.0.0"));
    EXPECT_LT(v("1.9.0"), v("1.10.0"));
    EXPECT_LT(v("1.2.3"), v("1.2.4"));
    // Both texts read as 1.2.3, because the fourth part is dropped.
    EXPECT_EQ(v("1.2.3.4"), v("1.2.3.9"));
    EXPECT_EQ(v("2.0"), v("2.0.0.0"));
    // Text without a version reads as 0.0.0 and so sorts below 0.0.1.
    EXPECT_LT(v("junk"), v("0.0.1"));
}

TEST(FileVersion, OnlyTheRunningProgramCarriesTheBuiltVersion)
{
    const QString own = getFileVersionText(QCoreApplication::applicationFilePath());
    // Three dots mean four parts.
    EXPECT_EQ(own.count(QLatin1Char('.')), 3);
    // A build of 1.0.0 or below would never report a newer version.
    EXPECT_GT(versionNumber(own), versionNumber(QStringLiteral("1.0.0.0")));
    EXPECT_EQ(getFileVersionText(QStringLiteral("/bin/sh")), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(getFileVersionText(QString()), QStringLiteral("1.0.0.0"));

    struct Case {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {{"1.1", "1.1.0.0"},
                          {"2.3.4.5", "2.3.4.5"},
                          {"", "1.0.0.0"},
                          {"1.2.3.4.5", "1.0.0.0"},
                          {"1.a", "1.0.0.0"}};
    for (const Case &c : cases)
        EXPECT_EQ(fourPartVersion(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected))
            << c.text;
}

} // namespace
