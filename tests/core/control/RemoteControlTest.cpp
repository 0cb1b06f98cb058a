// SPDX-License-Identifier: GPL-3.0-or-later
// The commands against a real library and settings file, with the program's
// part played by recording hooks.
#include "core/control/RemoteControl.h"
#include "common/TempTree.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Performs control verbs on a RemoteControl and checks three traces: the hook calls, the stored
// settings and the announced property changes. The show/hide and theme hooks store their result in
// the settings, which is how the control's getters come to see it. SetUp stores Firefly as the
// current theme before the control exists, so both recording lists start empty. The settings are
// one shared instance, so each test loads them from its own temporary tree and closes the file in
// TearDown.
class RemoteControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadStartupSettings(tree.sources());
        for (const char *name : {"Default", "Firefly", "Neon Rings"}) {
            const QString folder = applicationFolders().themesFolder + QLatin1String(name);
            QDir().mkpath(folder);
            TempTree::write(folder + QStringLiteral("/theme.snt"), "<theme><spectrum/></theme>");
        }
        settings.set(Setting::ThemeName, QStringLiteral("Firefly"));
        // The hooks are matched by position: visibility, theme, settings window, designer, quit.
        // The settings and designer hooks look alike, so only the order tells them apart.
        control = std::make_unique<RemoteControl>(
            settings, applicationFolders().themesFolder,
            RemoteControlHooks{
                [this](bool hidden) {
                    calls << (hidden ? QStringLiteral("hide") : QStringLiteral("show"));
                    settings.set(Setting::SpectrumHidden, hidden);
                },
                [this](const QString &name) {
                    calls << QStringLiteral("theme ") + name;
                    // A returned text means failure, an empty string success. On failure the
                    // stored theme stays as it was. The line break in the text is there for the
                    // control to fold into its one-line error.
                    if (name == QLatin1String("Neon Rings") && themeFails)
                        return QStringLiteral("xul file not found:\n/x/theme.snt");
                    settings.set(Setting::ThemeName, name);
                    return QString();
                },
                [this] { calls << QStringLiteral("settings"); },
                [this] { calls << QStringLiteral("designer"); },
                [this] {
                    calls << QStringLiteral("quit");
                    // Empty means the program agrees to end; any other text is the reason it does
                    // not.
                    return quitRefusal;
                },
            });
        QObject::connect(control.get(), &RemoteControl::propertyChanged,
                         [this](ControlProperty property) { changes << property; });
    }
    // TearDown runs before the members are destroyed, so the settings file is closed while its
    // temporary tree still exists.
    void TearDown() override { closeSettingsFile(); }

    ControlReply perform(ControlVerb verb, const QString &name = {})
    {
        return control->perform({verb, name});
    }

    TempTree tree;
    Settings &settings = Settings::instance();
    std::unique_ptr<RemoteControl> control;
    QStringList calls;
    QList<ControlProperty> changes;
    bool themeFails = false;
    QString quitRefusal;
};

TEST_F(RemoteControlTest, ToggleFollowsTheStoredChoice)
{
    settings.set(Setting::SpectrumHidden, true);
    EXPECT_FALSE(control->spectrumVisible());
    // The first toggle finds the spectrum hidden and shows it. The hook stores that, so the second
    // toggle finds it visible and hides it; a hook that stored nothing would get "show" twice.
    EXPECT_TRUE(perform(ControlVerb::Toggle).done);
    EXPECT_TRUE(perform(ControlVerb::Toggle).done);
    EXPECT_TRUE(perform(ControlVerb::Show).done);
    EXPECT_EQ(
        calls,
        (QStringList{QStringLiteral("show"), QStringLiteral("hide"), QStringLiteral("show")}));
    EXPECT_TRUE(changes.contains(ControlProperty::Visible));
}

TEST_F(RemoteControlTest, ThemesSwitchOnlyToInstalledOnes)
{
    // The hook must receive the installed spelling, not the typed one, as the recorded call at the
    // end shows.
    EXPECT_TRUE(perform(ControlVerb::SetTheme, QStringLiteral("neon rings")).done);
    EXPECT_EQ(control->theme(), QStringLiteral("Neon Rings"));
    EXPECT_TRUE(changes.contains(ControlProperty::Theme));
    // The current one again loads nothing, as a click on its tile.
    EXPECT_TRUE(perform(ControlVerb::SetTheme, QStringLiteral("Neon Rings")).done);
    // A misspelt name, a path that would lead out of the theme's folder, and no name at all: each
    // is the caller's mistake, hence badArgument.
    for (const QString &name :
         {QStringLiteral("Neon Ringz"), QStringLiteral("../Default"), QString()}) {
        const ControlReply reply = perform(ControlVerb::SetTheme, name);
        EXPECT_FALSE(reply.done) << name.toStdString();
        EXPECT_TRUE(reply.badArgument);
        EXPECT_FALSE(reply.error.isEmpty());
    }
    // Five SetTheme commands leave one entry: the repeated name and the three refused ones do not
    // reach the hook.
    EXPECT_EQ(calls, QStringList{QStringLiteral("theme Neon Rings")});
    EXPECT_EQ(settings.text(Setting::ThemeName), QStringLiteral("Neon Rings"));
}

TEST_F(RemoteControlTest, AThemeThatDoesNotLoadIsAFailureOnOneLine)
{
    themeFails = true;
    const ControlReply reply = perform(ControlVerb::SetTheme, QStringLiteral("Neon Rings"));
    EXPECT_FALSE(reply.done);
    // The name is valid and installed, so the fault is not in the argument; this flag separates a
    // load failure from a wrong name.
    EXPECT_FALSE(reply.badArgument);
    EXPECT_EQ(reply.error,
              QStringLiteral("theme 'Neon Rings' not shown: xul file not found: /x/theme.snt"));
}

TEST_F(RemoteControlTest, NextAndPreviousWalkTheSortedLibrary)
{
    QStringList walked;
    // Starting at Firefly, the walk goes to Neon Rings, wraps to Default and returns to Firefly.
    // The step back after the loop therefore lands on Default.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(perform(ControlVerb::NextTheme).done);
        walked << control->theme();
    }
    EXPECT_EQ(walked,
              (QStringList{QStringLiteral("Neon Rings"), QStringLiteral("Default"),
                           QStringLiteral("Firefly")}));
    ASSERT_TRUE(perform(ControlVerb::PreviousTheme).done);
    EXPECT_EQ(control->theme(), QStringLiteral("Default"));
    EXPECT_EQ(control->themes(),
              (QStringList{QStringLiteral("Default"), QStringLiteral("Firefly"),
                           QStringLiteral("Neon Rings")}));
}

TEST_F(RemoteControlTest, AnEmptyLibraryHasNoNextTheme)
{
    // The control was built while three themes were on disk, so the error shows that the library
    // is not fixed at construction. The settings still name Firefly, which must not count as
    // installed.
    QDir(applicationFolders().themesFolder).removeRecursively();
    const ControlReply reply = perform(ControlVerb::NextTheme);
    EXPECT_FALSE(reply.done);
    EXPECT_EQ(reply.error, QStringLiteral("no theme is installed"));
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(RemoteControlTest, WindowsAndQuitGoToTheProgram)
{
    for (ControlVerb verb : {ControlVerb::ShowSettings, ControlVerb::EditTheme, ControlVerb::Quit})
        EXPECT_TRUE(perform(verb).done);
    EXPECT_EQ(calls,
              (QStringList{QStringLiteral("settings"), QStringLiteral("designer"),
                           QStringLiteral("quit")}));
    // The program may refuse to end (unsaved edits): the caller hears why.
    quitRefusal = QStringLiteral("the theme designer holds unsaved edits");
    // The hook's text comes back unchanged as the error of a reply that is not done.
    EXPECT_EQ(perform(ControlVerb::Quit), (ControlReply{false, quitRefusal}));
}

TEST_F(RemoteControlTest, TheGainIsClampedAndStored)
{
    // No hook exists for the sensitivity values: the control writes them to the settings itself.
    // Values beyond either end are stored as the nearest limit, not rejected.
    control->setSensitivityGain(99);
    EXPECT_EQ(settings.integer(Setting::SensitivityGain), MaxSensitivityGainDb);
    control->setSensitivityGain(-99);
    EXPECT_EQ(control->sensitivityGain(), MinSensitivityGainDb);
    control->setAutoSensitivity(true);
    EXPECT_TRUE(settings.flag(Setting::AutoSensitivity));
    // Comparing the whole list demands exactly one announcement for each of the three setter
    // calls, in call order.
    EXPECT_EQ(
        changes,
        (QList<ControlProperty>{ControlProperty::SensitivityGain, ControlProperty::SensitivityGain,
                                ControlProperty::AutoSensitivity}));
}

} // namespace
