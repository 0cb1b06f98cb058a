// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hidden main window: tray icon and menu, the audio session, and the
// one reference to each of its other windows.
#include "core/capture/AudioSession.h"
#include "core/update/UpdateCheck.h"
#include "platform/PlatformServices.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <memory>

class TFrmSnvDesigner;
class TFrmSnvSpect;
class TFrmSnvSettings;
class TfrmSnsAbout;
class TFrmCheckUpdate;
class TFrmSnvTheme;

class TFrmSnvMain final : public QWidget {
    Q_OBJECT
public:
    // platform outlives the window; it hands each of its windows what they need.
    explicit TFrmSnvMain(PlatformServices &platform);
    ~TFrmSnvMain() override;

    void RefreshCaptions();
    // Start-up and an installed package: a theme that does not load gives way
    // to the first one that does, and the notice says which.
    void ShowThemeInOverlay(const QString &themeName);
    // Tray notifications that confirm what happened out of sight.
    void ConfirmThemeInstalled(const QString &themeName);
    void ConfirmThemePacked(const QString &packagePath, bool written);
    void ShowTrayMessage(const QString &title, const QString &text);
    void ApplySpectrumInterval();
    void OpenAudio();
    void ReopenAudio();
    TFrmSnvSpect *Overlay() const;
    // A second instance's argument, handed over through the single instance.
    void WMCopyData(const QString &text);

    bool AppClosing() const { return m_appClosing; }
    bool IsFirstRun() const { return m_isFirstRun; }

public Q_SLOTS:
    void Exit1Click();

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose

private:
    void FormCreate();
    void PrepareTrayAndFirstRun();
    void trayMouseDown(QSystemTrayIcon::ActivationReason reason);
    void ShowMenuAtPointer();
    void OfferWayInWithoutTray();
    void themeConfig1Click();
    void ChangeTheme1Click();
    void nSettingsClick();
    void CheckUpdate1Click();
    void About1Click();
    void HideSpectrum1Click();
    void Restart1Click();
    void N111111Click();
    void tmuTimer();
    void PowerBroadcast();
    void ReleaseAudio();
    void ConnectUpdateCheck();
    // Holds the overlay while the active window takes its whole monitor.
    void CheckFullScreen();
    void RefreshHideSpectrumCaption();

    void CreateMenu();
    QAction *AddMenuItem(const char *name, const QString &caption, void (TFrmSnvMain::*handler)());

    QSystemTrayIcon *tray = nullptr;
    QMenu *pm = nullptr;
    QAction *themeConfig1 = nullptr;
    QAction *ChangeTheme1 = nullptr;
    QAction *nSettings = nullptr;
    QAction *CheckUpdate1 = nullptr;
    QAction *About1 = nullptr;
    QAction *HideSpectrum1 = nullptr;
    QAction *Restart1 = nullptr;
    QAction *Exit1 = nullptr;
    QAction *N111111 = nullptr;
    QTimer tmu;

    PlatformServices &platform;
    QPointer<TFrmSnvSpect> overlay;
    // Capture, spectrum poll and reopening; polls `overlay`, so comes after it.
    std::unique_ptr<AudioSession> audio;
    QPointer<TFrmSnvDesigner> designer;
    QPointer<TFrmSnvTheme> themeManager;

    bool m_appClosing = false;
    bool m_isFirstRun = false;
    // Settings "SpectrumHidden" and "HideForFullScreen", read at start.
    bool m_spectrumHidden = false;
    bool m_hideForFullScreen = true;

    QPointer<TFrmSnvSettings> settings;
    QPointer<TfrmSnsAbout> about; // the newest one; older ones stay open on their own
    QPointer<TFrmCheckUpdate> checkUpdate;
    UpdateCheck updateCheck;
};
