// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the drawn file icons that ship in Res/Images: sonalume-icons FOLDER.
#include "core/art/ProductArt.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sonalume-icons FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    const QString file = folder + QStringLiteral("/ThemePackage.png");
    if (!DrawThemePackageIcon(256).save(file, "PNG")) {
        std::fprintf(stderr, "sonalume-icons: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
