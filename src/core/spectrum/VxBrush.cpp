// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/VxBrush.h"

#include "core/spectrum/ColorText.h"

#include <QImageReader>

namespace {

// Larger images are refused before decoding: at 4 bytes a pixel this is
// already 128 MiB, and the line pen decodes its file at every repaint.
constexpr qint64 MaxBrushImagePixels = 32 * 1024 * 1024;

// Writes only a differing value and tells the caller whether it did, which lets the setters call
// Changed for real changes alone.
template<typename T>
bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// NaN never compares equal; storing it would fire on every call.
bool StoreFloat(float &field, float value)
{
    if (field == value || (std::isnan(field) && std::isnan(value)))
        return false;
    field = value;
    return true;
}

} // namespace

// Inside an update the call is dropped, not queued; EndUpdate makes up for it with one call of its
// own.
void TvxNotifier::Changed()
{
    if (updateDepth == 0 && OnChange)
        OnChange();
}

void TvxNotifier::EndUpdate()
{
    // The count reaches 0 before Changed tests it, so only the outermost EndUpdate fires, and it
    // fires even if no value differed. An EndUpdate without a matching BeginUpdate does nothing.
    if (updateDepth > 0 && --updateDepth == 0)
        Changed();
}

void TvxPosition::SetX(float value)
{
    if (StoreFloat(x, value))
        Changed();
}

void TvxPosition::SetY(float value)
{
    if (StoreFloat(y, value))
        Changed();
}

TvxGradient::TvxGradient() : points{{0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}}
{
    // Moving an end point counts as a change of the gradient. The callbacks hold this object's
    // address, so a member-wise copy would still notify the original.
    startPosition.OnChange = [this] { Changed(); };
    stopPosition.OnChange = [this] { Changed(); };
}

void TvxGradient::SetPoints(std::vector<TvxGradientPoint> value)
{
    if (points == value)
        return;
    points = std::move(value);
    Changed();
}

void TvxGradient::SetStyle(TvxGradientStyle value)
{
    if (Store(style, value))
        Changed();
}

void TvxGradient::SetDirection(TvxGradientDirection value)
{
    if (Store(direction, value))
        Changed();
}

void TvxGradient::SetRadialTransform(const QTransform &value)
{
    if (Store(radialTransform, value))
        Changed();
}

TvxColor TvxGradient::StartColor() const
{
    return points.empty() ? 0 : points[0].Color;
}
TvxColor TvxGradient::StopColor() const
{
    return points.size() < 2 ? 0 : points[1].Color;
}
void TvxGradient::SetStartColor(TvxColor value)
{
    SetPointColor(0, value);
}
void TvxGradient::SetStopColor(TvxColor value)
{
    SetPointColor(1, value);
}

void TvxGradient::SetPointColor(size_t index, TvxColor value)
{
    // The bounds test must come first: an empty gradient has no points[0] to compare.
    if (index < points.size() && Store(points[index].Color, value))
        Changed();
}

void TvxGradient::Assign(const TvxGradient &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    points = source.points;
    style = source.style;
    // The test reads the style just copied. A source that is not radial therefore leaves this
    // gradient's radialTransform as it was, and a radial one leaves the two end points.
    if (style == vgRadialGradient) {
        radialTransform = source.radialTransform;
    } else {
        // These setters notify this gradient through its callbacks, which the open update holds
        // back.
        startPosition.SetX(source.startPosition.X());
        startPosition.SetY(source.startPosition.Y());
        stopPosition.SetX(source.stopPosition.X());
        stopPosition.SetY(source.stopPosition.Y());
    }
    EndUpdate();
}

void TvxBrushBitmap::SetBitmap(const QImage &value)
{
    QImage converted
        = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Clearing an empty bitmap is silent, but a converted image is announced even when its pixels
    // equal the old ones.
    if (converted.isNull() && bitmap.isNull())
        return;
    bitmap = std::move(converted);
    Changed();
}

bool TvxBrushBitmap::LoadFromFile(const QString &path)
{
    QImage image;
    QImageReader reader(path);
    // Asks for the dimensions before decoding pixels. The product below is taken in qint64 because
    // 65536 by 65536 would not fit in an int.
    const QSize size = reader.size();
    // A reader that cannot tell the size up front still gets its say; Qt's
    // own allocation limit then guards the decode.
    if (!size.isValid() || qint64(size.width()) * size.height() <= MaxBrushImagePixels)
        image = reader.read();
    // Catches oversized images whose reader gave no valid size before the decode.
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxBrushImagePixels)
        image = QImage();
    // A failed load passes a null image on, so the previous bitmap is dropped rather than kept.
    SetBitmap(image);
    return !IsEmpty();
}

void TvxBrushBitmap::SetWrapMode(TvxWrapMode value)
{
    if (Store(wrapMode, value))
        Changed();
}

void TvxBrushBitmap::Assign(const TvxBrushBitmap &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    wrapMode = source.wrapMode;
    bitmap = source.bitmap; // shared until either side changes
    EndUpdate();
}

TvxBrush::TvxBrush(TvxBrushStyle style, TvxColor color)
    : style(style), defaultColor(color), solidColor(color)
{
    // Changes climb from end point to gradient to brush, so a listener on the brush alone also
    // hears of edits made through Gradient() and Bitmap().
    gradient.OnChange = [this] { Changed(); };
    bitmap.OnChange = [this] { Changed(); };
}

void TvxBrush::SetStyle(TvxBrushStyle value)
{
    if (Store(style, value))
        Changed();
}

void TvxBrush::SetSolidColor(TvxColor value)
{
    if (Store(solidColor, value))
        Changed();
}

QString TvxBrush::Color() const
{
    return ColorToHexText(solidColor);
}

void TvxBrush::SetColor(const QString &text)
{
    const TvxColor color = ColorFromText(text);
    // Stored for gradient brushes too, because Color reads solidColor whatever the style.
    SetSolidColor(color);
    if (style == vgBrushGradient)
        gradient.SetStartColor(color);
}

void TvxBrush::SetPatternStyle(qint32 value)
{
    if (Store(patternStyle, value))
        Changed();
}

void TvxBrush::SetPatternColor(TvxColor value)
{
    if (Store(patternColor, value))
        Changed();
}

void TvxBrush::SetResource(const QString &value)
{
    if (Store(resource, value))
        Changed();
}

void TvxBrush::SetVisual(const QString &value)
{
    if (Store(visual, value))
        Changed();
}

void TvxBrush::Assign(const TvxBrush &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    AssignBrushPart(source);
    EndUpdate();
}

// Writes the brush's own fields without notifying, so callers wrap it in BeginUpdate and
// EndUpdate. Only the content belonging to the copied style is taken: a solid source leaves this
// brush's gradient, bitmap and names untouched.
void TvxBrush::AssignBrushPart(const TvxBrush &source)
{
    style = source.style;
    defaultColor = source.defaultColor;
    solidColor = source.solidColor;
    switch (style) {
    case vgBrushGradient:
        gradient.Assign(source.gradient);
        break;
    case vgBrushBitmap:
        bitmap.Assign(source.bitmap);
        break;
    case vgBrushResource:
        resource = source.resource;
        break;
    case vgBrushVisual:
        visual = source.visual;
        break;
    default:
        break;
    }
    patternStyle = source.patternStyle;
    patternColor = source.patternColor;
}

TvxPen::TvxPen(TvxBrushStyle style, TvxColor color) : TvxBrush(style, color) { }

void TvxPen::SetCap(TvxStrokeCap value)
{
    if (cap != value) {
        cap = value;
        Changed();
    }
}

void TvxPen::SetJoin(TvxStrokeJoin value)
{
    if (join != value) {
        join = value;
        Changed();
    }
}

void TvxPen::SetDash(TvxStrokeDash value)
{
    if (dash != value) {
        dash = value;
        Changed();
    }
}

void TvxPen::SetSize(qint32 value)
{
    // Clamped before the comparison, so -3 on a pen of size 0 is no change.
    value = std::max(value, 0);
    if (size != value) {
        size = value;
        Changed();
    }
}

void TvxPen::Assign(const TvxBrush &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    // Goes to the helper so that brush part and stroke geometry share one update and one callback.
    AssignBrushPart(source);
    // A plain brush fails the cast and leaves this pen's size, cap, join and dash alone.
    if (const auto *pen = dynamic_cast<const TvxPen *>(&source)) {
        size = pen->size;
        cap = pen->cap;
        join = pen->join;
        dash = pen->dash;
    }
    EndUpdate();
}
