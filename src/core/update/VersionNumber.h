// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

#include <array>
#include <compare>

// The first three components of a dotted version, compared one by one; the
// fourth never counts. All zero when the text is no version.
struct DottedVersion {
    std::array<quint32, 3> components{};

    auto operator<=>(const DottedVersion &) const = default;
};

// Components split at ".", CR and LF, leading blanks skipped, empty ones
// dropped; fewer than two give zero; reading stops at the first component
// that is not a decimal number.
DottedVersion versionNumber(const QString &text);

// "major.minor.release.build" of a program file, "1.0.0.0" when it carries
// none. Only the running program carries one: the version it was built as.
QString getFileVersionText(const QString &filePath);

// Pads a dotted version to four numbers; "1.0.0.0" when it is not one.
QString fourPartVersion(const QString &text);
