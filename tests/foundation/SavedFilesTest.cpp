// SPDX-License-Identifier: GPL-3.0-or-later
// Files that users already have: Settings.ini and a theme written by an
// earlier build (tests/fixtures/saved) load with every value, and are written
// back with the same keys, attribute names and values.
#include "common/TempTree.h"
#include "core/scene/SpectrumItem.h"
#include "core/themes/ThemeSession.h"
#include "foundation/ApplicationFolders.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// Proves that saved files survive a round trip. Each test copies the fixture files into a
// temporary user folder, runs the normal start-up on them, checks the loaded values one by one,
// stores them again and compares the result with the fixture byte for byte. The order matters: the
// files must be in place before loadStartupSettings reads them. Settings::instance() and the open
// settings file are shared by the whole process, so the fixture closes that file around each test.
const QString Saved = QStringLiteral(SONALUME_SOURCE_DIR "/tests/fixtures/saved/");

class SavedFilesTest : public ::testing::Test {
protected:
    // A settings file left open by an earlier test would otherwise still be in use when this one
    // starts.
    void SetUp() override { closeSettingsFile(); }
    void TearDown() override { closeSettingsFile(); }

    // The saved files in a fresh user folder, then start-up as the program runs it.
    void startUpWithSavedFiles()
    {
        const FolderSources sources = tree.sources();
        userFolder = tree.path(QStringLiteral("Documents/Sonalume/"));
        // QFile::copy creates no folders, so the deepest one is made first, and mkpath makes its
        // parents as well. The relative names in the loop then fit both the fixture and the user
        // folder.
        QDir().mkpath(userFolder + QStringLiteral("Themes/Handmade"));
        for (const QString &file :
             {QStringLiteral("Settings.ini"), QStringLiteral("Themes/Handmade/theme.snt")})
            ASSERT_TRUE(QFile::copy(Saved + file, userFolder + file)) << file.toStdString();
        loadStartupSettings(sources);
    }

    TempTree tree;
    // Ends with a slash, so file names are appended directly.
    QString userFolder;
};

TEST_F(SavedFilesTest, SettingsLoadWithEveryValueAndAreWrittenBackUnchanged)
{
    startUpWithSavedFiles();
    Settings &settings = Settings::instance();
    // The same list serves for checking and for storing again, so a setting added here is covered
    // both ways. -6 stands for a negative number, and the two names with dots and hyphens for text
    // that must come back untouched.
    const std::vector<std::pair<Setting, QVariant>> saved{
        {Setting::Language, QStringLiteral("zh_CN")},
        {Setting::MonitorIndex, 1},
        {Setting::MonitorName, QStringLiteral("HDMI-1")},
        {Setting::AnimationSpeed, 2},
        {Setting::SensitivityGain, -6},
        {Setting::AutoSensitivity, true},
        {Setting::SoundSource,
         QStringLiteral("alsa_output.pci-0000_00_1f.3.analog-stereo.monitor")},
        {Setting::EveryMonitor, true},
        {Setting::ThemeName, QStringLiteral("Handmade")},
        {Setting::AutoStart, false},
        {Setting::HighPerformanceMode, true},
        {Setting::FirstRun, false},
        {Setting::HideForFullScreen, false},
        {Setting::SpectrumHidden, true},
        {Setting::UpdateServerHost, QStringLiteral("updates.example.org")},
        {Setting::ChineseMirrorHost, QStringLiteral("cn.updates.example.org")},
    };
    for (const auto &[key, value] : saved)
        EXPECT_EQ(settings.value(key), value) << settings.storedName(key).toStdString();
    // The path is derived from the stored ThemeName, so "Handmade" leads to the copied theme.
    EXPECT_EQ(settings.themeFile(), userFolder + QStringLiteral("Themes/Handmade/theme.snt"));

    // Each setting stored again with the value it holds: the same file, byte for byte.
    for (const auto &[key, value] : saved)
        EXPECT_TRUE(settings.set(key, value)) << settings.storedName(key).toStdString();
    // Compared with the fixture and not with an earlier state of the copy, so a change made during
    // start-up would show as well. Equal bytes also mean that the keys kept their order.
    EXPECT_EQ(TempTree::read(userFolder + QStringLiteral("Settings.ini")),
              TempTree::read(Saved + QStringLiteral("Settings.ini")));
}

TEST_F(SavedFilesTest, ThemeLoadsWithEveryAttributeAndIsWrittenBackUnchanged)
{
    startUpWithSavedFiles();
    ThemeSession session;
    // Without a loaded theme the checks below would say nothing, so the test ends here on any
    // other outcome.
    ASSERT_EQ(session.load(userFolder + QStringLiteral("Themes/Handmade/")), ThemeLoadOutcome::Ok);
    EXPECT_EQ(session.placement().alignStyle, 3);
    EXPECT_EQ(session.placement().alignPercent, 45);
    EXPECT_FALSE(session.placement().excludeTaskBarArea);
    const SpectrumItem &spectrum = session.spectrum();
    EXPECT_EQ(spectrum.style(), SpectrumStyle::BarsLeftAndRight);
    EXPECT_EQ(spectrum.itemCount(), 64);
    EXPECT_EQ(spectrum.itemHeight(), 80);
    EXPECT_EQ(spectrum.smoothing(), 40);
    EXPECT_EQ(spectrum.gravity(), 70);
    // The float comparisons allow for a few units of rounding in the last place.
    EXPECT_FLOAT_EQ(spectrum.lineSize(), 3.0f);
    EXPECT_FLOAT_EQ(spectrum.dotSize(), 3.5f);
    EXPECT_TRUE(spectrum.isDisplayBlock());
    EXPECT_FLOAT_EQ(spectrum.blockSize(), 2.5f);
    EXPECT_EQ(spectrum.blockSpeed(), 9);
    const Stroke &line = spectrum.linePen();
    EXPECT_EQ(line.style(), FillKind::Gradient);
    EXPECT_EQ(line.gradient().startColor(), 0xFFFF0000u);
    EXPECT_EQ(line.gradient().stopColor(), 0x280000FFu);
    EXPECT_EQ(line.gradient().style(), GradientShape::Radial);
    EXPECT_EQ(line.gradient().direction(), GradientDirection::ForwardDiagonal);
    EXPECT_EQ(line.cap(), LineCap::Round);
    EXPECT_EQ(line.join(), LineJoin::Bevel);
    EXPECT_EQ(line.dash(), DashStyle::Dot);
    EXPECT_EQ(spectrum.blockPen().solidColor(), 0xC8FFFF00u);
    EXPECT_EQ(spectrum.blockPen().cap(), LineCap::Round);

    // Nothing was changed since loading, so saving must reproduce the file. This also catches an
    // attribute that is lost on the way but has no check above.
    EXPECT_TRUE(session.save());
    EXPECT_EQ(TempTree::read(userFolder + QStringLiteral("Themes/Handmade/theme.snt")),
              TempTree::read(Saved + QStringLiteral("Themes/Handmade/theme.snt")));
}

} // namespace
