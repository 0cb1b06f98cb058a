// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>
#include <QString>

// Writes the whole file beside the old one and renames it over, so a failed
// write (disk full, size limit, missing folder) leaves the old file whole.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);
