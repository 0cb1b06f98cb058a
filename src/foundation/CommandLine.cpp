// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/CommandLine.h"

#include "foundation/ControlCommand.h"
#include "foundation/StartupArgument.h"

#include <cstdio>

namespace {

// Turns the program's arguments into either a finished answer, with texts and an exit status, or
// nothing, which lets the caller carry on. The argument after the program name decides: help,
// version and the theme list are matched first, then the control commands, and what is left is
// either passed on or refused as an unknown option. parseCommand() serves both answerCommandLine()
// and controlCommandIn(), so the two agree on which commands are whole. Only the overload that
// takes argc and argv prints; the others just return values.
const QString Usage
    = QStringLiteral("Usage: sonalume [PACKAGE.snp]\n"
                     "       sonalume --show | --hide | --toggle | --theme NAME | --next-theme\n"
                     "       sonalume --previous-theme | --settings | --edit-theme | --quit\n"
                     "       sonalume --list-themes | --help | --version\n");

// Printed by --help alone, after Usage and an empty line, so the synopsis is not repeated here.
// Errors show Usage without this text.
const QString Help = QStringLiteral(
    "Sonalume shows a live spectrum of whatever the computer plays as a transparent,\n"
    "click-through overlay. It lives in the system tray; everything else is reached\n"
    "from the tray icon's menu. Only one Sonalume runs per user.\n"
    "\n"
    "  PACKAGE.snp   a theme package: installed into your themes and shown, or handed\n"
    "                to the Sonalume that already runs\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
    "  --list-themes print the installed themes, the current one marked with '*';\n"
    "                needs no running Sonalume\n"
    "\n"
    "Commands to the running Sonalume (for scripts and key bindings). Each exits 0\n"
    "once done, or 1 with one line on standard error; handing one over needs no\n"
    "display:\n"
    "  --show           show the spectrum (as the tray menu's Show Spectrum); starts\n"
    "                   Sonalume when none runs\n"
    "  --hide           hide the spectrum; it stays hidden, also after a restart\n"
    "  --toggle         hide the spectrum when shown, show it when hidden\n"
    "  --theme NAME     switch to the installed theme NAME; starts Sonalume with it\n"
    "                   when none runs\n"
    "  --next-theme, --previous-theme\n"
    "                   switch to the next or previous theme in name order\n"
    "  --settings       open the settings window\n"
    "  --edit-theme     open the theme designer\n"
    "  --quit           end Sonalume; returns once it has ended\n"
    "The same commands are methods of org.sonalume.Sonalume1 on the session bus.\n"
    "\n"
    "Files:\n"
    "  ~/Documents/Sonalume/\n"
    "      your settings (Settings.ini), themes and theme packages; in the XDG\n"
    "      documents folder, or the temporary folder when there is none\n"
    "  AppData/ beside the program\n"
    "      portable mode: when this folder exists, your data lives there instead\n"
    "  Res/ and Lang/ beside the program (installed: /usr/lib/sonalume/)\n"
    "      the shipped themes and the language files\n"
    "  $XDG_RUNTIME_DIR/\n"
    "      the single-instance lock and the hand-over socket\n"
    "\n"
    "See sonalume(1) for more.\n");

// Qt's own options, which QApplication takes out of the arguments itself;
// Qt accepts them with one dash or two.
bool isQtOption(const QString &argument)
{
    // Listed without dashes or values, because the argument is stripped of both before the lookup.
    // Built once, on the first call.
    static const QStringList options = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("display"),
        QStringLiteral("geometry"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),
        QStringLiteral("name"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
        QStringLiteral("session"),
        QStringLiteral("reverse"),
        QStringLiteral("widgetcount"),
        QStringLiteral("nograb"),
        QStringLiteral("dograb"),
        QStringLiteral("sync"),
        QStringLiteral("visual"),
    };
    // "--platform=xcb" and "-platform=xcb" both come down to "platform".
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    return options.contains(name);
}

// Takes the bare reason and adds the program name, the line end and Usage. Status 2 keeps a
// wrongly typed command line apart from the 1 that the help text promises for a command that
// failed.
CommandLineAnswer usageError(const QString &line)
{
    return CommandLineAnswer{2, QString(),
                             QStringLiteral("sonalume: ") + line + QLatin1Char('\n') + Usage};
}

// A command's theme name: the next argument, or the text after "=".
std::optional<QString> themeNameArgument(const QStringList &arguments, qsizetype &next)
{
    // Needs at least two arguments; parseCommand() has checked that before it calls.
    const QString &first = arguments.at(1);
    const qsizetype equals = first.indexOf(QLatin1Char('='));
    // Only the first '=' separates, so "--theme=a=b" names the theme "a=b". "--theme=" gives an
    // empty name rather than none, and the caller refuses both.
    if (equals >= 0)
        return first.mid(equals + 1);
    if (arguments.size() <= next)
        return std::nullopt;
    // Moves next past the name, from 2 to 3, so that the caller's check for leftover arguments
    // does not trip over it. The "=" form leaves next alone, as the name took no argument of its
    // own.
    return arguments.at(next++);
}

// The command and where the arguments after it begin; an error when the
// command is incomplete.
struct ParsedCommand {
    // At most one of the two fields is set. Both empty means that the first argument is no command
    // at all, which is not an error here.
    std::optional<ControlCommand> command;
    std::optional<CommandLineAnswer> error;
};

ParsedCommand parseCommand(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return {};
    const QString &first = arguments.at(1);
    // The verb is looked up without its value: "--theme=Night" is searched as "--theme".
    const std::optional<ControlVerb> verb
        = controlVerbForOption(first.section(QLatin1Char('='), 0, 0));
    if (!verb)
        return {};
    ControlCommand command{*verb, {}};
    qsizetype next = 2;
    if (*verb == ControlVerb::SetTheme) {
        const std::optional<QString> name = themeNameArgument(arguments, next);
        if (!name || name->isEmpty())
            return {std::nullopt, usageError(QStringLiteral("--theme needs a theme name"))};
        command.themeName = *name;
    } else if (first.contains(QLatin1Char('='))) {
        // Without this "--hide=1" would pass as "--hide", since the lookup above cut the value
        // off.
        return {std::nullopt,
                usageError(QStringLiteral("%1 takes no value").arg(optionForControlVerb(*verb)))};
    }
    // A name in two words without quotes would otherwise switch to the first word.
    for (; next < arguments.size(); ++next)
        if (!isQtOption(arguments.at(next)))
            return {std::nullopt,
                    usageError(QStringLiteral("unexpected argument '%1' after %2")
                                   .arg(arguments.at(next), optionForControlVerb(*verb)))};
    return {command, std::nullopt};
}

} // namespace

std::optional<ControlCommand> controlCommandIn(const QStringList &arguments)
{
    // Drops the error, so an incomplete command looks the same as none; answerCommandLine() is the
    // one that reports it.
    return parseCommand(arguments).command;
}

bool asksForThemeList(const QStringList &arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("--list-themes");
}

std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &first = arguments.at(1);
    // Comes before the commands are parsed, so whatever follows --help is ignored and cannot turn
    // into an error.
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return CommandLineAnswer{0, Usage + QLatin1Char('\n') + Help, QString()};
    if (first == QLatin1String("--version"))
        return CommandLineAnswer{0,
                                 QStringLiteral("Sonalume ") + QStringLiteral(SONALUME_VERSION_TEXT)
                                     + QLatin1Char('\n'),
                                 QString()};
    if (asksForThemeList(arguments)) {
        if (arguments.size() > 2 && !isQtOption(arguments.at(2)))
            return usageError(QStringLiteral("--list-themes takes no argument"));
        return std::nullopt;
    }
    const ParsedCommand parsed = parseCommand(arguments);
    // Must be tested before the fall-through below: a command with an error has no command set,
    // and "--theme" without a name would otherwise be reported as an unknown option.
    if (parsed.error)
        return parsed.error;
    if (parsed.command)
        return std::nullopt;
    // A package whose name begins with a dash is still a package.
    if (!first.startsWith(QLatin1Char('-')) || first == QLatin1String("-")
        || isThemePackagePath(first) || isQtOption(first))
        return std::nullopt;
    return CommandLineAnswer{2, QString(),
                             QStringLiteral("sonalume: unknown option '%1'\n").arg(first) + Usage};
}

QStringList commandLineArguments(int argc, char *argv[])
{
    QStringList arguments;
    // Keeps the program name at index 0, since the parsing above reads the user's first argument
    // at index 1.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    const std::optional<CommandLineAnswer> answer
        = answerCommandLine(commandLineArguments(argc, argv));
    if (!answer)
        return std::nullopt;
    // Both streams are written without a test, because an empty text prints nothing. The texts go
    // back to the local encoding that the arguments were read in.
    std::fputs(answer->standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(answer->standardError.toLocal8Bit().constData(), stderr);
    return answer->exitStatus;
}
