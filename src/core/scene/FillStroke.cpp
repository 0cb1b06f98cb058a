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
    if (m_updateDepth == 0 && onChange)
        onChange();
}

void ChangeNotifier::EndUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        Changed();
}

void UnitPoint::SetX(float value)
{
    if (StoreFloat(m_x, value))
        Changed();
}

void UnitPoint::SetY(float value)
{
    if (StoreFloat(m_y, value))
        Changed();
}

Gradient::Gradient() : m_points{{0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}}
{
    m_startPosition.onChange = [this] { Changed(); };
    m_stopPosition.onChange = [this] { Changed(); };
}

void Gradient::SetPoints(std::vector<GradientStop> value)
{
    if (m_points == value)
        return;
    m_points = std::move(value);
    Changed();
}

void Gradient::SetStyle(GradientShape value)
{
    if (Store(m_style, value))
        Changed();
}

void Gradient::SetDirection(GradientDirection value)
{
    if (Store(m_direction, value))
        Changed();
}

void Gradient::SetRadialTransform(const QTransform &value)
{
    if (Store(m_radialTransform, value))
        Changed();
}

Argb Gradient::StartColor() const
{
    return m_points.empty() ? 0 : m_points[0].color;
}
Argb Gradient::StopColor() const
{
    return m_points.size() < 2 ? 0 : m_points[1].color;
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
    if (index < m_points.size() && Store(m_points[index].color, value))
        Changed();
}

void Gradient::Assign(const Gradient &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    m_points = source.m_points;
    m_style = source.m_style;
    if (m_style == GradientShape::Radial) {
        m_radialTransform = source.m_radialTransform;
    } else {
        m_startPosition.SetX(source.m_startPosition.X());
        m_startPosition.SetY(source.m_startPosition.Y());
        m_stopPosition.SetX(source.m_stopPosition.X());
        m_stopPosition.SetY(source.m_stopPosition.Y());
    }
    EndUpdate();
}

void FillBitmap::SetBitmap(const QImage &value)
{
    QImage converted
        = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (converted.isNull() && m_bitmap.isNull())
        return;
    m_bitmap = std::move(converted);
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
    if (Store(m_wrapMode, value))
        Changed();
}

void FillBitmap::Assign(const FillBitmap &source)
{
    if (&source == this)
        return;
    BeginUpdate();
    m_wrapMode = source.m_wrapMode;
    m_bitmap = source.m_bitmap; // shared until either side changes
    EndUpdate();
}

Fill::Fill(FillKind style, Argb color)
    : m_style(style), m_defaultColor(color), m_solidColor(color)
{
    m_gradient.onChange = [this] { Changed(); };
    m_bitmap.onChange = [this] { Changed(); };
}

void Fill::SetStyle(FillKind value)
{
    if (Store(m_style, value))
        Changed();
}

void Fill::SetSolidColor(Argb value)
{
    if (Store(m_solidColor, value))
        Changed();
}

QString Fill::Color() const
{
    return ColorToHexText(m_solidColor);
}

void Fill::SetColor(const QString &text)
{
    const Argb color = ColorFromText(text);
    SetSolidColor(color);
    if (m_style == FillKind::Gradient)
        m_gradient.SetStartColor(color);
}

void Fill::SetPatternStyle(qint32 value)
{
    if (Store(m_patternStyle, value))
        Changed();
}

void Fill::SetPatternColor(Argb value)
{
    if (Store(m_patternColor, value))
        Changed();
}

void Fill::SetResource(const QString &value)
{
    if (Store(m_resource, value))
        Changed();
}

void Fill::SetVisual(const QString &value)
{
    if (Store(m_visual, value))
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
    m_style = source.m_style;
    m_defaultColor = source.m_defaultColor;
    m_solidColor = source.m_solidColor;
    switch (m_style) {
    case FillKind::Gradient:
        m_gradient.Assign(source.m_gradient);
        break;
    case FillKind::Bitmap:
        m_bitmap.Assign(source.m_bitmap);
        break;
    case FillKind::Resource:
        m_resource = source.m_resource;
        break;
    case FillKind::Visual:
        m_visual = source.m_visual;
        break;
    default:
        break;
    }
    m_patternStyle = source.m_patternStyle;
    m_patternColor = source.m_patternColor;
}

Stroke::Stroke(FillKind style, Argb color) : Fill(style, color) { }

void Stroke::SetCap(LineCap value)
{
    if (m_cap != value) {
        m_cap = value;
        Changed();
    }
}

void Stroke::SetJoin(LineJoin value)
{
    if (m_join != value) {
        m_join = value;
        Changed();
    }
}

void Stroke::SetDash(DashStyle value)
{
    if (m_dash != value) {
        m_dash = value;
        Changed();
    }
}

void Stroke::SetSize(qint32 value)
{
    value = std::max(value, 0);
    if (m_size != value) {
        m_size = value;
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
        m_size = pen->m_size;
        m_cap = pen->m_cap;
        m_join = pen->m_join;
        m_dash = pen->m_dash;
    }
    EndUpdate();
}
