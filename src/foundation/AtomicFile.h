// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// What became of a whole-file write: written, or the reason it was not (the
// file and the system's words), ready for the caller's log line.
class FileWriteResult {
public:
    static FileWriteResult written() { return FileWriteResult(); }
    static FileWriteResult failed(QString reason) { return FileWriteResult(std::move(reason)); }

    bool ok() const { return m_reason.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &reason() const { return m_reason; }

private:
    FileWriteResult() = default;
    explicit FileWriteResult(QString reason) : m_reason(std::move(reason)) { }
    QString m_reason;
};

// Writes the whole file beside the old one and renames it over, so a failed
// write (disk full, size limit, missing folder) leaves the old file whole.
FileWriteResult writeFileAtomically(const QString &path, const QByteArray &bytes);
