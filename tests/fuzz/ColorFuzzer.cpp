// SPDX-License-Identifier: GPL-3.0-or-later
// Colour texts from theme attributes and the designer's colour fields.
#include "FuzzSupport.h"

#include "core/scene/FillStroke.h"
#include "core/spectrum/ColorText.h"

namespace {

void checkText(const QString &text)
{
    const Argb color = colorFromText(text);
    // Both written forms read back as the colour they were written from.
    FUZZ_CHECK(colorFromText(colorToList(color)) == color);
    FUZZ_CHECK(colorFromText(colorToHexText(color)) == color);
    if (const auto listed = colorFromList(text))
        FUZZ_CHECK(*listed == color);

    Fill brush(FillKind::Gradient);
    brush.setColor(text);
    FUZZ_CHECK(brush.solidColor() == color && brush.gradient().startColor() == color);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***argv)
{
    startFuzzApplication<QCoreApplication>((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return -1; // colour texts are short; longer ones only cost time
    const QByteArray bytes = fuzzBytes(data, size);
    // As a theme file brings it (UTF-8), and as any text the designer may hold.
    checkText(QString::fromUtf8(bytes));
    checkText(QString(reinterpret_cast<const QChar *>(bytes.constData()), bytes.size() / 2));
    return 0;
}
