// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/CommandLine.h"

#include "foundation/StartupArgument.h"

#include <cstdio>

namespace {

// Answers the options that need no running program and decides whether the start-up goes on. The
// overload that takes argc and argv decodes the arguments, passes them to the overload that takes
// a list, prints the resulting answer and returns its exit status. The list overload prints
// nothing and touches no shared state, so its decision can be examined by itself. An empty
// optional from either one means that the program starts.
const QString Usage = QStringLiteral("Usage: sonalume [PACKAGE.snp]\n"
                                     "       sonalume --help | --version\n");

// Printed after Usage and an empty line. The options and paths are fixed text, so a change to them
// elsewhere has to be repeated here.
const QString Help = QStringLiteral(
    "Sonalume shows a live spectrum of whatever the computer plays as a transparent,\n"
    "click-through overlay. It lives in the system tray; everything else is reached\n"
    "from the tray icon's menu. Only one Sonalume runs per user.\n"
    "\n"
    "  PACKAGE.snp   a theme package: installed into your themes and shown, or handed\n"
    "                to the Sonalume that already runs\n"
    "  -h, --help    print this help and exit\n"
    "  --version     print the version and exit\n"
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
    // Names stand here without dashes or values, and the match is case-sensitive: "--Style" is not
    // taken for "style".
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
    // The argument must begin with a dash, which the caller has checked by then. "--platform=xcb"
    // loses two characters and "-platform" one; the cut at "=" below then leaves "platform" for
    // both.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.section(QLatin1Char('='), 0, 0);
    return options.contains(name);
}

} // namespace

std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments)
{
    // With the program name alone, or an empty list, there is no argument to judge, and at(1)
    // below needs two entries.
    if (arguments.size() < 2)
        return std::nullopt;
    // Only the first argument decides: "--help" after a package path is not answered here.
    const QString &first = arguments.at(1);
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return CommandLineAnswer{0, Usage + QLatin1Char('\n') + Help, QString()};
    if (first == QLatin1String("--version"))
        return CommandLineAnswer{0,
                                 QStringLiteral("Sonalume ") + QStringLiteral(SONALUME_VERSION_TEXT)
                                     + QLatin1Char('\n'),
                                 QString()};
    // A package whose name begins with a dash is still a package.
    if (!first.startsWith(QLatin1Char('-')) || first == QLatin1String("-")
        || isThemePackagePath(first) || isQtOption(first))
        return std::nullopt;
    // What arrives here begins with a dash and matched nothing above, such as "--hlep". Status 2
    // and the error stream set it apart from a requested help text, which ends with 0 on standard
    // output.
    return CommandLineAnswer{2, QString(),
                             QStringLiteral("sonalume: unknown option '%1'\n").arg(first) + Usage};
}

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    // Decoded with the locale's encoding, the same one the answer is encoded with below.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const std::optional<CommandLineAnswer> answer = answerCommandLine(arguments);
    if (!answer)
        return std::nullopt;
    // An answer fills one of its two texts and leaves the other empty, so one of these calls
    // writes nothing.
    std::fputs(answer->standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(answer->standardError.toLocal8Bit().constData(), stderr);
    return answer->exitStatus;
}
