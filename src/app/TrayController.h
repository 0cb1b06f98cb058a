// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden main window: tray icon and menu, the audio session, and the
// one reference to each of its other windows.
#include "core/capture/AudioSession.h"
#include "core/update/UpdateCheck.h"
#include "foundation/AtomicFile.h"
#include "platform/PlatformServices.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <memory>

class ThemeDesignerWindow;
class OverlayWindow;
class SettingsWindow;
class AboutWindow;
class UpdateWindow;
class ThemeManagerWindow;
class Settings;
class RemoteControl;

class TrayController final : public QWidget {
    Q_OBJECT
public:
    // platform and settings outlive the window; it hands each of its windows
    // what they need.
    TrayController(PlatformServices &platform, Settings &settings);
    ~TrayController() override;

    void refreshCaptions();
    // Start-up and an installed package: a theme that does not load gives way
    // to the first one that does, and the notice says which.
    void showThemeInOverlay(const QString &themeName);
    // Tray notifications that confirm what happened out of sight.
    void confirmThemeInstalled(const QString &themeName);
    // After a designer save the theme's preview shows the saved look.
    void refreshThemePreview();
    void confirmThemePacked(const QString &packagePath, bool written);
    void showTrayMessage(const QString &title, const QString &text);
    void applySpectrumInterval();
    void openAudio();
    void reopenAudio();
    OverlayWindow *overlay() const;
    // A second instance's argument, handed over through the single instance.
    void openHandedOver(const QString &text);
    // The same for any hand-over: a command gets its reply, anything else
    // an empty one.
    QString answerHandOver(const QString &text);
    // Hidden as by the tray menu's Hide Spectrum, and stored.
    void setSpectrumHidden(bool hidden);

    bool appClosing() const { return m_appClosing; }
    bool isFirstRun() const { return m_isFirstRun; }

public Q_SLOTS:
    void quit();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void start();
    void prepareTrayAndFirstRun();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void showMenuAtPointer();
    void offerWayInWithoutTray();
    void editTheme();
    void chooseTheme();
    void openSettings();
    void checkForUpdate();
    void showAbout();
    void toggleSpectrum();
    void restart();
    void reopenCapture();
    void checkForUpdateAfterStart();
    void reopenAfterPowerEvent();
    void releaseAudio();
    void connectUpdateCheck();
    // Holds the overlay while the active window takes its whole monitor.
    void checkFullScreen();
    void refreshHideSpectrumCaption();
    void tellSettingsNotSaved(const FileWriteResult &failure);

    void createMenu();
    std::unique_ptr<RemoteControl> createRemoteControl();
    // Whether the user lets the theme on screen give way (the designer asks
    // about its unsaved edits).
    bool shownThemeMayChange();
    // Why a command may not change the theme or end the program now; empty when it may.
    QString refusalForUnsavedEdits() const;
    // A command's theme switch: the failure's text, or empty when shown.
    QString showThemeForCommand(const QString &themeName);
    QAction *addMenuItem(const char *name, const QString &caption,
                         void (TrayController::*handler)());

    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    QAction *m_editThemeAction = nullptr;
    QAction *m_chooseThemeAction = nullptr;
    QAction *m_settingsAction = nullptr;
    QAction *m_checkUpdateAction = nullptr;
    QAction *m_aboutAction = nullptr;
    QAction *m_hideSpectrumAction = nullptr;
    QAction *m_restartAction = nullptr;
    QAction *m_quitAction = nullptr;
    QAction *m_reopenCaptureAction = nullptr;
    QTimer m_updateCheckDelay;
    // A left click on the icon, held for the double-click time.
    QTimer m_singleClick;
    QIcon m_trayIcon; // undimmed

    PlatformServices &m_platform;
    Settings &m_settings;
    QPointer<OverlayWindow> m_overlay;
    // Capture, spectrum poll and reopening; polls `overlay`, so comes after it.
    std::unique_ptr<AudioSession> m_audio;
    QPointer<ThemeDesignerWindow> m_designer;
    QPointer<ThemeManagerWindow> m_themeManager;

    bool m_appClosing = false;
    bool m_isFirstRun = false;
    bool m_toldSettingsNotSaved = false;
    // Settings "SpectrumHidden" and "HideForFullScreen", read at start.
    bool m_spectrumHidden = false;
    bool m_hideForFullScreen = true;

    QPointer<SettingsWindow> m_settingsWindow;
    QPointer<AboutWindow> m_about; // the newest one; older ones stay open on their own
    QPointer<UpdateWindow> m_checkUpdate;
    UpdateCheck m_updateCheck;
    // Commands from scripts and keys, handed over or through the bus.
    std::unique_ptr<RemoteControl> m_remoteControl;
};
