// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrmSnvMain.h"

#include "core/art/BuiltInIcon.h"
#include "core/settings/MonitorChoice.h"
#include "core/spectrum/OverlayYield.h"
#include "core/themes/BundledThemes.h"
#include "foundation/Globals.h"
#include "foundation/ReleaseFreeMemory.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"
#include "foundation/StartupArgument.h"
#include "foundation/Translation.h"
#include "ui/settings/FrmSnvSettings.h"
#include "ui/spectrum/FrmSnvSpect.h"
#include "ui/themes/FrmSnvDesigner.h"
#include "ui/themes/FrmSnvTheme.h"
#include "ui/themes/PackageInstall.h"
#include "ui/update/FrmCheckUpdate.h"
#include "ui/update/FrmSnsAbout.h"
#include "ui/widgets/MessageBoxes.h"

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

QIcon BuiltInTrayIcon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(DrawBuiltInTrayIcon(size)));
    return icon;
}

// A user's own tray picture in Res/Images; an unreadable one keeps ours.
QIcon TrayIconOverride()
{
    for (const char *name : {"tray.png", "tray.ico"}) {
        const QString path = Folders.ResFolder + QStringLiteral("Images/") + QLatin1String(name);
        if (!QFileInfo::exists(path))
            continue;
        QImageReader reader(path);
        const QImage image = reader.read();
        if (!image.isNull())
            return QIcon(QPixmap::fromImage(image));
    }
    return {};
}

// The overlay and its widget as the poll tick sees them.
class OverlayPollTarget : public SpectrumOverlay {
public:
    explicit OverlayPollTarget(const QPointer<TFrmSnvSpect> &overlay) : m_overlay(overlay) { }
    bool overlayExists() const override { return !m_overlay.isNull(); }
    bool isVisible() const override { return m_overlay->isVisible(); }
    void setVisible(bool visible) override { m_overlay->setVisible(visible); }
    void updateLevels(const float *values, int highIndex) override
    {
        m_overlay->Spectrum().UpdateLevels(values, highIndex);
    }
    void advanceLevels() override { m_overlay->Spectrum().AdvanceLevels(); }

private:
    const QPointer<TFrmSnvSpect> &m_overlay;
};

} // namespace

TFrmSnvMain::TFrmSnvMain(PlatformServices &platform) : platform(platform)
{
    setObjectName(QStringLiteral("TFrmSnvMain"));
    // Listening first stands for registering the window class: a second
    // instance that connects while we load waits until we answer.
    platform.instance->listen([window = QPointer<TFrmSnvMain>(this)](const QString &text) {
        if (window)
            window->WMCopyData(text);
    });

    tmu.setInterval(3000);
    tmu.setSingleShot(true);
    connect(&tmu, &QTimer::timeout, this, &TFrmSnvMain::tmuTimer);

    audio = std::make_unique<AudioSession>(CreateSystemLoopbackCapture(),
                                           std::make_unique<OverlayPollTarget>(overlay));
    audio->SetSoundSource(SoundSource);
    connect(audio.get(), &AudioSession::openFailed, this, [](CaptureStatus failure) {
        if (failure == CaptureStatus::DeviceInitFailed)
            ShowNotice(Translate(QStringLiteral("Can not initialize audio spectrum device")));
        else
            ShowNotice(QStringLiteral("Can not start audio spectrum"));
    });
    connect(platform.power.get(), &PowerEvents::powerEvent, this, &TFrmSnvMain::PowerBroadcast);
    platform.power->watch();
    // Started before anyone listens, as at its making: its first look at the
    // desktop reaches no one.
    platform.fullScreen->watch();
    connect(platform.fullScreen.get(), &FullScreenWatch::activeWindowChanged, this,
            &TFrmSnvMain::CheckFullScreen);
    CreateMenu();
    // Before any other window listens: the tray menu is re-translated first.
    connect(&Settings::instance(), &Settings::settingChanged, this, [this](const QString &key) {
        if (key == SettingKey::LangName)
            RefreshCaptions();
        else if (key == SettingKey::Sensitivity)
            ApplySpectrumInterval();
        else if (key == SettingKey::SoundSource)
            audio->SetSoundSource(SoundSource);
    });
    FormCreate();
}

TFrmSnvMain::~TFrmSnvMain()
{
    // FormDestroy
    m_appClosing = true;
    audio->Shutdown();
    if (tray)
        tray->hide();
    ReleaseAudio();
    delete designer.data(); // it edits the overlay's document: goes first
    delete overlay.data();
    delete settings.data();
    delete checkUpdate.data();
    delete about.data();
}

void TFrmSnvMain::CreateMenu()
{
    pm = new QMenu(this);
    pm->setObjectName(QStringLiteral("pm"));
    themeConfig1 = AddMenuItem("themeConfig1", QStringLiteral("Theme Config..."),
                               &TFrmSnvMain::themeConfig1Click);
    ChangeTheme1 = AddMenuItem("ChangeTheme1", QStringLiteral("Change Theme..."),
                               &TFrmSnvMain::ChangeTheme1Click);
    pm->addSeparator();
    nSettings
        = AddMenuItem("nSettings", QStringLiteral("Settings..."), &TFrmSnvMain::nSettingsClick);
    CheckUpdate1 = AddMenuItem("CheckUpdate1", QStringLiteral("Check Update"),
                               &TFrmSnvMain::CheckUpdate1Click);
    About1 = AddMenuItem("About1", QStringLiteral("About"), &TFrmSnvMain::About1Click);
    pm->addSeparator();
    HideSpectrum1 = AddMenuItem("HideSpectrum1", QStringLiteral("Hide Spectrum"),
                                &TFrmSnvMain::HideSpectrum1Click);
    pm->addSeparator();
    Restart1 = AddMenuItem("Restart1", QStringLiteral("Restart"), &TFrmSnvMain::Restart1Click);
    Exit1 = AddMenuItem("Exit1", QStringLiteral("Exit"), &TFrmSnvMain::Exit1Click);
    N111111 = AddMenuItem("N111111", QStringLiteral("11111"), &TFrmSnvMain::N111111Click);
    N111111->setVisible(false);
    pm->setDefaultAction(themeConfig1); // shown bold; a double click runs it

    tray = new QSystemTrayIcon(BuiltInTrayIcon(), this);
    tray->setContextMenu(pm);
    connect(tray, &QSystemTrayIcon::activated, this, &TFrmSnvMain::trayMouseDown);
    platform.tray->watchClicks();
}

QAction *TFrmSnvMain::AddMenuItem(const char *name, const QString &caption,
                                  void (TFrmSnvMain::*handler)())
{
    QAction *action = pm->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TFrmSnvMain::FormCreate()
{
    hide();
    ConnectUpdateCheck();
    PrepareTrayAndFirstRun();
    m_spectrumHidden = ReadIniBool(SettingKey::Root, SettingKey::SpectrumHidden, false);
    m_hideForFullScreen = ReadIniBool(SettingKey::Root, SettingKey::HideForFullScreen, true);
    audio->SetOverlayHeld(OverlayHold::UserHidden, m_spectrumHidden);
    RefreshCaptions();
    tray->show();
    ApplySpectrumInterval();
    OpenAudio();
    // A first start gets the shipped themes, so a spectrum shows at once.
    InstallBundledThemes(Folders.ResFolder + QStringLiteral("Themes"), Folders.ThemesFolder);
    ShowThemeInOverlay(CurrentThemeName);
    tmu.start();
    QTimer::singleShot(TrayHostGraceMs, this, &TFrmSnvMain::OfferWayInWithoutTray);
}

void TFrmSnvMain::OfferWayInWithoutTray()
{
    // No tray host at all (a bare compositor, a kiosk): the settings window,
    // with the menu's main commands, is then the user's way in.
    if (m_appClosing || QSystemTrayIcon::isSystemTrayAvailable())
        return;
    nSettingsClick();
}

void TFrmSnvMain::ApplySpectrumInterval()
{
    audio->ApplySpectrumInterval(SpectrumSensitivity);
}

void TFrmSnvMain::OpenAudio()
{
    audio->OpenAudio();
}

void TFrmSnvMain::ReleaseAudio()
{
    audio->ReleaseAudio();
}

void TFrmSnvMain::ReopenAudio()
{
    audio->ReopenAudio();
}

void TFrmSnvMain::PowerBroadcast()
{
    audio->PowerBroadcast();
}

void TFrmSnvMain::PrepareTrayAndFirstRun()
{
    const QIcon custom = TrayIconOverride();
    if (!custom.isNull())
        tray->setIcon(custom);
    m_isFirstRun = ReadIniBool(SettingKey::Root, SettingKey::IsFirstRun, true);
    if (m_isFirstRun) {
        Settings::instance().setFirstRunDone();
        platform.desktop->registerPackageType(
            QStringLiteral(".snp"), QStringLiteral("SonalumeThemePackage"), ProductFolderName,
            Folders.ExeFolder, Folders.ExeFolder + QStringLiteral("Res/Images/ThemePackage.png"));
        // The box in the settings window shows AutoStart ticked from the start:
        // the desktop must follow it without the user touching the box.
        platform.desktop->setAutoStart(AutoStartEnabled, ProductDisplayName);
    }
}

void TFrmSnvMain::RefreshCaptions()
{
    const QString title = Translate(ProductDisplayName);
    tray->setToolTip(title);
    setWindowTitle(title);
    themeConfig1->setText(Translate(QStringLiteral("Theme Config")) + QStringLiteral("..."));
    ChangeTheme1->setText(Translate(QStringLiteral("Change Theme")) + QStringLiteral("..."));
    nSettings->setText(Translate(QStringLiteral("Settings")) + QStringLiteral("..."));
    CheckUpdate1->setText(Translate(QStringLiteral("Check Update")));
    About1->setText(Translate(QStringLiteral("About")));
    Restart1->setText(Translate(QStringLiteral("Restart")));
    Exit1->setText(Translate(QStringLiteral("Exit")));
    RefreshHideSpectrumCaption();
    // Give back what start-up and the language load left unused.
    ReleaseFreeMemory();
}

void TFrmSnvMain::ShowThemeInOverlay(const QString &themeName)
{
    audio->StopPoll();
    if (!overlay) {
        overlay = new TFrmSnvSpect;
        // Another monitor may hold a full-screen window, or none may now.
        connect(overlay, &TFrmSnvSpect::Placed, this, &TFrmSnvMain::CheckFullScreen);
        // A theme file saved by an editor shows at once, unless the designer
        // holds edits of its own; an open designer then shows the new values.
        overlay->reloadHeld = [this] { return designer && designer->HasUnsavedEdits(); };
        connect(overlay, &TFrmSnvSpect::ThemeReloaded, this, [this] {
            if (designer)
                designer->LoadDesignerValues();
        });
        // Held (hidden by the user): it first shows when the hold ends.
        if (!audio->OverlayHeld())
            overlay->show();
    }
    const QString notice = overlay->LoadThemeOrFallback(themeName);
    audio->StartPoll();
    // Told with the spectrum running, so the theme shown instead is seen.
    if (!notice.isEmpty())
        ShowNotice(notice);
}

void TFrmSnvMain::trayMouseDown(QSystemTrayIcon::ActivationReason reason)
{
    // The user's windows to the front, then the overlay back on top of the
    // others' windows, yet under ours (and the menu) where it would cover them.
    for (QWidget *window :
         {static_cast<QWidget *>(designer.data()), static_cast<QWidget *>(settings.data()),
          static_cast<QWidget *>(about.data()), static_cast<QWidget *>(themeManager.data())})
        if (window && window->isVisible())
            window->raise();
    if (overlay)
        overlay->AssertOverlayStyle();
    if (reason == QSystemTrayIcon::DoubleClick)
        themeConfig1->trigger();
    // An XEmbed tray opens the menu itself on a right click and keeps a left
    // click for raising and double clicks. A status-notifier host sends
    // Activate or ContextMenu and often draws no menu: show ours.
    else if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context)
             && platform.tray->leavesMenuToProgram())
        ShowMenuAtPointer();
}

void TFrmSnvMain::ShowMenuAtPointer()
{
    if (pm->isVisible())
        return;
    // Through XWayland the X pointer has not followed a click on a Wayland
    // panel: the position the host sent is where the user clicked.
    QPoint where = QCursor::pos();
    if (const auto clicked = platform.tray->takeClickPosition();
        clicked && QGuiApplication::screenAt(*clicked))
        where = *clicked;
    pm->popup(where);
}

void TFrmSnvMain::themeConfig1Click()
{
    if (!overlay)
        return;
    if (!designer)
        designer = new TFrmSnvDesigner(overlay, *platform.toolWindowHints);
    designer->LoadDesignerValues(); // an open designer is filled again too
    designer->showNormal();         // also back from minimized: it has no taskbar entry
    designer->raise();
    designer->activateWindow();
}
void TFrmSnvMain::ChangeTheme1Click()
{
    // Made once and kept: closing it only hides it. Owned by this window.
    if (!themeManager) {
        themeManager = new TFrmSnvTheme([this] { return overlay.data(); }, *platform.shell, this);
        connect(themeManager, &TFrmSnvTheme::themePacked, this, &TFrmSnvMain::ConfirmThemePacked);
    }
    themeManager->show();
    themeManager->raise();
    themeManager->activateWindow();
}
void TFrmSnvMain::nSettingsClick()
{
    if (!settings) {
        SettingsWindowHooks hooks;
        hooks.desktop = platform.desktop.get();
        hooks.soundDevices = [this] { return audio->SoundDevices(); };
        if (!QSystemTrayIcon::isSystemTrayAvailable()) {
            // Without a tray the menu cannot be reached: its main commands
            // come onto this window.
            hooks.themeConfig = [this] { themeConfig1Click(); };
            hooks.changeTheme = [this] { ChangeTheme1Click(); };
            hooks.exitProgram = [this] { Exit1Click(); };
        }
        settings = new TFrmSnvSettings(std::move(hooks));
    }
    settings->show();
    settings->raise();
    settings->activateWindow();
}

void TFrmSnvMain::CheckUpdate1Click()
{
    updateCheck.CheckForUpdate(false);
}

void TFrmSnvMain::About1Click()
{
    about = new TfrmSnsAbout;
    about->show();
    about->raise();
    about->activateWindow();
}

void TFrmSnvMain::HideSpectrum1Click()
{
    // Paused, not ended: the choice outlives a restart.
    m_spectrumHidden = !m_spectrumHidden;
    Settings::instance().setSpectrumHidden(m_spectrumHidden);
    audio->SetOverlayHeld(OverlayHold::UserHidden, m_spectrumHidden);
    RefreshHideSpectrumCaption();
}

void TFrmSnvMain::RefreshHideSpectrumCaption()
{
    HideSpectrum1->setText(Translate(m_spectrumHidden ? QStringLiteral("Show Spectrum")
                                                      : QStringLiteral("Hide Spectrum")));
}

void TFrmSnvMain::CheckFullScreen()
{
    bool covered = false;
    if (m_hideForFullScreen && overlay)
        if (const QScreen *monitor = CurrentMonitor())
            covered = TakesWholeMonitor(platform.fullScreen->activeWindow(), monitor->geometry());
    audio->SetOverlayHeld(OverlayHold::FullScreen, covered);
}

void TFrmSnvMain::N111111Click()
{
    ReopenAudio();
}
void TFrmSnvMain::tmuTimer()
{
    tmu.stop();
    updateCheck.CheckForUpdate(true);
}

void TFrmSnvMain::ConnectUpdateCheck()
{
    updateCheck.setHooks({
        [](const QString &text, int kind) { return ShowMessageBox(text, kind); },
        [](const QUrl &url) { QDesktopServices::openUrl(url); },
        [this] {
            if (!checkUpdate)
                checkUpdate = new TFrmCheckUpdate;
            checkUpdate->show();
            checkUpdate->raise();
            checkUpdate->activateWindow();
        },
        [this] {
            // Forgotten at once: the window is only deleted later.
            if (TFrmCheckUpdate *window = checkUpdate) {
                checkUpdate = nullptr;
                window->hide();
                window->close();
            }
        },
        {},
    });
}

void TFrmSnvMain::Restart1Click()
{
    tray->hide();
    if (overlay)
        overlay->hide();
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {NeedRestartArgument},
                            Folders.ExeFolder);
    QCoreApplication::processEvents();
    Exit1Click();
}

void TFrmSnvMain::Exit1Click()
{
    m_appClosing = true;
    audio->Close();
    tray->hide();
    // Not quit(): that first asks every visible window to close, and the
    // overlay refuses, so the program would stay on, unseen, while sound plays.
    QCoreApplication::exit(0);
}

void TFrmSnvMain::closeEvent(QCloseEvent *event)
{
    m_appClosing = true;
    audio->Close();
    tray->hide();
    event->accept();
}

void TFrmSnvMain::WMCopyData(const QString &text)
{
    if (m_appClosing)
        return;
    if (!IsThemePackagePath(text))
        return;
    const QString themeName = InstallThemePackage(text);
    if (themeName.isEmpty())
        return;
    ShowThemeInOverlay(themeName);
    ConfirmThemeInstalled(themeName);
    // An open manager shows the installed theme as the current one.
    if (themeManager && themeManager->isVisible())
        themeManager->FillThemeList();
}

void TFrmSnvMain::ConfirmThemeInstalled(const QString &themeName)
{
    ShowTrayMessage(Translate(QStringLiteral("Theme installed")), themeName);
}

void TFrmSnvMain::ConfirmThemePacked(const QString &packagePath, bool written)
{
    ShowTrayMessage(written ? Translate(QStringLiteral("Theme packed"))
                            : Translate(QStringLiteral("The theme could not be packed")),
                    QDir::toNativeSeparators(packagePath));
}

void TFrmSnvMain::ShowTrayMessage(const QString &title, const QString &text)
{
    // Without a tray there is nowhere to say it; the result shows elsewhere
    // (the overlay's new look, the file browser on the package).
    if (!tray || !tray->isVisible())
        return;
    tray->showMessage(title, text, QSystemTrayIcon::Information, TrayMessageMs);
}

TFrmSnvSpect *TFrmSnvMain::Overlay() const
{
    return overlay;
}
