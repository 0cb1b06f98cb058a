// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux/XdgWallpaper.h"

#include "platform/linux/XdgDesktopIntegration.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// gsettings answers in milliseconds; a wedged settings daemon must not hold
// the interface.
constexpr int GsettingsWaitMs = 2000;
// appletsrc is a few kilobytes; a larger file is not Plasma's.
constexpr qint64 MaxAppletsrcSize = 1024 * 1024;

// Gives the printed output, or nothing when the tool is missing, too slow or fails, as it does for
// an unknown schema or key. Callers cannot tell these cases apart and treat them as an unset
// value.
QByteArray gsettings(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    // This one wait covers both starting and running; it also gives false when the program could
    // not be started.
    if (!process.waitForFinished(GsettingsWaitMs)) {
        process.kill();
        process.waitForFinished(GsettingsWaitMs);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

// A desktop without the color-scheme key gives an empty scheme and so takes the light picture. The
// light one also stands in when the dark setting names no readable picture.
QString gnomeWallpaperPath()
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const QString scheme = gsettingsStringValue(
        gsettings({QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                   QStringLiteral("color-scheme")}));
    if (scheme == QLatin1String("prefer-dark")) {
        QString dark = localPictureFile(gsettingsStringValue(
            gsettings({QStringLiteral("get"), schema, QStringLiteral("picture-uri-dark")})));
        if (!dark.isEmpty())
            return dark;
    }
    return localPictureFile(gsettingsStringValue(
        gsettings({QStringLiteral("get"), schema, QStringLiteral("picture-uri")})));
}

QString plasmaWallpaperPath()
{
    QFile file(XdgDesktopIntegration::configHome()
               + QStringLiteral("plasma-org.kde.plasma.desktop-appletsrc"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxAppletsrcSize)
        return {};
    // The read is capped as well, so a file that grows after the size check still cannot exceed
    // the limit.
    return localPictureFile(plasmaWallpaperImage(file.read(MaxAppletsrcSize)));
}

char16_t escapedCharacter(char16_t c)
{
    switch (c) {
    case u'n':
        return u'\n';
    case u't':
        return u'\t';
    case u'r':
        return u'\r';
    // Covers escaped quotes and backslashes, which stand for themselves.
    default:
        return c;
    }
}

} // namespace

QString gsettingsStringValue(const QByteArray &printed)
{
    const QString text = QString::fromUtf8(printed).trimmed();
    if (text.size() < 2)
        return {};
    const QChar quote = text.front();
    if ((quote != QLatin1Char('\'') && quote != QLatin1Char('"')) || text.back() != quote)
        return {};
    QString value;
    // Runs between the two quotes, leaving both out.
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 >= text.size() - 1) {
            value.append(c);
            continue;
        }
        const QChar next = text[++i];
        if (next == QLatin1Char('u') && i + 4 < text.size() - 1) {
            bool ok = false;
            const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (ok) {
                value.append(QChar(code));
                i += 4;
                continue;
            }
        }
        value.append(QChar(escapedCharacter(next.unicode())));
    }
    return value;
}

QString plasmaWallpaperImage(const QByteArray &appletsrc)
{
    bool inWallpaperGroup = false;
    for (const QByteArray &rawLine : appletsrc.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.startsWith('[')) {
            // Group headers are nested, as in
            // "[Containments][1][Wallpaper][org.kde.image][General]", so the middle part is
            // searched for and the last one must match.
            inWallpaperGroup = line.contains("[Wallpaper]") && line.endsWith("[General]");
            continue;
        }
        if (inWallpaperGroup && line.startsWith("Image=")) {
            QString value = QString::fromUtf8(line.mid(6)).trimmed();
            // An empty Image= does not end the search; a later wallpaper group may have a value.
            if (!value.isEmpty())
                return value;
        }
    }
    return {};
}

QString localPictureFile(const QString &uriOrPath)
{
    QString path;
    if (uriOrPath.startsWith(QLatin1Char('/'))) {
        path = uriOrPath;
    } else {
        const QUrl url(uriOrPath);
        if (!url.isLocalFile())
            return {};
        path = url.toLocalFile();
    }
    if (!QFileInfo(path).isFile())
        return {};
    // A slideshow description or a format without a decoder here counts as
    // no wallpaper, so the preview is made on white rather than never.
    QImageReader reader(path);
    return reader.canRead() ? path : QString();
}

QString xdgWallpaperPath()
{
    // The variable may list several names separated by colons, hence the search inside it. When it
    // is unset or names another desktop, GNOME's settings are asked.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP")
            .contains(QLatin1String("KDE"), Qt::CaseInsensitive))
        return plasmaWallpaperPath();
    return gnomeWallpaperPath();
}
