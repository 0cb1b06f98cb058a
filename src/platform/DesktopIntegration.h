// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start at login and the theme package file type. Both touch only the
// user's own configuration, report nothing and stop at the first failure,
// leaving what they had written so far.
#include <QString>

class DesktopIntegration {
    Q_DISABLE_COPY_MOVE(DesktopIntegration)
protected:
    DesktopIntegration() = default;

public:
    virtual ~DesktopIntegration() = default;

    // Enables or removes the login entry called entryName for the running program.
    virtual void setAutoStart(bool enable, const QString &entryName) = 0;
    // True when the login entry called entryName starts the running program.
    virtual bool isAutoStartEnabled(const QString &entryName) const = 0;
    // Associates files ending in extension with
    // programFolder + the lower-cased applicationId, the file's path as argument.
    virtual void registerPackageType(const QString &extension, const QString &typeName,
                                     const QString &applicationId, const QString &programFolder,
                                     const QString &iconPath)
        = 0;
};
