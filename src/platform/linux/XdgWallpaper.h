// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wallpaper picture on XDG desktops.
#include <QByteArray>
#include <QString>

// GNOME's picture-uri (picture-uri-dark under a dark colour scheme), or KDE
// Plasma's wallpaper image when the desktop is Plasma; a local picture file
// or empty. Asks gsettings with a bounded wait.
QString xdgWallpaperPath();

// The string in gsettings' printed form ('text' or "text", with escapes);
// empty for anything else.
QString gsettingsStringValue(const QByteArray &printed);
// The Image= value of the first wallpaper group of Plasma's
// plasma-org.kde.plasma.desktop-appletsrc.
QString plasmaWallpaperImage(const QByteArray &appletsrc);
// A file: URL or an absolute path, as a local path when it names an existing
// file (not a folder) in a format that can be read as a picture; else empty.
QString localPictureFile(const QString &uriOrPath);
