// SPDX-License-Identifier: GPL-3.0-or-later
#include "themes/PackageInstall.h"

#include "app/Globals.h"
#include "app/MessageBoxes.h"
#include "app/SettingsStore.h"
#include "themes/ThemePackage.h"

// An empty name from the import ends the call with the earlier choice untouched. Otherwise the
// name becomes the current theme, in memory and in the flushed settings; loading it is left to the
// caller.
QString InstallThemePackage(const QString &packagePath)
{
    PackageImportHooks hooks;
    hooks.confirmReplace = [](const QString &question) { return ShowMessageBox(question, mbConfirm) == mrOk; };
    hooks.reportFailure = [](const QString &message) { ShowMessageBox(message, mbInformation); };
    const QString name = ImportedThemeName(ImportThemePackage(packagePath, hooks));
    if (name.isEmpty())
        return {};
    CurrentThemeName = name;
    WriteIniString(SettingKey::Root, SettingKey::ThemeName, name, QString(), false);
    FlushSettingsFile();
    return name;
}
