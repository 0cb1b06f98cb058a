// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the drawn icons:
//   sonalume-icons FOLDER            the file icon that ships in Res/Images
//   sonalume-icons --hicolor FOLDER  the program's and the file type's icons
//                                    for the desktop's icon theme
#include "core/art/BuiltInIcon.h"
#include "core/art/ProductArt.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

// The theme's own name for the file type's icon: the MIME type, "/" as "-".
const QString PackageTypeIcon = QStringLiteral("application-x-sonalume-theme-package");

bool save(const QImage &image, const QString &file)
{
    if (QDir().mkpath(QFileInfo(file).absolutePath()) && image.save(file, "PNG"))
        return true;
    std::fprintf(stderr, "sonalume-icons: cannot write %s\n", qPrintable(file));
    return false;
}

bool writeScalableAppIcon(const QString &file)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    constexpr int size = 256;
    QSvgGenerator svg;
    svg.setFileName(file);
    svg.setSize(QSize(size, size));
    svg.setViewBox(QRect(0, 0, size, size));
    svg.setTitle(QStringLiteral("Sonalume"));
    QPainter p;
    if (!p.begin(&svg)) {
        std::fprintf(stderr, "sonalume-icons: cannot write %s\n", qPrintable(file));
        return false;
    }
    paintBuiltInTrayIcon(p, size);
    return p.end();
}

// The sizes menus, docks and file managers ask the icon theme for; each is
// drawn at its size rather than scaled, so small ones stay sharp.
bool writeIconTheme(const QString &folder)
{
    bool ok = true;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString sizeFolder = folder + QStringLiteral("/%1x%1/").arg(size);
        ok &= save(drawBuiltInTrayIcon(size), sizeFolder + QStringLiteral("apps/sonalume.png"));
        if (size <= 256)
            ok &= save(drawThemePackageIcon(size),
                       sizeFolder + QStringLiteral("mimetypes/") + PackageTypeIcon
                           + QStringLiteral(".png"));
    }
    ok &= writeScalableAppIcon(folder + QStringLiteral("/scalable/apps/sonalume.svg"));
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    // Drawing needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const bool iconTheme = argc == 3 && QByteArray(argv[1]) == "--hicolor";
    if (argc != 2 && !iconTheme) {
        std::fprintf(stderr, "usage: sonalume-icons [--hicolor] FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[argc - 1]);
    if (iconTheme)
        return writeIconTheme(folder) ? 0 : 1;
    return save(drawThemePackageIcon(256), folder + QStringLiteral("/ThemePackage.png")) ? 0 : 1;
}
