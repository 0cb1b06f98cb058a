// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/QtPrinters.h"
#include "common/ScopedEnv.h"
#include "common/TempTree.h"
#include "platform/linux/XdgWallpaper.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <map>
#include <optional>

namespace {

TEST(Wallpaper, GsettingsStringsAreUnquoted)
{
    const struct {
        const char *printed, *value;
    } cases[] = {
        {"'file:///home/me/Pictures/sea.jpg'\n", "file:///home/me/Pictures/sea.jpg"},
        {"\"it's.png\"", "it's.png"},
        {"'a\\'b\\\\c'", "a'b\\c"},
        {"'\\u00e9t\\u00e9.jpg'", "\xC3\xA9t\xC3\xA9.jpg"},
        {"''", ""},
        {"@as []", ""},
        {"'unterminated", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gsettingsStringValue(c.printed), QString::fromUtf8(c.value)) << c.printed;
}

TEST(Wallpaper, PlasmaTakesTheFirstWallpaperImage)
{
    // The first Image key belongs to an applet in the same containment and must be passed over;
    // only a Wallpaper group counts. Of the two that follow, the first in the file wins.
    const QByteArray appletsrc
        = "[ActionPlugins][0]\nRightButton;NoModifier=org.kde.contextmenu\n\n"
          "[Containments][1][Applets][3][Configuration][General]\nImage=file:///not/this.png\n\n"
          "[Containments][1][Wallpaper][org.kde.image][General]\n"
          "Image=file:///usr/share/wallpapers/sea.jpg\nSlidePaths=/usr/share/wallpapers/\n\n"
          "[Containments][2][Wallpaper][org.kde.image][General]\nImage=file:///second.jpg\n";
    EXPECT_EQ(plasmaWallpaperImage(appletsrc),
              QStringLiteral("file:///usr/share/wallpapers/sea.jpg"));
    EXPECT_EQ(plasmaWallpaperImage("[General]\nImage=x\n"), QString());
}

TEST(Wallpaper, OnlyAnExistingPictureFileCounts)
{
    TempTree tree;
    const QString picture = tree.path(QStringLiteral("my sea.png"));
    // A real image is written because existing is not enough: slideshow.xml exists too and is
    // turned down.
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    TempTree::write(tree.path(QStringLiteral("slideshow.xml")),
                    "<background><static/></background>");
    const QString url = QUrl::fromLocalFile(picture).toString(QUrl::FullyEncoded);
    // Unless the blank is encoded, the first case would not show that a file URL is decoded back
    // to the plain path.
    ASSERT_TRUE(url.contains(QLatin1String("%20")));

    const struct {
        QString given, expected;
    } cases[] = {
        {url, picture},
        {picture, picture},
        {tree.path(QString()), QString()}, // a folder
        {tree.path(QStringLiteral("missing.png")), QString()},
        {tree.path(QStringLiteral("slideshow.xml")), QString()}, // no picture
        {QStringLiteral("https://example.org/sea.png"), QString()},
        {QStringLiteral("relative/sea.png"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(localPictureFile(c.given), c.expected) << c.given.toStdString();
}

// A gsettings on PATH that answers from a table, hanging for the colour
// scheme when asked to.
void writeGsettings(const QString &folder, const QString &picture, const char *scheme, bool hang)
{
    // The tool is called as get, schema, key, so $3 is the key. A hang puts "exec /bin/sleep 30; "
    // before the echo. With exec the sleep takes over the shell's process, so ending that process
    // ends the sleep as well, and its full path is needed because the test's PATH does not lead to
    // it.
    const QString script = QStringLiteral("#!/bin/sh\n"
                                          "case \"$3\" in\n"
                                          "  color-scheme) %1echo \"'%2'\" ;;\n"
                                          "  picture-uri) echo \"'file://%3'\" ;;\n"
                                          "  picture-uri-dark) echo \"'file://%3.dark.png'\" ;;\n"
                                          "  *) exit 1 ;;\n"
                                          "esac\n")
                               .arg(hang ? QStringLiteral("exec /bin/sleep 30; ") : QString(),
                                    QLatin1String(scheme), picture);
    const QString path = folder + QStringLiteral("/gsettings");
    TempTree::write(path, script.toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Wallpaper, GnomeAsksGsettingsAndGivesUpOnAHang)
{
    TempTree tree;
    const QString picture = tree.path(QStringLiteral("light.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    // The dark picture needs a real file as well, since a path that leads to no picture is not
    // returned.
    QImage(8, 8, QImage::Format_RGB32).save(picture + QStringLiteral(".dark.png"));
    ScopedEnv env;
    // PATH holds this one folder, so the desktop's own gsettings cannot answer instead.
    env.set("PATH", tree.path(QString()));
    env.set("XDG_CURRENT_DESKTOP", QStringLiteral("GNOME"));

    writeGsettings(tree.path(QString()), picture, "default", false);
    EXPECT_EQ(xdgWallpaperPath(), picture);
    writeGsettings(tree.path(QString()), picture, "prefer-dark", false);
    EXPECT_EQ(xdgWallpaperPath(), picture + QStringLiteral(".dark.png"));

    writeGsettings(tree.path(QString()), picture, "prefer-dark", true);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(xdgWallpaperPath(), picture); // the scheme is unknown: the light picture
    // The script would sleep for 30 seconds, so a result in under 10 shows that the wait was cut
    // short.
    EXPECT_LT(clock.elapsed(), 10000);

    // With no gsettings to be found the result is empty, not an error.
    env.set("PATH", tree.path(QStringLiteral("nothing-here")));
    EXPECT_EQ(xdgWallpaperPath(), QString());
}

TEST(Wallpaper, PlasmaReadsItsAppletsFile)
{
    TempTree tree;
    const QString picture = tree.path(QStringLiteral("plasma.png"));
    QImage(8, 8, QImage::Format_RGB32).save(picture);
    ScopedEnv env;
    env.set("XDG_CURRENT_DESKTOP", QStringLiteral("KDE"));
    env.set("XDG_CONFIG_HOME", tree.path(QString()));
    // Asked before the file is written: a missing applets file gives an empty path, and the same
    // call succeeds once the file is there.
    EXPECT_EQ(xdgWallpaperPath(), QString());
    TempTree::write(tree.path(QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc")),
                    "[Containments][1][Wallpaper][org.kde.image][General]\nImage=file://"
                        + picture.toUtf8() + "\n");
    EXPECT_EQ(xdgWallpaperPath(), picture);
}

} // namespace
