// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// What became of a whole-file write: written, or the reason it was not (the
// file and the system's words), ready for the caller's log line. The system's
// words alone are what a message to the user quotes.
class FileWriteResult {
public:
    static FileWriteResult written() { return FileWriteResult(); }
    static FileWriteResult failed(QString reason, QString systemError = {})
    {
        return FileWriteResult(std::move(reason), std::move(systemError));
    }

    bool ok() const { return m_reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &reason() const { return m_reason; }
    // The system's own words ("Read-only file system"); the reason when there are none.
    const QString &systemError() const
    {
        return m_systemError.isEmpty() ? m_reason : m_systemError;
    }

private:
    FileWriteResult() = default;
    FileWriteResult(QString reason, QString systemError)
        : m_reason(std::move(reason)), m_systemError(std::move(systemError))
    { }
    QString m_reason;
    QString m_systemError;
};

// Writes the whole file beside the old one and renames it over, so a failed
// write (disk full, size limit, missing folder) leaves the old file whole.
FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes);
