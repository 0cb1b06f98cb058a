// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Settings.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/Product.h"
#include "foundation/SettingsStore.h"
#include "foundation/Translation.h"

#include <algorithm>
#include <array>

namespace {

// How a value is kept in Settings.ini.
enum class Stored {
    Integer, // decimal; the default stays out of the file
    Text,    // the value `omitted` stays out of the file
    Switch,  // 0 or 1; off stays out of the file
    Flag,    // 0 or 1, written whatever it is ("isFirstRun=0" must reach the file)
};

// What an integer outside its range reads as.
enum class OutOfRange { Kept, Default, Clamped };

// Describes one setting fully, so that readStored and writeStored branch on the kind of value and
// never on a particular setting. The range counts only for Integer rows whose outOfRange is not
// Kept.
struct SettingRow {
    Setting key;
    const char *storedName; // never renamed: the users' files have it
    Stored stored;
    QVariant defaultValue;
    const char *omitted = nullptr; // Text: the value kept out of the file; nullptr: the default
    int minimum = 0;
    int maximum = 0;
    OutOfRange outOfRange = OutOfRange::Kept;
};

// Rows must stand in the order of the Setting enumerators, because rowOf and m_values are indexed
// by the enumerator's number: Language is row 0 and HideDelay row 17. A new setting needs its row
// at the matching place and a larger array size. The rows are built once, on the first call.
const std::array<SettingRow, 18> &table()
{
    static const std::array<SettingRow, 18> rows{{
        {Setting::Language, "LangName", Stored::Text, QStringLiteral("Default")},
        {Setting::MonitorIndex, "MoniterIndex", Stored::Integer, 0},
        {Setting::MonitorName, "MonitorName", Stored::Text, QString()},
        // Unknown speeds run at the normal one, as the list shows them.
        {Setting::AnimationSpeed, "Spirituality", Stored::Integer, 0, nullptr, 0, 4,
         OutOfRange::Default},
        {Setting::SensitivityGain, "SensitivityGain", Stored::Integer, 0, nullptr,
         MinSensitivityGainDb, MaxSensitivityGainDb, OutOfRange::Clamped},
        {Setting::AutoSensitivity, "AutoSensitivity", Stored::Switch, false},
        {Setting::SoundSource, "SoundSource", Stored::Text, QString()},
        {Setting::EveryMonitor, "EveryMonitor", Stored::Switch, false},
        // Written whenever chosen, "Default" too.
        {Setting::ThemeName, "ThemeName", Stored::Text, DefaultThemeName, ""},
        {Setting::AutoStart, "AutoStart", Stored::Flag, true},
        {Setting::HighPerformanceMode, "EnabledHighPerformanceMode", Stored::Flag, false},
        {Setting::FirstRun, "isFirstRun", Stored::Flag, true},
        {Setting::HideForFullScreen, "HideForFullScreen", Stored::Flag, true},
        {Setting::SpectrumHidden, "SpectrumHidden", Stored::Flag, false},
        {Setting::UpdateServerHost, "UpdateServerHost", Stored::Text, DefaultUpdateServerHost},
        {Setting::ChineseMirrorHost, "ChineseMirrorHost", Stored::Text, DefaultChineseMirrorHost},
        {Setting::SoundSourceDescription, "SoundSourceDescription", Stored::Text, QString()},
        // 0 hides at the next tick, without fading; a minute is more than any rest in music.
        {Setting::HideDelay, "HideDelay", Stored::Integer, 1500, nullptr, 0, 60000,
         OutOfRange::Clamped},
    }};
    return rows;
}

const SettingRow &rowOf(Setting key)
{
    const SettingRow &row = table()[size_t(key)];
    // Catches a row out of order, in builds with assertions on.
    Q_ASSERT(row.key == key);
    return row;
}

QVariant readStored(const SettingRow &row)
{
    const QString name = QLatin1String(row.storedName);
    switch (row.stored) {
    case Stored::Integer: {
        const int number = readIniInteger(SettingKey::Root, name, row.defaultValue.toInt());
        // Kept skips the check, so a MonitorIndex of 2 passes although its row leaves the range at
        // 0 to 0.
        if (row.outOfRange == OutOfRange::Kept || (number >= row.minimum && number <= row.maximum))
            return number;
        // A stored SensitivityGain of 50 reads as 36 and a HideDelay of -5 as 0, while an
        // AnimationSpeed of 9 falls through to its default, 0.
        if (row.outOfRange == OutOfRange::Clamped)
            return std::clamp(number, row.minimum, row.maximum);
        return row.defaultValue;
    }
    case Stored::Text:
        return readIniString(SettingKey::Root, name, row.defaultValue.toString());
    case Stored::Switch:
        // Any number but 0 counts as on; a missing key reads as off.
        return readIniInteger(SettingKey::Root, name, 0) != 0;
    case Stored::Flag:
        return readIniBool(SettingKey::Root, name, row.defaultValue.toBool());
    }
    return row.defaultValue;
}

void writeStored(const SettingRow &row, const QVariant &value)
{
    const QString name = QLatin1String(row.storedName);
    switch (row.stored) {
    case Stored::Integer:
        // The last argument, false, puts off the file write here and in the cases below. commit()
        // flushes once, after all the values of a change are in the store.
        writeIniInteger(SettingKey::Root, name, value.toInt(), row.defaultValue.toInt(), false);
        break;
    case Stored::Text:
        // ThemeName has "" as its omitted value, so choosing "Default" still reaches the file.
        // Rows with nullptr leave out their default instead.
        writeIniString(SettingKey::Root, name, value.toString(),
                       row.omitted ? QString::fromLatin1(row.omitted) : row.defaultValue.toString(),
                       false);
        break;
    case Stored::Switch:
        writeIniInteger(SettingKey::Root, name, value.toBool() ? 1 : 0, 0, false);
        break;
    case Stored::Flag:
        writeIniBool(SettingKey::Root, name, value.toBool(), row.defaultValue.toBool(), false);
        break;
    }
}

} // namespace

// Fills m_values in table order, so each enumerator is a valid index and value() gives defaults
// even before load().
Settings::Settings() : m_shownTheme(DefaultThemeName)
{
    for (const SettingRow &row : table())
        m_values.push_back(row.defaultValue);
}

Settings &Settings::instance()
{
    static Settings settings;
    return settings;
}

QString Settings::storedName(Setting key)
{
    return QLatin1String(rowOf(key).storedName);
}

// The settings file must be open by now. Values corrected on reading change in memory only, and no
// signal is sent. The language path is set here, but its file is not loaded.
void Settings::load()
{
    for (const SettingRow &row : table())
        m_values[size_t(row.key)] = readStored(row);
    m_shownTheme = text(Setting::ThemeName);
    setLanguageFilePath(languageFilePathFor(text(Setting::Language)));
}

QVariant Settings::value(Setting key) const
{
    return m_values[size_t(key)];
}

// Changes memory and the store but not the file; commit() must follow. Ranges are applied on
// reading, not here.
void Settings::store(Setting key, const QVariant &value)
{
    m_values[size_t(key)] = value;
    writeStored(rowOf(key), value);
}

// Runs after store(), so a directly connected listener already reads the new value when changed()
// arrives. The result is returned after both signals.
FileWriteResult Settings::commit(Setting key)
{
    FileWriteResult written = flushSettingsFile();
    if (!written)
        Q_EMIT notSaved(written);
    Q_EMIT changed(key);
    return written;
}

FileWriteResult Settings::set(Setting key, const QVariant &value)
{
    store(key, value);
    // These follow-up steps come before commit(), as listeners to changed() may translate texts or
    // ask for themeFolder() at once. Storing a theme also ends any theme shown through
    // showThemeWithoutStoring().
    if (key == Setting::Language) {
        setLanguageFilePath(languageFilePathFor(value.toString()));
        loadLanguageFile();
    } else if (key == Setting::ThemeName) {
        m_shownTheme = value.toString();
    }
    return commit(key);
}

FileWriteResult Settings::setMonitor(int index, const QString &name)
{
    // Both halves are stored before the single commit, so the file and the listeners never get a
    // new index with the old name. Listeners must watch MonitorIndex, as MonitorName is not
    // announced here.
    store(Setting::MonitorIndex, index);
    store(Setting::MonitorName, name);
    return commit(Setting::MonitorIndex);
}

QString Settings::themeFolder() const
{
    // The name is joined without a separator, so themesFolder has to end with a slash. The result
    // ends with one too, which themeFile() relies on: "Default" gives "Default/theme.snt" under
    // the themes folder.
    return withTrailingSlash(applicationFolders().themesFolder + m_shownTheme);
}

QString Settings::themeFile() const
{
    return themeFolder() + ThemeFileName;
}

void Settings::showThemeWithoutStoring(const QString &name)
{
    // value(Setting::ThemeName) keeps the stored choice, so the two can differ until the next
    // load() or set() of ThemeName.
    m_shownTheme = name;
}
