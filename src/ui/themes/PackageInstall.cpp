// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/themes/PackageInstall.h"

#include "core/themes/ThemePackage.h"
#include "foundation/Settings.h"
#include "ui/widgets/MessageBoxes.h"

// Runs importThemePackage with hooks that turn its questions and failures into message boxes. Any
// answer but mrOk declines a replacement, and the empty-name return comes before settings.set, so
// ThemeName survives an import that yields no name.
QString installThemePackage(const QString &packagePath, Settings &settings)
{
    PackageImportHooks hooks;
    hooks.confirmReplace
        = [](const QString &question) { return showMessageBox(question, mbConfirm) == mrOk; };
    hooks.reportFailure = [](const QString &message) { showMessageBox(message, mbInformation); };
    QString name = importedThemeName(importThemePackage(packagePath, hooks));
    if (name.isEmpty())
        return {};
    settings.set(Setting::ThemeName, name);
    return name;
}
