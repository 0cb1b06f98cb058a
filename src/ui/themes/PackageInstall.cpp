// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/PackageInstall.h"

#include "core/themes/ThemePackage.h"
#include "foundation/Settings.h"
#include "ui/widgets/MessageBoxes.h"

QString InstallThemePackage(const QString &packagePath)
{
    PackageImportHooks hooks;
    hooks.confirmReplace
        = [](const QString &question) { return ShowMessageBox(question, mbConfirm) == mrOk; };
    hooks.reportFailure = [](const QString &message) { ShowMessageBox(message, mbInformation); };
    const QString name = ImportedThemeName(ImportThemePackage(packagePath, hooks));
    if (name.isEmpty())
        return {};
    Settings::instance().setThemeName(name);
    return name;
}
