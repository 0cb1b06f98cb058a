// SPDX-License-Identifier: GPL-3.0-or-later
// Colour texts from theme attributes and the designer's colour fields.
#include "FuzzSupport.h"

#include "core/spectrum/ColorText.h"
#include "core/scene/FillStroke.h"

namespace {

void CheckText(const QString &text)
{
    const Argb color = ColorFromText(text);
    // Both written forms read back as the colour they were written from.
    FUZZ_CHECK(ColorFromText(ColorToList(color)) == color);
    FUZZ_CHECK(ColorFromText(ColorToHexText(color)) == color);
    if (const auto listed = ColorFromList(text))
        FUZZ_CHECK(*listed == color);

    Fill brush(FillKind::Gradient);
    brush.SetColor(text);
    FUZZ_CHECK(brush.SolidColor() == color && brush.tmpGradient().StartColor() == color);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    StartFuzzApplication<QCoreApplication>((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return -1; // colour texts are short; longer ones only cost time
    const QByteArray bytes = FuzzBytes(data, size);
    // As a theme file brings it (UTF-8), and as any text the designer may hold.
    CheckText(QString::fromUtf8(bytes));
    CheckText(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
    return 0;
}
