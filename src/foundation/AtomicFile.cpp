// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/AtomicFile.h"

#include <QSaveFile>

FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s result; through Qt's
    // buffer a truncated file would be committed as if whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return FileWriteResult::failed(
            QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return FileWriteResult::failed(
            QStringLiteral("writing %1 stopped short: %2; the old file stays").arg(path, error));
    }
    if (!file.commit())
        return FileWriteResult::failed(QStringLiteral("cannot replace %1: %2; the old file stays")
                                           .arg(path, file.errorString()));
    return FileWriteResult::written();
}
