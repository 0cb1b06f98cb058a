// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readable GoogleTest failure output for Qt strings and lists of them.
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
