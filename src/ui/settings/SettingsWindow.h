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
    std::function<void()> toggleSpectrum;
    std::function<bool()> spectrumHidden; // words the toggle: Hide or Show
    std::function<void()> about;
    std::function<void()> exitProgram;
};

class SettingsWindow final : public HudWindow {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 617;
    static constexpr int ClientHeight = 453;

    // Every change is written into settings, which outlives the window.
    SettingsWindow(Settings &settings, SettingsWindowHooks hooks, QWidget *parent = nullptr);

    // Re-applies every translated text and rebuilds the monitor list.
    void refreshSettingsTexts();
    // The sound server's devices or playing applications changed.
    void refreshSourceList() { fillSourceList(); }

    QCheckBox *autoStartCheck = nullptr;
    QCheckBox *highPerformanceCheck = nullptr;
    QLabel *languageLabel = nullptr;
    QComboBox *languageCombo = nullptr;
    QLabel *monitorLabel = nullptr;
    QComboBox *monitorCombo = nullptr;
    QLabel *speedLabel = nullptr;
    QComboBox *speedCombo = nullptr;
    // The spectrum's gain, and whether it adapts by itself.
    QGroupBox *sensitivityGroup = nullptr;
    QLabel *gainLabel = nullptr;
    QSpinBox *gainSpin = nullptr;
    QCheckBox *autoGainCheck = nullptr;
    // What is recorded: item data is the device's name, empty for the default output.
    QLabel *sourceLabel = nullptr;
    QComboBox *sourceCombo = nullptr;
    // The chosen monitor alone (0) or every monitor (1): the item index is the value.
    QLabel *showOnLabel = nullptr;
    QComboBox *showOnCombo = nullptr;
    // Present only with the commands above.
    QPushButton *editThemeButton = nullptr;
    QPushButton *chooseThemeButton = nullptr;
    QPushButton *hideSpectrumButton = nullptr;
    QPushButton *aboutButton = nullptr;
    QPushButton *quitButton = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void retranslate() override { refreshSettingsTexts(); }

private:
    void createControls();
    void createProgramButtons();
    void refreshProgramButtons();
    void createSensitivityGroup();
    void fillSensitivityGroup();
    void translateSensitivityGroup();
    void loadValues();
    void fillLanguageList();
    void fillMonitorList();
    void fillSourceList();
    // True while filling or before the window shows: selections made by code
    // raise the same change events as the user's.
    bool ignoreChange() const;

    void onAutoStartToggled();
    void onHighPerformanceToggled();
    void onLanguageChosen();
    void onMonitorChosen();
    void onSpeedChosen();
    void onGainChanged();
    void onAutoGainToggled();
    void onSourceChosen();
    void onShowOnChosen();

    SettingsWindowHooks m_hooks;
    bool m_filling = false;
};
