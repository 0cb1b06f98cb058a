// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayController.h"

#include "core/art/BuiltInIcon.h"
#include "core/control/RemoteControl.h"
#include "core/settings/MonitorChoice.h"
#include "core/spectrum/OverlayYield.h"
#include "core/themes/BundledThemes.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/ReleaseFreeMemory.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/StartupArgument.h"
#include "foundation/Translation.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/spectrum/OverlayWindow.h"
#include "ui/themes/PackageInstall.h"
#include "ui/themes/ThemeDesignerWindow.h"
#include "ui/themes/ThemeManagerWindow.h"
#include "ui/update/AboutWindow.h"
#include "ui/update/UpdateWindow.h"
#include "ui/widgets/MessageBoxes.h"
#include "ui/widgets/NotificationBalloon.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>

namespace {

// A tray host that starts with the session may come up a little after us.
constexpr int TrayHostGraceMs = 3000;
// Long enough to read a theme's name or a package's path.
constexpr int TrayMessageMs = 6000;

QIcon builtInTrayIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(drawBuiltInTrayIcon(size)));
    return icon;
}

// A user's own tray picture in Res/Images; an unreadable one keeps ours.
QIcon trayIconOverride()
{
    for (const char *name : {"tray.png", "tray.ico"}) {
        const QString path
            = applicationFolders().resFolder + QStringLiteral("Images/") + QLatin1String(name);
        if (!QFileInfo::exists(path))
            continue;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return {};
}

// The same picture at a third of its strength, for every size the tray may ask.
QIcon dimmedIcon(const QIcon &icon)
{
    QIcon dimmed;
    QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        sizes = {QSize(22, 22), QSize(48, 48)};
    for (const QSize &size : sizes) {
        QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 2 / 5);
            }
        }
        dimmed.addPixmap(QPixmap::fromImage(image));
    }
    return dimmed;
}

// The overlay and its widget as the poll tick sees them.
class OverlayPollTarget : public SpectrumOverlay {
public:
    explicit OverlayPollTarget(const QPointer<OverlayWindow> &overlay) : m_overlay(overlay) { }
    bool overlayExists() const override { return !m_overlay.isNull(); }
    bool isVisible() const override { return m_overlay->isVisible(); }
    void setVisible(bool visible) override { m_overlay->setVisible(visible); }
    void updateLevels(const float *values, int highIndex) override
    {
        m_overlay->spectrum().updateLevels(values, highIndex);
    }
    void advanceLevels() override { m_overlay->spectrum().advanceLevels(); }
    void setFadeLevel(float level) override { m_overlay->setFadeLevel(level); }

private:
    const QPointer<OverlayWindow> &m_overlay;
};

} // namespace

TrayController::TrayController(PlatformServices &platform, Settings &settings)
    : m_platform(platform), m_settings(settings), m_updateCheck(settings)
{
    setObjectName(QStringLiteral("TrayController"));
    m_remoteControl = createRemoteControl();
    // Listening first stands for registering the window class: a second
    // instance that connects while we load waits until we answer.
    platform.instance->listenAndReply(
        [window = QPointer<TrayController>(this)](const QString &text) {
            return window ? window->answerHandOver(text) : QString();
        });

    m_updateCheckDelay.setInterval(3000);
    m_updateCheckDelay.setSingleShot(true);
    connect(&m_updateCheckDelay, &QTimer::timeout, this, &TrayController::checkForUpdateAfterStart);

    m_audio = std::make_unique<AudioSession>(std::move(platform.capture),
                                             std::make_unique<OverlayPollTarget>(m_overlay));
    m_audio->setSoundSource(m_settings.text(Setting::SoundSource));
    m_audio->setHideDelay(m_settings.integer(Setting::HideDelay));
    connect(m_audio.get(), &AudioSession::openFailed, this, [](CaptureStatus failure) {
        if (failure == CaptureStatus::DeviceInitFailed)
            showNotice(translate(QStringLiteral("Can not initialize audio spectrum device")));
        else
            showNotice(QStringLiteral("Can not start audio spectrum"));
    });
    connect(platform.power.get(), &PowerEvents::powerEvent, this,
            &TrayController::reopenAfterPowerEvent);
    platform.power->watch();
    // Started before anyone listens, as at its making: its first look at the
    // desktop reaches no one.
    platform.fullScreen->watch();
    connect(platform.fullScreen.get(), &FullScreenWatch::activeWindowChanged, this,
            &TrayController::checkFullScreen);
    createMenu();
    // Before any other window listens: the tray menu is re-translated first.
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::Language)
            refreshCaptions();
        else if (key == Setting::AnimationSpeed)
            applySpectrumInterval();
        else if (key == Setting::SoundSource)
            m_audio->setSoundSource(m_settings.text(Setting::SoundSource));
        else if (key == Setting::HideDelay)
            m_audio->setHideDelay(m_settings.integer(Setting::HideDelay));
    });
    connect(&m_settings, &Settings::notSaved, this, &TrayController::tellSettingsNotSaved);
    start();
    platform.controlBus->publish(*m_remoteControl);
}

TrayController::~TrayController()
{
    m_platform.controlBus->withdraw();
    m_appClosing = true;
    m_audio->shutdown();
    if (m_tray)
        m_tray->hide();
    releaseAudio();
    delete m_designer.data(); // it edits the overlay's document: goes first
    delete m_overlay.data();
    delete m_settingsWindow.data();
    delete m_checkUpdate.data();
    delete m_about.data();
}

void TrayController::createMenu()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    m_editThemeAction = addMenuItem("editThemeAction", QStringLiteral("Theme Config..."),
                                    &TrayController::editTheme);
    m_chooseThemeAction = addMenuItem("chooseThemeAction", QStringLiteral("Change Theme..."),
                                      &TrayController::chooseTheme);
    m_trayMenu->addSeparator();
    m_settingsAction = addMenuItem("settingsAction", QStringLiteral("Settings..."),
                                   &TrayController::openSettings);
    m_checkUpdateAction = addMenuItem("checkUpdateAction", QStringLiteral("Check Update"),
                                      &TrayController::checkForUpdate);
    m_aboutAction = addMenuItem("aboutAction", QStringLiteral("About"), &TrayController::showAbout);
    m_trayMenu->addSeparator();
    m_hideSpectrumAction = addMenuItem("hideSpectrumAction", QStringLiteral("Hide Spectrum"),
                                       &TrayController::toggleSpectrum);
    m_trayMenu->addSeparator();
    m_restartAction
        = addMenuItem("restartAction", QStringLiteral("Restart"), &TrayController::restart);
    m_quitAction = addMenuItem("quitAction", QStringLiteral("Exit"), &TrayController::quit);
    m_reopenCaptureAction = addMenuItem("reopenCaptureAction", QStringLiteral("11111"),
                                        &TrayController::reopenCapture);
    m_reopenCaptureAction->setVisible(false);
    m_trayMenu->setDefaultAction(m_editThemeAction); // shown bold; a double click runs it

    m_singleClick.setSingleShot(true);
    connect(&m_singleClick, &QTimer::timeout, this, &TrayController::toggleSpectrum);
    m_trayIcon = builtInTrayIcon();
    m_tray = new QSystemTrayIcon(m_trayIcon, this);
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, &TrayController::onTrayActivated);
    m_platform.tray->watchClicks();
}

QAction *TrayController::addMenuItem(const char *name, const QString &caption,
                                     void (TrayController::*handler)())
{
    QAction *action = m_trayMenu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TrayController::start()
{
    hide();
    connectUpdateCheck();
    prepareTrayAndFirstRun();
    m_spectrumHidden = m_settings.flag(Setting::SpectrumHidden);
    m_hideForFullScreen = m_settings.flag(Setting::HideForFullScreen);
    m_audio->setOverlayHeld(OverlayHold::UserHidden, m_spectrumHidden);
    refreshCaptions();
    m_tray->show();
    applySpectrumInterval();
    openAudio();
    // A first start gets the shipped themes, so a spectrum shows at once.
    installBundledThemes(applicationFolders().resFolder + QStringLiteral("Themes"),
                         applicationFolders().themesFolder);
    showThemeInOverlay(m_settings.themeName());
    m_updateCheckDelay.start();
    QTimer::singleShot(TrayHostGraceMs, this, &TrayController::offerWayInWithoutTray);
}

void TrayController::offerWayInWithoutTray()
{
    if (m_appClosing)
        return;
    // No tray host at all (a bare compositor, a kiosk): the settings window,
    // with the menu's main commands, is then the user's way in.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        openSettings();
        return;
    }
    // A program that opens no window on its first start says once where it went.
    if (m_isFirstRun)
        showTrayMessage(
            translate(QStringLiteral("Sonalume runs in the tray")),
            translate(QStringLiteral("The spectrum shows whenever sound plays. Sonalume "
                                     "also starts when you log in: change that under "
                                     "Settings in the tray icon's menu.")));
}

void TrayController::applySpectrumInterval()
{
    m_audio->applySpectrumInterval(m_settings.integer(Setting::AnimationSpeed));
}

void TrayController::openAudio()
{
    m_audio->openAudio();
}

void TrayController::releaseAudio()
{
    m_audio->releaseAudio();
}

void TrayController::reopenAudio()
{
    m_audio->reopenAudio();
}

void TrayController::reopenAfterPowerEvent()
{
    m_audio->reopenAfterPowerEvent();
}

void TrayController::prepareTrayAndFirstRun()
{
    const QIcon custom = trayIconOverride();
    if (!custom.isNull())
        m_trayIcon = custom;
    m_isFirstRun = m_settings.flag(Setting::FirstRun);
    if (m_isFirstRun) {
        m_settings.set(Setting::FirstRun, false);
        m_platform.desktop->registerPackageType(
            QStringLiteral(".snp"), QStringLiteral("SonalumeThemePackage"), ProductFolderName,
            applicationFolders().exeFolder,
            applicationFolders().exeFolder + QStringLiteral("Res/Images/ThemePackage.png"));
        // The box in the settings window shows AutoStart ticked from the start:
        // the desktop must follow it without the user touching the box.
        m_platform.desktop->setAutoStart(m_settings.flag(Setting::AutoStart), ProductDisplayName);
    }
}

void TrayController::refreshCaptions()
{
    const QString title = translate(ProductDisplayName);
    m_tray->setToolTip(title);
    setWindowTitle(title);
    m_editThemeAction->setText(translate(QStringLiteral("Theme Config")) + QStringLiteral("..."));
    m_chooseThemeAction->setText(translate(QStringLiteral("Change Theme")) + QStringLiteral("..."));
    m_settingsAction->setText(translate(QStringLiteral("Settings")) + QStringLiteral("..."));
    m_checkUpdateAction->setText(translate(QStringLiteral("Check Update")));
    m_aboutAction->setText(translate(QStringLiteral("About")));
    m_restartAction->setText(translate(QStringLiteral("Restart")));
    m_quitAction->setText(translate(QStringLiteral("Exit")));
    refreshHideSpectrumCaption();
    // Give back what start-up and the language load left unused.
    releaseFreeMemory();
}

void TrayController::showThemeInOverlay(const QString &themeName)
{
    m_audio->stopPoll();
    if (!m_overlay) {
        m_overlay = new OverlayWindow(m_settings);
        // Another monitor may hold a full-screen window, or none may now.
        connect(m_overlay, &OverlayWindow::placed, this, &TrayController::checkFullScreen);
        // A theme file saved by an editor shows at once, unless the designer
        // holds edits of its own; an open designer then shows the new values.
        m_overlay->reloadHeld = [this] { return m_designer && m_designer->hasUnsavedEdits(); };
        connect(m_overlay, &OverlayWindow::themeReloaded, this, [this] {
            if (m_designer)
                m_designer->loadDesignerValues();
        });
        // held (hidden by the user): it first shows when the hold ends.
        if (!m_audio->overlayHeld())
            m_overlay->show();
    }
    const QString notice = m_overlay->loadThemeOrFallback(themeName);
    m_audio->startPoll();
    // Told with the spectrum running, so the theme shown instead is seen.
    if (!notice.isEmpty())
        showNotice(notice);
}

void TrayController::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // The user's windows to the front, then the overlay back on top of the
    // others' windows, yet under ours (and the menu) where it would cover them.
    for (QWidget *window :
         {static_cast<QWidget *>(m_designer.data()),
          static_cast<QWidget *>(m_settingsWindow.data()), static_cast<QWidget *>(m_about.data()),
          static_cast<QWidget *>(m_themeManager.data())})
        if (window && window->isVisible())
            window->raise();
    if (m_overlay)
        m_overlay->raiseOverlay();
    // A double click comes as a click, then the double click: the click
    // waits to see whether a second one follows, so a double click opens the
    // designer without hiding the spectrum on the way.
    if (reason == QSystemTrayIcon::DoubleClick) {
        m_singleClick.stop();
        m_editThemeAction->trigger();
    } else if (reason == QSystemTrayIcon::Trigger) {
        m_singleClick.start(QApplication::doubleClickInterval());
    }
    // An XEmbed tray opens the menu itself on a right click. A
    // status-notifier host sends ContextMenu and often draws no menu: show ours.
    else if (reason == QSystemTrayIcon::Context && m_platform.tray->leavesMenuToProgram())
        showMenuAtPointer();
}

void TrayController::showMenuAtPointer()
{
    if (m_trayMenu->isVisible())
        return;
    // Through XWayland the X pointer has not followed a click on a Wayland
    // panel: the position the host sent is where the user clicked.
    QPoint where = QCursor::pos();
    if (const auto clicked = m_platform.tray->takeClickPosition();
        clicked && QGuiApplication::screenAt(*clicked))
        where = *clicked;
    m_trayMenu->popup(where);
}

void TrayController::editTheme()
{
    if (!m_overlay)
        return;
    if (!m_designer) {
        m_designer = new ThemeDesignerWindow(m_settings, m_overlay, *m_platform.toolWindowHints);
        connect(m_designer, &ThemeDesignerWindow::themeSaved, this,
                &TrayController::refreshThemePreview);
    }
    m_designer->loadDesignerValues(); // an open designer is filled again too
    m_designer->showNormal();         // also back from minimized: it has no taskbar entry
    m_designer->raise();
    m_designer->activateWindow();
}
void TrayController::refreshThemePreview()
{
    // Only from a spectrum on screen: a silent overlay would make an empty picture.
    if (!m_overlay || !m_overlay->isVisible())
        return;
    writeCurrentThemePreview(m_settings, *m_overlay, *m_platform.shell);
    if (m_themeManager && m_themeManager->isVisible())
        m_themeManager->fillThemeList();
}

void TrayController::chooseTheme()
{
    // Made once and kept: closing it only hides it. Owned by this window.
    if (!m_themeManager) {
        m_themeManager = new ThemeManagerWindow(
            m_settings, [this] { return m_overlay.data(); }, *m_platform.shell, this);
        m_themeManager->shownThemeMayChange = [this] { return shownThemeMayChange(); };
        connect(m_themeManager, &ThemeManagerWindow::themePacked, this,
                &TrayController::confirmThemePacked);
        connect(m_themeManager, &ThemeManagerWindow::themeInstalled, this,
                &TrayController::confirmThemeInstalled);
    }
    m_themeManager->show();
    m_themeManager->raise();
    m_themeManager->activateWindow();
}
void TrayController::openSettings()
{
    if (!m_settingsWindow) {
        SettingsWindowHooks hooks;
        hooks.desktop = m_platform.desktop.get();
        hooks.soundDevices = [this] { return m_audio->soundDevices(); };
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // Without a tray the menu cannot be reached: its main commands
            // come onto this window.
            hooks.themeConfig = [this] { editTheme(); };
            hooks.changeTheme = [this] { chooseTheme(); };
            hooks.toggleSpectrum = [this] { toggleSpectrum(); };
            hooks.spectrumHidden = [this] { return m_spectrumHidden; };
            hooks.about = [this] { showAbout(); };
            hooks.exitProgram = [this] { quit(); };
        }
        m_settingsWindow = new SettingsWindow(m_settings, std::move(hooks));
        connect(m_audio.get(), &AudioSession::soundDevicesChanged, m_settingsWindow,
                &SettingsWindow::refreshSourceList);
    }
    m_settingsWindow->showNormal(); // also back from minimized: it has no taskbar entry
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void TrayController::checkForUpdate()
{
    m_updateCheck.checkForUpdate(false);
}

void TrayController::showAbout()
{
    m_about = new AboutWindow(m_settings);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void TrayController::toggleSpectrum()
{
    setSpectrumHidden(!m_spectrumHidden);
}

void TrayController::setSpectrumHidden(bool hidden)
{
    // Paused, not ended: the choice outlives a restart.
    m_spectrumHidden = hidden;
    m_settings.set(Setting::SpectrumHidden, m_spectrumHidden);
    m_audio->setOverlayHeld(OverlayHold::UserHidden, m_spectrumHidden);
    refreshHideSpectrumCaption();
}

void TrayController::refreshHideSpectrumCaption()
{
    m_hideSpectrumAction->setText(translate(m_spectrumHidden ? QStringLiteral("Show Spectrum")
                                                             : QStringLiteral("Hide Spectrum")));
    // Dimmed while hidden: the icon tells why no spectrum shows with the sound.
    m_tray->setIcon(m_spectrumHidden ? dimmedIcon(m_trayIcon) : m_trayIcon);
}

void TrayController::checkFullScreen()
{
    bool covered = false;
    if (m_hideForFullScreen && m_overlay)
        if (const QScreen *monitor = currentMonitor(m_settings))
            covered = takesWholeMonitor(m_platform.fullScreen->activeWindow(), monitor->geometry());
    m_audio->setOverlayHeld(OverlayHold::FullScreen, covered);
}

void TrayController::tellSettingsNotSaved(const FileWriteResult &failure)
{
    // Once: every later change fails the same way, and the changes still apply.
    if (m_toldSettingsNotSaved)
        return;
    m_toldSettingsNotSaved = true;
    const QString text
        = formatPercentS(translate(QStringLiteral("Settings cannot be saved in %s")),
                         QDir::toNativeSeparators(applicationFolders().appDataFolder))
        + QStringLiteral(":\n") + failure.systemError() + QStringLiteral("\n\n")
        + translate(QStringLiteral("Your changes apply until Sonalume ends."));
    // After the change has run its course: the box waits in a loop of its own.
    QTimer::singleShot(0, this, [text] { showMessageBox(text, mbError); });
}

void TrayController::reopenCapture()
{
    reopenAudio();
}
void TrayController::checkForUpdateAfterStart()
{
    m_updateCheckDelay.stop();
    m_updateCheck.checkForUpdate(true);
}

void TrayController::connectUpdateCheck()
{
    m_updateCheck.setHooks({
        [](const QString &text, int kind) { return showMessageBox(text, kind); },
        [](const QUrl &url) { QDesktopServices::openUrl(url); },
        [this] {
            if (!m_checkUpdate)
                m_checkUpdate = new UpdateWindow(m_settings);
            m_checkUpdate->show();
            m_checkUpdate->raise();
            m_checkUpdate->activateWindow();
        },
        [this] {
            // Forgotten at once: the window is only deleted later.
            if (UpdateWindow *window = m_checkUpdate) {
                m_checkUpdate = nullptr;
                window->hide();
                window->close();
            }
        },
        {},
    });
}

void TrayController::restart()
{
    m_tray->hide();
    if (m_overlay)
        m_overlay->hide();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {NeedRestartArgument},
                            applicationFolders().exeFolder);
    QCoreApplication::processEvents();
    quit();
}

void TrayController::quit()
{
    m_appClosing = true;
    m_audio->close();
    m_tray->hide();
    // Not quit(): that first asks every visible window to close, and the
    // overlay refuses, so the program would stay on, unseen, while sound plays.
    QCoreApplication::exit(0);
}

void TrayController::closeEvent(QCloseEvent *event)
{
    m_appClosing = true;
    m_audio->close();
    m_tray->hide();
    event->accept();
}

void TrayController::openHandedOver(const QString &text)
{
    if (m_appClosing)
        return;
    // A start without an argument: without a tray this window is the only way
    // back in, so it comes up, also when closed with Escape long ago.
    if (text.isEmpty()) {
        if (!QSystemTrayIcon::isSystemTrayAvailable())
            openSettings();
        return;
    }
    if (!isThemePackagePath(text) || !shownThemeMayChange())
        return;
    const QString themeName = installThemePackage(text, m_settings);
    if (themeName.isEmpty())
        return;
    showThemeInOverlay(themeName);
    confirmThemeInstalled(themeName);
    // An open manager shows the installed theme as the current one.
    if (m_themeManager && m_themeManager->isVisible())
        m_themeManager->fillThemeList();
}

std::unique_ptr<RemoteControl> TrayController::createRemoteControl()
{
    return std::make_unique<RemoteControl>(
        m_settings, applicationFolders().themesFolder,
        RemoteControlHooks{
            [this](bool hidden) { setSpectrumHidden(hidden); },
            [this](const QString &themeName) { return showThemeForCommand(themeName); },
            [this] { openSettings(); },
            [this] { editTheme(); },
            [this] {
                if (QString refused = refusalForUnsavedEdits(); !refused.isEmpty())
                    return refused;
                // After the caller's answer has gone out.
                QTimer::singleShot(0, this, &TrayController::quit);
                return QString();
            },
        });
}

bool TrayController::shownThemeMayChange()
{
    // The designer's edits live in the theme on screen: it closes first,
    // asking whether to save them, and the user may keep editing instead.
    return !m_designer || !m_designer->hasUnsavedEdits() || m_designer->close();
}

QString TrayController::refusalForUnsavedEdits() const
{
    // A script must not drop what the user is editing unseen.
    if (m_designer && m_designer->hasUnsavedEdits())
        return QStringLiteral("the theme designer holds unsaved edits; save or discard them first");
    return {};
}

QString TrayController::showThemeForCommand(const QString &themeName)
{
    if (!m_overlay)
        return QStringLiteral("there is no spectrum to show it");
    if (QString refused = refusalForUnsavedEdits(); !refused.isEmpty())
        return refused;
    QString failure = m_overlay->loadThemeQuietly(themeName, true);
    if (m_designer)
        m_designer->loadDesignerValues();
    if (m_themeManager && m_themeManager->isVisible())
        m_themeManager->fillThemeList();
    return failure;
}

QString TrayController::answerHandOver(const QString &text)
{
    const std::optional<ControlCommand> command = readControlHandOver(text);
    if (!command) {
        openHandedOver(text);
        return {};
    }
    if (m_appClosing)
        return controlReplyText({false, QStringLiteral("Sonalume is ending")});
    return controlReplyText(m_remoteControl->perform(*command));
}

void TrayController::confirmThemeInstalled(const QString &themeName)
{
    showTrayMessage(translate(QStringLiteral("Theme installed")), themeName);
}

void TrayController::confirmThemePacked(const QString &packagePath, bool written)
{
    showTrayMessage(written ? translate(QStringLiteral("Theme packed"))
                            : translate(QStringLiteral("The theme could not be packed")),
                    QDir::toNativeSeparators(packagePath));
}

void TrayController::showTrayMessage(const QString &title, const QString &text)
{
    // Qt's own balloon took the palette's pale colours; the desktop's service
    // draws in its own look, and where none runs ours is dark and legible.
    m_platform.notifications->notify(title, text, TrayMessageMs, [title, text] {
        NotificationBalloon::showNote(title, text, TrayMessageMs);
    });
}

OverlayWindow *TrayController::overlay() const
{
    return m_overlay;
}
