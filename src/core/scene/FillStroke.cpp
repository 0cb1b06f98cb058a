// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/FillStroke.h"

#include "core/spectrum/ColorText.h"

#include <QImageReader>

namespace {

// Larger images are refused before decoding: at 4 bytes a pixel this is
// already 128 MiB, and the line pen decodes its file at every repaint.
constexpr qint64 MaxBrushImagePixels = 32 * 1024 * 1024;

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

void ChangeNotifier::Changed()
{
    if (updateDepth == 0 && OnChange)
        OnChange();
}

void ChangeNotifier::EndUpdate()
{
    if (updateDepth > 0 && --updateDepth == 0)
        Changed();
}

void UnitPoint::SetX(float value)
{
    if (StoreFloat(x, value))
        Changed();
}

void UnitPoint::SetY(float value)
{
    if (StoreFloat(y, value))
        Changed();
}

Gradient::Gradient() : points{{0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}}
{
    startPosition.OnChange = [this] { Changed(); };
    stopPosition.OnChange = [this] { Changed(); };
}

void Gradient::SetPoints(std::vector<GradientStop> value)
{
    if (points == value)
        return;
    points = std::move(value);
    Changed();
}

void Gradient::SetStyle(GradientShape value)
{
    if (Store(style, value))
        Changed();
}

void Gradient::SetDirection(GradientDirection value)
{
    if (Store(direction, value))
        Changed();
}

void Gradient::SetRadialTransform(const QTransform &value)
{
    if (Store(radialTransform, value))
        Changed();
}

Argb Gradient::StartColor() const
{
    return points.empty() ? 0 : points[0].Color;
}
Argb Gradient::StopColor() const
{
    return points.size() < 2 ? 0 : points[1].Color;
}
void Gradient::SetStartColor(Argb value)
{
    SetPointColor(0, value);
}
void Gradient::SetStopColor(Argb value)
{
    SetPointColor(1, value);
}

void Gradient::SetPointColor(size_t index, Argb value)
{
    if (index < points.size() && Store(points[index].Color, value))
        Changed();
}

void Gradient::Assign(const Gradient &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    points = source.points;
    style = source.style;
    if (style == GradientShape::Radial) {
        radialTransform = source.radialTransform;
    } else {
        startPosition.SetX(source.startPosition.X());
        startPosition.SetY(source.startPosition.Y());
        stopPosition.SetX(source.stopPosition.X());
        stopPosition.SetY(source.stopPosition.Y());
    }
    EndUpdate();
}

void FillBitmap::SetBitmap(const QImage &value)
{
    QImage converted
        = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.isNull() && bitmap.isNull())
        return;
    bitmap = std::move(converted);
    Changed();
}

bool FillBitmap::LoadFromFile(const QString &path)
{
    QImage image;
    QImageReader reader(path);
    const QSize size = reader.size();
    // A reader that cannot tell the size up front still gets its say; Qt's
    // own allocation limit then guards the decode.
    if (!size.isValid() || qint64(size.width()) * size.height() <= MaxBrushImagePixels)
        image = reader.read();
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxBrushImagePixels)
        image = QImage();
    SetBitmap(image);
    return !IsEmpty();
}

void FillBitmap::SetWrapMode(WrapMode value)
{
    if (Store(wrapMode, value))
        Changed();
}

void FillBitmap::Assign(const FillBitmap &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    wrapMode = source.wrapMode;
    bitmap = source.bitmap; // shared until either side changes
    EndUpdate();
}

Fill::Fill(FillKind style, Argb color)
    : style(style), defaultColor(color), solidColor(color)
{
    gradient.OnChange = [this] { Changed(); };
    bitmap.OnChange = [this] { Changed(); };
}

void Fill::SetStyle(FillKind value)
{
    if (Store(style, value))
        Changed();
}

void Fill::SetSolidColor(Argb value)
{
    if (Store(solidColor, value))
        Changed();
}

QString Fill::Color() const
{
    return ColorToHexText(solidColor);
}

void Fill::SetColor(const QString &text)
{
    const Argb color = ColorFromText(text);
    SetSolidColor(color);
    if (style == FillKind::Gradient)
        gradient.SetStartColor(color);
}

void Fill::SetPatternStyle(qint32 value)
{
    if (Store(patternStyle, value))
        Changed();
}

void Fill::SetPatternColor(Argb value)
{
    if (Store(patternColor, value))
        Changed();
}

void Fill::SetResource(const QString &value)
{
    if (Store(resource, value))
        Changed();
}

void Fill::SetVisual(const QString &value)
{
    if (Store(visual, value))
        Changed();
}

void Fill::Assign(const Fill &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    AssignBrushPart(source);
    EndUpdate();
}

void Fill::AssignBrushPart(const Fill &source)
{
    style = source.style;
    defaultColor = source.defaultColor;
    solidColor = source.solidColor;
    switch (style) {
    case FillKind::Gradient:
        gradient.Assign(source.gradient);
        break;
    case FillKind::Bitmap:
        bitmap.Assign(source.bitmap);
        break;
    case FillKind::Resource:
        resource = source.resource;
        break;
    case FillKind::Visual:
        visual = source.visual;
        break;
    default:
        break;
    }
    patternStyle = source.patternStyle;
    patternColor = source.patternColor;
}

Stroke::Stroke(FillKind style, Argb color) : Fill(style, color) { }

void Stroke::SetCap(LineCap value)
{
    if (cap != value) {
        cap = value;
        Changed();
    }
}

void Stroke::SetJoin(LineJoin value)
{
    if (join != value) {
        join = value;
        Changed();
    }
}

void Stroke::SetDash(DashStyle value)
{
    if (dash != value) {
        dash = value;
        Changed();
    }
}

void Stroke::SetSize(qint32 value)
{
    value = std::max(value, 0);
    if (size != value) {
        size = value;
        Changed();
    }
}

void Stroke::Assign(const Fill &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    AssignBrushPart(source);
    if (const auto *pen = dynamic_cast<const Stroke *>(&source)) {
        size = pen->size;
        cap = pen->cap;
        join = pen->join;
        dash = pen->dash;
    }
    EndUpdate();
}
