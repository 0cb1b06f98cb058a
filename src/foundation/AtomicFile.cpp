// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Qt words a refused open in its own way ("Existing file ... is not
// writable"); the folder's own answer names the cause: a read-only file
// system, a permission.
QString whyNotWritable(const QString &path, const QString &qtWords)
{
    for (const QString &place : {path, QFileInfo(path).absolutePath()}) {
        if (QFileInfo::exists(place) && ::access(QFile::encodeName(place).constData(), W_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
    }
    return qtWords;
}

} // namespace

FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s result; through Qt's
    // buffer a truncated file would be committed as if whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileWriteResult::failed(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()),
            whyNotWritable(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return FileWriteResult::failed(
            QStringLiteral("writing %1 stopped short: %2; the old file stays").arg(path, error),
            error);
    }
    if (!file.commit())
        return FileWriteResult::failed(QStringLiteral("cannot replace %1: %2; the old file stays")
                                           .arg(path, file.errorString()),
                                       file.errorString());
    return FileWriteResult::written();
}
