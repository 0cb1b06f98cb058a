// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/ColorText.h"

#include <QColor>

namespace {

// Decimal only, with surrounding spaces allowed; empty text, stray characters or a number beyond
// 64 bits give nothing, which lets each caller pick its own default.
std::optional<qint64> parseInteger(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Values out of range wrap instead of clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
quint32 lowByte(qint64 value)
{
    return static_cast<quint32>(value) & 0xFFu;
}

std::optional<Argb> colorFromKeyword(QStringView text)
{
    // QColor knows the same 147 keywords plus "transparent", which is not one.
    if (text.isEmpty() || text.compare(u"transparent", Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // QColor also reads forms such as #RGB; letters only keeps this to keywords.
    for (QChar c : text)
        if (!c.isLetter())
            return std::nullopt;
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    return Argb(0xFF000000u | (color.rgb() & 0x00FFFFFFu));
}

} // namespace

std::optional<Argb> colorFromList(QStringView text)
{
    // Without a comma the text may still be a single number, which colorFromText tries later.
    if (!text.contains(QLatin1Char(',')))
        return std::nullopt;
    quint32 parts[3] = {0, 0, 0};
    quint32 alpha = 255;
    int index = 0;
    for (QStringView piece : text.tokenize(QLatin1Char(','))) {
        if (index < 3) {
            // Missing or unreadable colour parts count as 0, but alpha defaults to 255: "10,20"
            // gives 0xFF0A1400.
            parts[index] = lowByte(parseInteger(piece).value_or(0));
        } else {
            alpha = lowByte(parseInteger(piece).value_or(255));
            break;
        }
        ++index;
    }
    return (alpha << 24) | (parts[0] << 16) | (parts[1] << 8) | parts[2];
}

Argb colorFromText(QStringView text)
{
    if (const auto listed = colorFromList(text))
        return *listed;
    const QStringView trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        // The digits are the whole value with alpha in front: #80FF0000 is red at alpha 128.
        const qulonglong value = trimmed.mid(1).toULongLong(&ok, 16);
        return ok ? static_cast<Argb>(value) : 0;
    }
    if (const auto named = colorFromKeyword(trimmed))
        return *named;
    // Negative numbers keep their low 32 bits, so -65536 is 0xFFFF0000, opaque red.
    if (const auto number = parseInteger(trimmed))
        return static_cast<Argb>(*number);
    return 0;
}

QString colorToList(Argb color)
{
    // Alpha goes last, the order colorFromList reads back.
    return QStringLiteral("%1,%2,%3,%4")
        .arg((color >> 16) & 0xFF)
        .arg((color >> 8) & 0xFF)
        .arg(color & 0xFF)
        .arg(color >> 24);
}

QString colorToHexText(Argb color)
{
    return QStringLiteral("#%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}
