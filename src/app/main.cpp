// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLineControl.h"
#include "app/TrayController.h"
#include "core/themes/BundledThemes.h"
#include "core/themes/ThemePackage.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/CommandLine.h"
#include "foundation/Product.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/StartupArgument.h"
#include "foundation/Translation.h"
#include "platform/PlatformServices.h"
#include "ui/themes/PackageInstall.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/ProgramLook.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

// Qt aborts without a display; say what is wrong in one line instead.
bool displayAvailable()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void preferXWayland()
{
    // The program's windows run on X11 wherever an X display exists, also
    // when the session asks Qt for Wayland: a menu at the pointer from a tray
    // click, window stacking and an overlay that is never managed all need
    // what only X11 grants. The overlay itself becomes a Wayland layer surface
    // of its own where the compositor offers one.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (asked.isEmpty() || asked.startsWith("wayland"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = answerCommandLine(argc, argv))
        return *answered;
    const QStringList rawArguments = commandLineArguments(argc, argv);
    if (asksForThemeList(rawArguments))
        return printThemeList(argc, argv);
    // Read before Qt takes its own options out of the arguments.
    const std::optional<ControlCommand> command = controlCommandIn(rawArguments);
    if (!displayAvailable()) {
        if (command)
            return handOverWithoutDisplay(argc, argv, *command);
        std::fprintf(
            stderr,
            "sonalume: no graphical display found (DISPLAY and WAYLAND_DISPLAY are unset)\n");
        return 1;
    }
    preferXWayland();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(ProductDisplayName);
    QApplication::setApplicationDisplayName(ProductDisplayName);
    QApplication::setApplicationVersion(QStringLiteral(SONALUME_VERSION_TEXT));
    applyProgramLook(app);

    loadStartupSettings();
    // The one set of settings, handed from here to whatever needs it.
    Settings &settings = Settings::instance();
    followLanguageInQtDialogs(settings);
    const QStringList arguments = QCoreApplication::arguments();
    const QString argument = arguments.size() > 1 ? arguments.at(1) : QString();

    // Chosen before anything else and kept to the end: the claim on the
    // instance lasts as long as the program.
    PlatformServices platform = createSystemPlatformServices();
    if (!platform.instance->claim()) {
        if (command)
            return handOverControlCommand(*platform.instance, *command);
        if (isThemePackagePath(argument)) {
            // Told here, by the start that was asked: the running program
            // could only say "could not be unpacked", and this start would end well.
            const PackageFileProblem problem = packageFileProblem(argument);
            if (problem != PackageFileProblem::None) {
                const QString message = packageFileProblemMessage(problem, argument);
                std::fprintf(
                    stderr, "sonalume: %s\n",
                    qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
                showMessageBox(message, mbError);
                return 1;
            }
        }
        if (argument != NeedRestartArgument) {
            // Also no argument: a running program without a tray answers by
            // showing its window, which then says enough.
            // A path as the running program reads it: its working folder is not ours.
            const bool answered = platform.instance->handOver(
                isThemePackagePath(argument) ? QFileInfo(argument).absoluteFilePath() : argument);
            if (argument.isEmpty() && !(answered && !QSystemTrayIcon::isSystemTrayAvailable()))
                showNotice(formatPercentS(translate(QStringLiteral("%s is running")),
                                          translate(ProductDisplayName)));
            return 0;
        }
        // The successor of a restart: the old instance is on its way out.
        platform.instance->claimWithin(10000);
    } else if (command) {
        if (const std::optional<int> refused = prepareStartForCommand(*command, settings))
            return *refused;
    }
    // Watched from here on, while start-up may still wait in a notice's own
    // loop: a logout then must end the program cleanly too. (A second start
    // that only hands over holds nothing, and the default action suits it.)
    platform.termination->watch();
    QPointer<TrayController> running;
    bool terminationRequested = false;
    QObject::connect(platform.termination.get(), &TerminationRequests::terminationRequested, [&] {
        terminationRequested = true;
        if (running) {
            running->close();
            running->quit();
        } else {
            QCoreApplication::exit(0); // ends the waiting notice's loop
        }
    });

    // A package opened while the program was not running: its theme is the
    // one the overlay starts with.
    QString installedTheme;
    if (isThemePackagePath(argument)) {
        // The shipped themes first, as on any first start: a library that
        // began with the package would otherwise never receive them.
        installBundledThemes(applicationFolders().resFolder + QStringLiteral("Themes"),
                             applicationFolders().themesFolder);
        installedTheme = installThemePackage(argument, settings);
    }

    TrayController mainWindow(platform, settings);
    running = &mainWindow;
    if (!installedTheme.isEmpty())
        mainWindow.confirmThemeInstalled(installedTheme);
    // A request that came while start-up waited: the main loop would reset it.
    if (terminationRequested)
        return 0;
    return app.exec();
}
