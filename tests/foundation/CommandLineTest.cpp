// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks which command lines are answered on the spot and which start the program. Answer puts the
// program name in front of the given arguments, as in a real argument list, and passes the list to
// answerCommandLine. An empty optional means that the program starts; otherwise the answer carries
// an exit status and the text for each output stream.
std::optional<CommandLineAnswer> Answer(std::initializer_list<const char *> arguments)
{
    QStringList list{QStringLiteral("sonalume")};
    for (const char *a : arguments)
        list.append(QString::fromUtf8(a));
    return answerCommandLine(list);
}

} // namespace

// Everything the start-up gives a meaning, hands on or leaves to Qt starts the program.
TEST(CommandLine, StartsForEverythingButItsOwnOptions)
{
    const std::initializer_list<const char *> starts[] = {
        {},
        {"/home/u/Neon.snp"},
        {"-odd name.snp"},
        {"needrestart"},
        {"not a package"},
        {"-"},
        {"-platform", "offscreen"},
        {"--style=Fusion"},
        {"/home/u/Neon.snp", "--help"}, // only the first argument counts
    };
    for (const auto &arguments : starts) {
        // The streamed message is evaluated just when the expectation fails, so answer->exitStatus
        // is not touched while the optional is empty as it should be.
        const auto answer = Answer(arguments);
        EXPECT_FALSE(answer.has_value())
            << (arguments.size() ? *arguments.begin() : "(none)") << " → " << answer->exitStatus;
    }
}

TEST(CommandLine, HelpAndVersionPrintToStandardOutput)
{
    for (const char *option : {"--help", "-h"}) {
        const auto help = Answer({option});
        // ASSERT leaves the test here, so the lines below do not dereference an empty optional.
        ASSERT_TRUE(help.has_value()) << option;
        EXPECT_EQ(help->exitStatus, 0);
        EXPECT_TRUE(help->standardError.isEmpty());
        EXPECT_TRUE(
            help->standardOutput.startsWith(QLatin1String("Usage: sonalume [PACKAGE.snp]\n")));
        for (const char *part : {"PACKAGE.snp", "--version", "~/Documents/Sonalume/", "AppData/",
                                 "/usr/lib/sonalume/", "$XDG_RUNTIME_DIR"})
            EXPECT_TRUE(help->standardOutput.contains(QLatin1String(part))) << part;
    }
    const auto version = Answer({"--version"});
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->exitStatus, 0);
    // The macro must be a string literal, since it is joined with its neighbours at compile time.
    EXPECT_EQ(version->standardOutput, QStringLiteral("Sonalume " SONALUME_VERSION_TEXT "\n"));
}

TEST(CommandLine, UnknownOptionIsOneLineAndTheUsage)
{
    // Near misses of known options: "--version=2" and "--platformx" begin like accepted ones, yet
    // must not pass as them.
    for (const char *option : {"--hlep", "-x", "--version=2", "--platformx"}) {
        const auto answer = Answer({option});
        ASSERT_TRUE(answer.has_value()) << option;
        EXPECT_EQ(answer->exitStatus, 2);
        EXPECT_TRUE(answer->standardOutput.isEmpty());
        const QStringList lines = answer->standardError.split(QLatin1Char('\n'));
        // value() gives an empty string for a line that is not there, so output that is too short
        // fails the comparison instead of stopping the run.
        EXPECT_EQ(lines.value(0),
                  QStringLiteral("sonalume: unknown option '%1'").arg(QString::fromUtf8(option)));
        EXPECT_TRUE(lines.value(1).startsWith(QLatin1String("Usage: sonalume")))
            << lines.value(1).toStdString();
    }
}
