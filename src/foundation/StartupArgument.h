// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

inline const QString NeedRestartArgument = QStringLiteral("needrestart");

// True when the file name's extension, from its last dot on, is exactly ".snp".
bool isThemePackagePath(const QString &path);
