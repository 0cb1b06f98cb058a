// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop integration on XDG desktops: an autostart entry, a shared-mime-info
// package, a desktop entry and the default in mimeapps.list.
#include "platform/DesktopIntegration.h"

class XdgDesktopIntegration final : public DesktopIntegration {
public:
    // programFile is what the login entry starts; empty means the running program.
    explicit XdgDesktopIntegration(QString programFile = QString());

    void setAutoStart(bool enable, const QString &entryName) override;
    bool isAutoStartEnabled(const QString &entryName) const override;
    void registerPackageType(const QString &extension, const QString &typeName,
                             const QString &applicationId, const QString &programFolder,
                             const QString &iconPath) override;

    // $XDG_CONFIG_HOME and $XDG_DATA_HOME with their fallbacks, ending in "/".
    static QString configHome();
    static QString dataHome();
    // "SonalumeThemePackage" -> "application/x-sonalume-theme-package".
    static QString mimeTypeFor(const QString &typeName);
    // The words a file manager shows for the type.
    static QString typeDescriptionFor(const QString &typeName);

private:
    // The login entry's file, or empty for a name that would lead out of its folder.
    static QString autostartFile(const QString &entryName);
    QString quotedProgram() const;

    QString m_programFile;
};

// True when the file's whole text (groupAndKey empty) or the value of
// "Group/Key" inside a desktop-entry style file equals expected after
// trimming and ASCII lower-casing both; a missing file or key reads as
// empty, any other failure gives false.
bool desktopFileValueMatches(const QString &path, const QString &groupAndKey,
                             const QString &expected);

// Desktop Entry string escapes (backslash, newline, tab, return).
QString escapeDesktopString(const QString &value);
// One Exec argument in double quotes, as the value is written in the file:
// quoting escapes, "%" doubled, then the string escapes.
QString quotedExecArgument(const QString &argument);
