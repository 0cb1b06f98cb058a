// SPDX-License-Identifier: GPL-3.0-or-later
// Settings.ini as the program meets it at start: loaded, flushed back, and
// loaded again by the next start, which must find the same settings.
#include "FuzzSupport.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/IniDocument.h"
#include "foundation/Settings.h"
#include "foundation/SettingsStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// Filled once by the initializer and read by startUp(), so every load in the run looks in the same
// folders.
FolderSources Sources;
QString SettingsPath;

// The defaulted comparison covers each member, so a setting is compared only if it stands here.
// startUp() fills the struct by position: a new member needs its value at the same place in that
// list.
struct Loaded {
    QString language;
    int monitor = 0;
    int speed = 0;
    QString theme;
    bool autoStart = false;
    bool highPerformance = false;
    QString updateHost;
    QString mirrorHost;
    bool operator==(const Loaded &) const = default;
};

Loaded startUp()
{
    loadStartupSettings(Sources);
    return {Settings::instance().text(Setting::Language),
            Settings::instance().integer(Setting::MonitorIndex),
            Settings::instance().integer(Setting::AnimationSpeed),
            Settings::instance().themeName(),
            Settings::instance().flag(Setting::AutoStart),
            Settings::instance().flag(Setting::HighPerformanceMode),
            Settings::instance().text(Setting::UpdateServerHost),
            Settings::instance().text(Setting::ChineseMirrorHost)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QCoreApplication>((*argv)[0]);
    static QTemporaryDir tree;
    Sources = {tree.path() + QStringLiteral("/program"), tree.path(),
               tree.path() + QStringLiteral("/Documents"),
               tree.path() + QStringLiteral("/.local/share")};
    // writeFuzzFile() opens a file but makes no folders, so the settings file's folder has to
    // exist before the first input.
    for (const QString &folder :
         {Sources.exeFolder, Sources.documentsFolder + QStringLiteral("/Sonalume")})
        QDir().mkpath(folder);
    SettingsPath = Sources.documentsFolder + QStringLiteral("/Sonalume/Settings.ini");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    // What the reader keeps, its own output gives back unchanged.
    const QByteArray written = IniDocument::parse(bytes).toUtf16LeBytes();
    // The input itself may differ from the written form, so output is compared with output, not
    // with the input bytes.
    FUZZ_CHECK(IniDocument::parse(written).toUtf16LeBytes() == written);

    writeFuzzFile(SettingsPath, bytes);
    const Loaded first = startUp();
    // The flush must come between the two loads: the second start then reads what the program
    // wrote, not the raw input.
    FUZZ_CHECK(flushSettingsFile());
    const Loaded second = startUp();
    FUZZ_CHECK(first == second);
    // All inputs run in one process, so the file is closed before the next input overwrites it.
    closeSettingsFile();
    return 0;
}
