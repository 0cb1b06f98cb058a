// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The product's names and the file names every theme folder has.
#include <QString>

inline const QString ProductDisplayName = QStringLiteral("Sonalume");
inline const QString ProductFolderName = QStringLiteral("Sonalume");
// The files of a theme folder.
inline const QString ThemeFileName = QStringLiteral("theme.snt");
inline const QString PreviewFileName = QStringLiteral("preview.jpg");
// The theme of a first start, and the first to show when the chosen one fails.
inline const QString DefaultThemeName = QStringLiteral("Default");
