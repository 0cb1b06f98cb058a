// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/AtomicFile.h"

#include "foundation/Logging.h"

#include <QSaveFile>

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered, so a short write shows in write()'s result; through Qt's
    // buffer a truncated file would be committed as if whole.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(lcFiles) << "cannot write" << path << ":" << file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        qCWarning(lcFiles) << "writing" << path << "stopped short:" << file.errorString()
                           << "; the old file stays";
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcFiles) << "cannot replace" << path << ":" << file.errorString()
                           << "; the old file stays";
        return false;
    }
    return true;
}
