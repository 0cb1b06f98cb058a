// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/control/RemoteControl.h"

#include "core/control/ThemeChoice.h"
#include "core/themes/ThemeLibrary.h"
#include "foundation/Settings.h"

#include <algorithm>

namespace {

// Carries out control commands through the hooks and answers each with a ControlReply. perform
// dispatches on the verb; the theme verbs all pass through switchTheme, which resolves the name
// against the installed themes before it calls the showTheme hook. The getters read Settings on
// each call instead of keeping a copy, and its changed signal is relayed as propertyChanged.
const ControlReply Done{true, {}};

} // namespace

RemoteControl::RemoteControl(Settings &settings, QString themesFolder, RemoteControlHooks hooks)
    : m_settings(settings), m_themesFolder(std::move(themesFolder)), m_hooks(std::move(hooks))
{
    // Passing this as the context ends the connection with the control, so the lambda cannot run
    // on a destroyed one. Keys without a branch here are dropped.
    connect(&m_settings, &Settings::changed, this, [this](Setting key) {
        if (key == Setting::SpectrumHidden)
            Q_EMIT propertyChanged(ControlProperty::Visible);
        else if (key == Setting::ThemeName)
            Q_EMIT propertyChanged(ControlProperty::Theme);
        else if (key == Setting::SensitivityGain)
            Q_EMIT propertyChanged(ControlProperty::SensitivityGain);
        else if (key == Setting::AutoSensitivity)
            Q_EMIT propertyChanged(ControlProperty::AutoSensitivity);
    });
}

ControlReply RemoteControl::perform(const ControlCommand &command)
{
    switch (command.verb) {
    case ControlVerb::Show:
        m_hooks.setSpectrumHidden(false);
        return Done;
    case ControlVerb::Hide:
        m_hooks.setSpectrumHidden(true);
        return Done;
    case ControlVerb::Toggle:
        // The setting is the inverse of visibility, so the present visibility is already the new
        // hidden flag: visible now means hidden next.
        m_hooks.setSpectrumHidden(spectrumVisible());
        return Done;
    case ControlVerb::SetTheme:
        return switchTheme(command.themeName);
    case ControlVerb::NextTheme:
        return stepTheme(1);
    case ControlVerb::PreviousTheme:
        return stepTheme(-1);
    case ControlVerb::ShowSettings:
        m_hooks.showSettings();
        return Done;
    case ControlVerb::EditTheme:
        m_hooks.editTheme();
        return Done;
    case ControlVerb::Quit:
        // A text from the hook is its refusal and becomes the reply's error line.
        if (const QString refused = m_hooks.quit(); !refused.isEmpty())
            return {false, refused};
        return Done;
    }
    return {false, QStringLiteral("unknown command")};
}

ControlReply RemoteControl::switchTheme(const QString &name)
{
    const auto resolved = resolveThemeName(name, listThemes(m_themesFolder));
    if (const auto *error = std::get_if<ThemeNameError>(&resolved))
        return {false, error->line, true};
    const QString &installed = std::get<QString>(resolved);
    // Compares the resolved spelling, not the caller's: "nebula" while "Nebula" is current counts
    // as the same theme.
    if (installed == m_settings.themeName())
        return Done; // as a click on the current tile: nothing to load
    const QString failure = m_hooks.showTheme(installed);
    // The two-argument arg fills both places in one pass, so a "%2" inside a theme name stays as
    // it is. simplified() turns line breaks in the failure into spaces.
    if (!failure.isEmpty())
        return {false,
                QStringLiteral("theme '%1' not shown: %2").arg(installed, failure.simplified())};
    return Done;
}

ControlReply RemoteControl::stepTheme(int step)
{
    const QStringList sorted = themes();
    if (sorted.isEmpty())
        return {false, QStringLiteral("no theme is installed")};
    // switchTheme lists the folder again, so a theme removed in between gives an error reply. With
    // one theme installed and current, the step lands on it and nothing loads.
    return switchTheme(steppedTheme(sorted, m_settings.themeName(), step));
}

bool RemoteControl::spectrumVisible() const
{
    return !m_settings.flag(Setting::SpectrumHidden);
}

QString RemoteControl::theme() const
{
    return m_settings.themeName();
}

QStringList RemoteControl::themes() const
{
    return sortedThemeNames(listThemes(m_themesFolder));
}

int RemoteControl::sensitivityGain() const
{
    return m_settings.integer(Setting::SensitivityGain);
}

void RemoteControl::setSensitivityGain(int decibels)
{
    const int clamped = std::clamp(decibels, MinSensitivityGainDb, MaxSensitivityGainDb);
    // Compared after clamping, so asking for more than the maximum while already there writes
    // nothing.
    if (clamped != sensitivityGain())
        m_settings.set(Setting::SensitivityGain, clamped);
}

bool RemoteControl::autoSensitivity() const
{
    return m_settings.flag(Setting::AutoSensitivity);
}

void RemoteControl::setAutoSensitivity(bool automatic)
{
    if (automatic != autoSensitivity())
        m_settings.set(Setting::AutoSensitivity, automatic);
}
