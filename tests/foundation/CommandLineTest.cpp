// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/CommandLine.h"
#include "foundation/StartupArgument.h"

#include <gtest/gtest.h>

namespace {

// Puts the program's name first, as in a real argument list, so what a test passes begins at index
// 1.
QStringList programArguments(std::initializer_list<const char *> arguments)
{
    QStringList list{QStringLiteral("sonalume")};
    for (const char *a : arguments)
        list.append(QString::fromUtf8(a));
    return list;
}

// No value means that the command line is not answered here and the caller goes on, either
// starting up or carrying out a command. A value holds the exit status and the text for each
// output.
std::optional<CommandLineAnswer> Answer(std::initializer_list<const char *> arguments)
{
    return answerCommandLine(programArguments(arguments));
}

} // namespace

// Everything the start-up gives a meaning, hands on or leaves to Qt starts the program.
TEST(CommandLine, StartsForEverythingButItsOwnOptions)
{
    // A leading dash alone does not make an unknown option: "-odd name.snp" is a package,
    // "-platform" belongs to Qt, and a single "-" passes too.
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
        // The streamed message is evaluated only when the expectation fails, which is when there
        // is an exitStatus to read. The size is checked because the first row has no first
        // argument.
        const auto answer = Answer(arguments);
        EXPECT_FALSE(answer.has_value())
            << (arguments.size() ? *arguments.begin() : "(none)") << " → " << answer->exitStatus;
    }
}

TEST(CommandLine, HelpAndVersionPrintToStandardOutput)
{
    for (const char *option : {"--help", "-h"}) {
        const auto help = Answer({option});
        // Ends the test early, because the following lines dereference the optional.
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
    EXPECT_EQ(version->standardOutput, QStringLiteral("Sonalume " SONALUME_VERSION_TEXT "\n"));
}

TEST(CommandLine, UnknownOptionIsOneLineAndTheUsage)
{
    // Near misses of accepted options: a value on one that takes none, and a longer name that
    // merely begins like Qt's "-platform". Matching by prefix would let the last one through.
    for (const char *option : {"--hlep", "-x", "--version=2", "--platformx"}) {
        const auto answer = Answer({option});
        ASSERT_TRUE(answer.has_value()) << option;
        EXPECT_EQ(answer->exitStatus, 2);
        EXPECT_TRUE(answer->standardOutput.isEmpty());
        const QStringList lines = answer->standardError.split(QLatin1Char('\n'));
        // value() gives an empty string for a missing line, so a short output fails the comparison
        // without an index out of range.
        EXPECT_EQ(lines.value(0),
                  QStringLiteral("sonalume: unknown option '%1'").arg(QString::fromUtf8(option)));
        EXPECT_TRUE(lines.value(1).startsWith(QLatin1String("Usage: sonalume")))
            << lines.value(1).toStdString();
    }
}

namespace {

// Same arguments as Answer(), but asks for the command they form; no value means they are not a
// whole command.
std::optional<ControlCommand> Command(std::initializer_list<const char *> arguments)
{
    return controlCommandIn(programArguments(arguments));
}

} // namespace

// A whole command is left to main, which hands it over or answers it.
TEST(CommandLine, CommandsAreReadWhole)
{
    // The name may follow as its own argument or after an equals sign. The argument after
    // "--theme" is taken as the name even if it looks like an option, so "--theme --hide" asks for
    // a theme called "--hide". An option for Qt may follow a command, as with "--quit".
    const struct {
        std::initializer_list<const char *> arguments;
        ControlCommand command;
    } cases[] = {
        {{"--show"}, {ControlVerb::Show, {}}},
        {{"--hide"}, {ControlVerb::Hide, {}}},
        {{"--toggle"}, {ControlVerb::Toggle, {}}},
        {{"--theme", "Neon Rings"}, {ControlVerb::SetTheme, QStringLiteral("Neon Rings")}},
        {{"--theme=Neon Rings"}, {ControlVerb::SetTheme, QStringLiteral("Neon Rings")}},
        {{"--theme", "--hide"}, {ControlVerb::SetTheme, QStringLiteral("--hide")}},
        {{"--next-theme"}, {ControlVerb::NextTheme, {}}},
        {{"--previous-theme"}, {ControlVerb::PreviousTheme, {}}},
        {{"--settings"}, {ControlVerb::ShowSettings, {}}},
        {{"--edit-theme"}, {ControlVerb::EditTheme, {}}},
        {{"--quit", "-style=Fusion"}, {ControlVerb::Quit, {}}},
    };
    for (const auto &c : cases) {
        const char *first = *c.arguments.begin();
        // The two functions have to agree: for a whole command the first leaves the matter open
        // and the second names the command.
        EXPECT_FALSE(Answer(c.arguments).has_value()) << first;
        EXPECT_EQ(Command(c.arguments), c.command) << first;
    }
    EXPECT_FALSE(Command({"/home/u/Neon.snp"}).has_value());
    EXPECT_FALSE(Command({"needrestart"}).has_value());
    EXPECT_FALSE(Command({"-hide"}).has_value());
    EXPECT_FALSE(Answer({"--list-themes"}).has_value());
}

TEST(CommandLine, IncompleteCommandsAreUsageErrors)
{
    // An empty name counts as a missing one in both spellings. "--theme Neon Rings" without quotes
    // arrives as two arguments, so the message points at 'Rings'.
    const struct {
        std::initializer_list<const char *> arguments;
        const char *line;
    } cases[] = {
        {{"--theme"}, "sonalume: --theme needs a theme name"},
        {{"--theme", ""}, "sonalume: --theme needs a theme name"},
        {{"--theme="}, "sonalume: --theme needs a theme name"},
        {{"--hide=now"}, "sonalume: --hide takes no value"},
        {{"--theme", "Neon", "Rings"}, "sonalume: unexpected argument 'Rings' after --theme"},
        {{"--toggle", "x.snp"}, "sonalume: unexpected argument 'x.snp' after --toggle"},
        {{"--list-themes", "all"}, "sonalume: --list-themes takes no argument"},
    };
    for (const auto &c : cases) {
        const auto answer = Answer(c.arguments);
        ASSERT_TRUE(answer.has_value()) << c.line;
        EXPECT_EQ(answer->exitStatus, 2);
        // section() with 0, 0 cuts out the first line; the rest of the output is not compared
        // here.
        EXPECT_EQ(answer->standardError.section(QLatin1Char('\n'), 0, 0),
                  QString::fromUtf8(c.line));
        // A faulty command must not be read as a command either, or it could be handed to a
        // running program in spite of its error.
        EXPECT_FALSE(Command(c.arguments).has_value()) << c.line;
    }
}

TEST(CommandLine, HelpListsEveryCommand)
{
    // The last expectation below includes a line break and its indentation, so wrapping that part
    // of the help differently breaks this test.
    const QString help = Answer({"--help"})->standardOutput;
    for (const char *option :
         {"--show", "--hide", "--toggle", "--theme NAME", "--next-theme", "--previous-theme",
          "--settings", "--edit-theme", "--quit", "--list-themes", "org.sonalume.Sonalume1"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    // Which ones start the program instead of failing.
    EXPECT_TRUE(help.contains(QLatin1String("starts\n                   Sonalume when none runs")));
}

// A running program of an older version hands every text to the package
// import when it ends in ".snp", and ignores any other.
TEST(ControlHandOver, AnOlderProgramIgnoresEveryCommand)
{
    // A name that ends in ".snp" is the dangerous one, as the text must not end that way. The
    // others check that a line break and an empty name come back unchanged.
    for (const QString &name : {QStringLiteral("x.snp"), QStringLiteral("/tmp/a.snp"),
                                QStringLiteral("two\nlines.snp"), QString()}) {
        const QString text = controlHandOverText({ControlVerb::SetTheme, name});
        EXPECT_FALSE(isThemePackagePath(text)) << name.toStdString();
        EXPECT_EQ(readControlHandOver(text), (ControlCommand{ControlVerb::SetTheme, name}));
    }
    EXPECT_EQ(readControlHandOver(controlHandOverText({ControlVerb::Quit, {}})),
              (ControlCommand{ControlVerb::Quit, {}}));
}

TEST(ControlHandOver, OnlyWholeCommandsAreRead)
{
    // Each text falls short in its own way: no prefix, nothing after it, a text that stops early,
    // an unknown verb, an argument for a verb that takes none, and a name without the closing line
    // end.
    const QString prefix = QStringLiteral("sonalume-command/1\n");
    for (const QString &text :
         {QStringLiteral("/home/u/Neon.snp"), QStringLiteral("--hide"), QString(), prefix,
          prefix + QStringLiteral("hide\n"), prefix + QStringLiteral("explode\n\n"),
          prefix + QStringLiteral("hide\nextra\n"), prefix + QStringLiteral("theme\nNeon")})
        EXPECT_FALSE(readControlHandOver(text).has_value()) << text.toStdString();
}

TEST(ControlHandOver, RepliesTellDoneFailedAndUnheard)
{
    // A failure carries its explanation across, so the round trip has to return both the flag and
    // the text.
    const ControlReply failed{false, QStringLiteral("no theme named 'x' is installed")};
    EXPECT_EQ(readControlReply(controlReplyText({true, {}})), (ControlReply{true, {}}));
    EXPECT_EQ(readControlReply(controlReplyText(failed)), failed);
    // An older program answers with nothing.
    EXPECT_FALSE(readControlReply(QString()).has_value());
    // A text that is not in the reply format counts as no reply, even if it sounds like success.
    EXPECT_FALSE(readControlReply(QStringLiteral("ok")).has_value());
}
