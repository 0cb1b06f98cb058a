// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What scripts and bound keys may do to the running program, whether they
// come as options of a second start or over the session bus: one place that
// checks a command and has the program carry it out through its hooks.
#include "foundation/ControlCommand.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class Settings;

struct RemoteControlHooks {
    // Hides or shows the spectrum as the tray menu does, stored the same way.
    std::function<void(bool hidden)> setSpectrumHidden;
    // Shows an installed theme and stores it as the choice; the failure's
    // text, or empty when it shows.
    std::function<QString(const QString &themeName)> showTheme;
    std::function<void()> showSettings;
    std::function<void()> editTheme;
    // Ends the program once the caller has been answered; or why it may
    // not (the user's unsaved work), and nothing happens.
    std::function<QString()> quit;
};

enum class ControlProperty {
    Visible,
    Theme,
    SensitivityGain,
    AutoSensitivity,
};

class RemoteControl final : public QObject {
    Q_OBJECT
public:
    // settings outlives the control; themesFolder is the library's folder.
    RemoteControl(Settings &settings, QString themesFolder, RemoteControlHooks hooks);

    ControlReply perform(const ControlCommand &command);

    bool spectrumVisible() const;
    QString theme() const;
    QStringList themes() const; // in name order
    int sensitivityGain() const;
    // Clamped to the range the settings window offers.
    void setSensitivityGain(int decibels);
    bool autoSensitivity() const;
    void setAutoSensitivity(bool automatic);

Q_SIGNALS:
    void propertyChanged(ControlProperty property);

private:
    ControlReply switchTheme(const QString &name);
    ControlReply stepTheme(int step);

    Settings &m_settings;
    QString m_themesFolder;
    RemoteControlHooks m_hooks;
};
