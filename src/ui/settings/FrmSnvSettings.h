// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings window: login autostart, interface language, the overlay's
// monitor (or every one), the poll speed, the sensitivity and the sound source. Every change is
// applied and saved at once; there is no OK or Cancel.
#include "ui/widgets/HudWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

class DesktopIntegration;
struct SoundDevice;

// What this window reaches outside itself: the main window supplies these,
// tests bind them to their own objects. The other windows follow a change
// of language, monitor or speed by listening to Settings.
struct SettingsWindowHooks {
    // Where the autorun box adds and removes the login entry.
    DesktopIntegration *desktop = nullptr;
    // The devices the sound source list offers beside the default output.
    std::function<QList<SoundDevice>()> soundDevices;
    // Given only where no tray icon can be shown: the menu's main commands
    // then appear as buttons on this window.
    std::function<void()> themeConfig;
    std::function<void()> changeTheme;
    std::function<void()> exitProgram;
};

class TFrmSnvSettings final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 617;
    static constexpr int ClientHeight = 453;

    explicit TFrmSnvSettings(SettingsWindowHooks hooks, QWidget *parent = nullptr);

    // Re-applies every translated text and rebuilds the monitor list.
    void RefreshSettingsTexts();

    QCheckBox *chbAutorun = nullptr;
    QCheckBox *chbHighPerf = nullptr;
    QLabel *lblang = nullptr;
    QComboBox *combLang = nullptr;
    QLabel *lbmonitor = nullptr;
    QComboBox *combMonitor = nullptr;
    QLabel *lbSpir = nullptr;
    QComboBox *combSpir = nullptr;
    // The spectrum's gain, and whether it adapts by itself.
    QGroupBox *gbSensitivity = nullptr;
    QLabel *lbGain = nullptr;
    QSpinBox *sedtGain = nullptr;
    QCheckBox *chbAutoSens = nullptr;
    // What is recorded: item data is the device's name, empty for the default output.
    QLabel *lbSource = nullptr;
    QComboBox *combSource = nullptr;
    // The chosen monitor alone (0) or every monitor (1): the item index is the value.
    QLabel *lbShowOn = nullptr;
    QComboBox *combShowOn = nullptr;
    // Present only with the commands above.
    QPushButton *btnThemeConfig = nullptr;
    QPushButton *btnChangeTheme = nullptr;
    QPushButton *btnExit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override; // FormClose
    void retranslate() override { RefreshSettingsTexts(); }

private:
    void CreateControls();
    void CreateProgramButtons();
    void CreateSensitivityGroup();
    void FillSensitivityGroup();
    void TranslateSensitivityGroup();
    void FormCreate();
    void FillLanguageList();
    void FillMonitorList();
    void FillSourceList();
    // True while filling or before the window shows: selections made by code
    // raise the same change events as the user's.
    bool IgnoreChange() const;

    void chbAutorunChange();
    void chbHighPerfChange();
    void combLangChange();
    void combMonitorChange();
    void combSpirChange();
    void sedtGainChange();
    void chbAutoSensChange();
    void combSourceChange();
    void combShowOnChange();

    SettingsWindowHooks m_hooks;
    bool m_filling = false;
};
