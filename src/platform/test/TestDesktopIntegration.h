// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what the program asks of the desktop and keeps the login entry's
// state in memory; nothing on disk changes.
#include "platform/DesktopIntegration.h"

#include <QSet>
#include <QStringList>

#include <utility>

class TestDesktopIntegration : public DesktopIntegration {
public:
    void setAutoStart(bool enable, const QString &entryName) override
    {
        autoStartCalls.append({enable, entryName});
        if (enable)
            autoStartEntries.insert(entryName);
        else
            autoStartEntries.remove(entryName);
    }
    bool isAutoStartEnabled(const QString &entryName) const override
    {
        return autoStartEntries.contains(entryName);
    }
    void registerPackageType(const QString &extension, const QString &typeName,
                             const QString &applicationId, const QString &programFolder,
                             const QString &iconPath) override
    {
        packageTypes.append({extension, typeName, applicationId, programFolder, iconPath});
    }

    QList<std::pair<bool, QString>> autoStartCalls;
    QSet<QString> autoStartEntries;
    QList<QStringList> packageTypes;
};
