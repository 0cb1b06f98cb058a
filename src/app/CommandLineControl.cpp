// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLineControl.h"

#include "core/control/ThemeChoice.h"
#include "core/themes/BundledThemes.h"
#include "core/themes/ThemeLibrary.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "platform/PlatformServices.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Long enough for a program that saves nothing on the way out.
constexpr int QuitWaitMs = 10000;

// Gives 1, the failing exit status, so callers can print and leave in one statement; in
// prepareStartForCommand that 1 becomes a filled optional, which stops the start.
int failWith(const QString &line)
{
    // The temporary byte array lives until the end of this statement, so the pointer stays valid
    // for fputs; don't keep it in a variable.
    std::fputs((QStringLiteral("sonalume: ") + line + QLatin1Char('\n')).toLocal8Bit().constData(),
               stderr);
    return 1;
}

} // namespace

int printThemeList(int argc, char *argv[])
{
    // A core application is enough here and, unlike QApplication, connects to no display.
    const QCoreApplication application(argc, argv);
    loadStartupSettings();
    const Settings &settings = Settings::instance();
    const QString text = themeListText(
        sortedThemeNames(listThemes(applicationFolders().themesFolder)), settings.themeName());
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
}

int handOverControlCommand(SingleInstance &instance, const ControlCommand &command)
{
    const QString option = optionForControlVerb(command.verb);
    // Failures are told apart in order: no reply text at all, a reply that cannot be read, then a
    // reply that carries its own error.
    const std::optional<QString> replyText = instance.request(controlHandOverText(command));
    if (!replyText)
        return failWith(QStringLiteral("Sonalume is not running (or not yet answering), so %1 "
                                       "was not carried out")
                            .arg(option));
    const std::optional<ControlReply> reply = readControlReply(*replyText);
    if (!reply)
        return failWith(QStringLiteral("the running Sonalume is older and does not know %1; "
                                       "restart it to use it")
                            .arg(option));
    if (!reply->done)
        return failWith(reply->error);
    // For Quit a done reply is not yet the end: this waits up to 10000 ms to claim the instance
    // itself, and reports 10000 / 1000 = 10 s if it cannot. Other verbs skip the claim, as &&
    // stops at the first test.
    if (command.verb == ControlVerb::Quit && !instance.claimWithin(QuitWaitMs))
        return failWith(QStringLiteral("Sonalume was told to end but still runs after %1 s")
                            .arg(QuitWaitMs / 1000));
    return 0;
}

int handOverWithoutDisplay(int argc, char *argv[], const ControlCommand &command)
{
    const QCoreApplication application(argc, argv);
    const PlatformServices platform = createSystemPlatformServices();
    // A refused claim means another program holds the instance, so the same object then carries
    // the command to it. A claim that succeeds means nobody is there to receive it, and every verb
    // fails below.
    if (!platform.instance->claim())
        return handOverControlCommand(*platform.instance, command);
    // The same two verbs that prepareStartForCommand lets start the program; keep both in step, or
    // the message names the wrong cause.
    const bool wouldStart
        = command.verb == ControlVerb::Show || command.verb == ControlVerb::SetTheme;
    return failWith(wouldStart
                        ? QStringLiteral("Sonalume is not running, and it cannot start "
                                         "without a graphical display")
                        : QStringLiteral("Sonalume is not running, so %1 was not carried out")
                              .arg(optionForControlVerb(command.verb)));
}

std::optional<int> prepareStartForCommand(const ControlCommand &command, Settings &settings)
{
    if (command.verb == ControlVerb::Show) {
        // The hidden state outlives a restart, so it is cleared here or the spectrum could start
        // hidden despite the command.
        settings.set(Setting::SpectrumHidden, false);
        return std::nullopt;
    }
    if (command.verb == ControlVerb::SetTheme) {
        // As on any first start: a new user's library gets the shipped themes.
        installBundledThemes(applicationFolders().resFolder + QStringLiteral("Themes"),
                             applicationFolders().themesFolder);
        // Listed only after the install, so a shipped theme can already be named on a first start.
        const auto resolved
            = resolveThemeName(command.themeName, listThemes(applicationFolders().themesFolder));
        if (const auto *error = std::get_if<ThemeNameError>(&resolved))
            return failWith(error->line);
        // std::get throws if the error is held, so the return above must come first.
        settings.set(Setting::ThemeName, std::get<QString>(resolved));
        return std::nullopt;
    }
    return failWith(QStringLiteral("Sonalume is not running, so %1 was not carried out")
                        .arg(optionForControlVerb(command.verb)));
}
