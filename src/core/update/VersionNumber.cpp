// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/update/VersionNumber.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#ifndef SONALUME_VERSION_TEXT
// Turns version texts into numbers that can be compared, and supplies the running program's own
// version. versionNumber() is lenient: it keeps what it could read before the first bad component.
// fourPartVersion() is strict and answers NoVersion for the whole text if one part is bad;
// getFileVersionText() sends the built-in text through it.
#define SONALUME_VERSION_TEXT ""
#endif

namespace {

const QString NoVersion = QStringLiteral("1.0.0.0");

bool isDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QStringList versionComponents(const QString &text)
{
    QStringList components;
    QString current;
    // Ends the current component: " 2..1" gives "2" and "1". Trailing blanks stay, so "1 " later
    // fails isDigits().
    const auto close = [&] {
        qsizetype start = 0;
        while (start < current.size()
               && (current[start] == QLatin1Char(' ') || current[start] == QLatin1Char('\r')
                   || current[start] == QLatin1Char('\n')))
            ++start;
        if (start < current.size())
            components.append(current.mid(start));
        current.clear();
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            close();
        else
            current += c;
    }
    // The last component has no separator after it to close it.
    close();
    return components;
}

} // namespace

DottedVersion versionNumber(const QString &text)
{
    const QStringList components = versionComponents(text);
    DottedVersion version;
    // A lone number is no version: "7" gives 0.0.0, not 7.0.0.
    if (components.size() < 2)
        return version;
    for (qsizetype i = 0; i < components.size() && i < 3; ++i) {
        bool ok = false;
        const uint value = components[i].toUInt(&ok, 10);
        // toUInt() ignores surrounding whitespace, so the digit test is needed as well; ok catches
        // values too large for 32 bits. Components not reached stay zero: "3.x.5" gives 3.0.0.
        if (!isDigits(components[i]) || !ok)
            break;
        version.components[size_t(i)] = value;
    }
    return version;
}

QString fourPartVersion(const QString &text)
{
    QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() > 4)
        return NoVersion;
    for (const QString &part : parts)
        if (!isDigits(part))
            return NoVersion;
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    return parts.join(QLatin1Char('.'));
}

QString getFileVersionText(const QString &filePath)
{
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // canonicalFilePath() resolves links and is empty for a missing file; without the first test,
    // two missing files would compare as equal.
    if (running.isEmpty() || QFileInfo(filePath).canonicalFilePath() != running)
        return NoVersion;
    return fourPartVersion(QStringLiteral(SONALUME_VERSION_TEXT));
}
