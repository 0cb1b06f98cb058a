// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A throw-away home with a program folder and a documents folder for start-up
// and settings tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "foundation/ApplicationFolders.h"

struct TempTree {
    QTemporaryDir root;

    QString path(const QString &relative) const
    {
        return root.path() + QLatin1Char('/') + relative;
    }

    // The root stands for the home; the documents folder exists unless told.
    FolderSources sources(bool withDocuments = true) const
    {
        QDir().mkpath(path(QStringLiteral("program")));
        if (withDocuments)
            QDir().mkpath(path(QStringLiteral("Documents")));
        return {path(QStringLiteral("program")), root.path(), path(QStringLiteral("Documents")),
                path(QStringLiteral(".local/share"))};
    }

    // The parent folder must already exist; old content is dropped.
    static void write(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }

    // A missing file reads as empty.
    static QByteArray read(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// "a=b\r\n" as UTF-16LE bytes, mark included.
inline QByteArray utf16Le(const QString &text, bool withMark = true)
{
    QByteArray bytes = withMark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        // Low byte first: U+20AC becomes AC 20. A character above U+FFFF is two QChars, so four
        // bytes.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

inline QByteArray utf16Be(const QString &text)
{
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) {
        // High byte first: U+20AC becomes 20 AC.
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xFF));
    }
    return bytes;
}
