// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/control/ThemeChoice.h"
#include "common/QtPrinters.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

// Checks the functions that sort, step through, resolve and list theme names. They work purely on
// the names passed in, so no theme folder or settings file is set up. resolveThemeName yields
// either the installed spelling or an error line, and errorOf turns that into plain text to
// compare. This shared list is unsorted on purpose of the lookups, which must not depend on order,
// and has one name that begins another when case is ignored.
const QStringList Library
    = {QStringLiteral("neon"), QStringLiteral("Default"), QStringLiteral("Ember Ring"),
       QStringLiteral("Neon Rings"), QStringLiteral("Firefly")};

QString errorOf(const std::variant<QString, ThemeNameError> &result)
{
    // get_if gives null when the variant holds a resolved name, so an empty result here means that
    // no error was returned.
    const auto *error = std::get_if<ThemeNameError>(&result);
    return error ? error->line : QString();
}

} // namespace

TEST(ThemeChoice, SortsByNameLetterCaseAside)
{
    // "b" and "B" tie when case is ignored; "B" comes out first although "b" was given first, so
    // the tie does not keep input order.
    EXPECT_EQ(sortedThemeNames({QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a"),
                                QStringLiteral("C")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b"),
                           QStringLiteral("C")}));
}

TEST(ThemeChoice, StepsWrapAtBothEnds)
{
    // The gaps leave room for absent names: B falls between two entries, F after the last and 0
    // before the first. Stepping forward from F thus wraps to A, and back from 0 wraps to E.
    const QStringList sorted = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")};
    const struct {
        const char *current;
        int step;
        const char *expected;
    } cases[] = {
        {"A", 1, "C"},
        {"E", 1, "A"},
        {"A", -1, "E"},
        {"C", -1, "A"},
        // A theme no longer listed (deleted, or a fallback shown): its neighbours.
        {"B", 1, "C"},
        {"B", -1, "A"},
        {"F", 1, "A"},
        {"F", -1, "E"},
        {"0", -1, "E"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(steppedTheme(sorted, QLatin1String(c.current), c.step), QLatin1String(c.expected))
            << c.current << " " << c.step;
    EXPECT_EQ(steppedTheme({QStringLiteral("A")}, QStringLiteral("A"), 1), QStringLiteral("A"));
    // With nothing to step to, the result is an empty name, which callers have to expect.
    EXPECT_TRUE(steppedTheme({}, QStringLiteral("A"), 1).isEmpty());
}

TEST(ThemeChoice, NamesResolveExactlyThenByLetterCase)
{
    EXPECT_EQ(std::get<QString>(resolveThemeName(QStringLiteral("Neon Rings"), Library)),
              QStringLiteral("Neon Rings"));
    EXPECT_EQ(std::get<QString>(resolveThemeName(QStringLiteral("neon rings"), Library)),
              QStringLiteral("Neon Rings"));
    // An exact match wins at once, though "Neon Rings" starts with the same letters.
    EXPECT_EQ(std::get<QString>(resolveThemeName(QStringLiteral("neon"), Library)),
              QStringLiteral("neon"));
    // Two names that differ only in case: the caller must say which.
    const QStringList twins = {QStringLiteral("Neon"), QStringLiteral("neon")};
    EXPECT_FALSE(errorOf(resolveThemeName(QStringLiteral("NEON"), twins)).isEmpty());
}

TEST(ThemeChoice, AnUnknownNameIsOneLineWithCloseNames)
{
    EXPECT_EQ(
        errorOf(resolveThemeName(QStringLiteral("Neon Ringz"), Library)),
        QStringLiteral("no theme named 'Neon Ringz' is installed; close names: Neon Rings, neon"));
    // The beginning of a name is only suggested, not accepted as a short form.
    EXPECT_EQ(errorOf(resolveThemeName(QStringLiteral("Ember"), Library)),
              QStringLiteral("no theme named 'Ember' is installed; close names: Ember Ring"));
    EXPECT_EQ(
        errorOf(resolveThemeName(QStringLiteral("Zebra"), Library)),
        QStringLiteral("no theme named 'Zebra' is installed; sonalume --list-themes lists them"));
}

TEST(ThemeChoice, NamesThatAreNoFolderAreRefused)
{
    // Far longer than the 160 characters allowed for the error line below, so the message cannot
    // quote it whole.
    const QString longName(10240, QLatin1Char('x'));
    for (const QString &name :
         {QStringLiteral("../Default"), QStringLiteral("a/b"), QStringLiteral(".."),
          QStringLiteral(".hidden"), QStringLiteral("tab\there"), QStringLiteral("line\nbreak"),
          longName}) {
        // The name is added to the library first, so the refusal must come from its form and not
        // from its absence.
        const QString line = errorOf(resolveThemeName(name, Library + QStringList{name}));
        EXPECT_TRUE(line.contains(QLatin1String("cannot be a theme name"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
        EXPECT_LT(line.size(), 160);
    }
    EXPECT_EQ(errorOf(resolveThemeName(QString(), Library)),
              QStringLiteral("a theme name is needed"));
}

TEST(ThemeChoice, TheListMarksTheCurrentTheme)
{
    // The marker takes two columns on every line, so names stay aligned; each line, the last
    // included, ends in a line break.
    EXPECT_EQ(themeListText({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("B")),
              QStringLiteral("  A\n* B\n"));
    EXPECT_EQ(themeListText({}, QStringLiteral("B")), QString());
}
