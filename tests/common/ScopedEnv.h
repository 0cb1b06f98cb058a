// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sets environment variables for one test and puts the old values (or their
// absence) back when it goes out of scope.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <string>

class ScopedEnv {
public:
    void set(const char *name, const QString &value)
    {
        if (!m_saved.count(name))
            m_saved[name]
                = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<QByteArray>> m_saved;
};
