// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/FillStroke.h"

#include "core/spectrum/ColorText.h"

#include <QImageReader>

namespace {

// Larger images are refused before decoding: at 4 bytes a pixel this is
// already 128 MiB, and the line pen decodes its file at every repaint.
constexpr qint64 MaxBrushImagePixels = 32 * 1024 * 1024;

// Returns whether the field changed, so a setter can write and decide on the callback in one
// condition.
template<typename T>
bool store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// NaN never compares equal; storing it would fire on every call.
bool storeFloat(float &field, float value)
{
    if (field == value || (std::isnan(field) && std::isnan(value)))
        return false;
    field = value;
    return true;
}

} // namespace

// Silent inside a beginUpdate/endUpdate pair; the closing endUpdate makes up for it with one call.
void ChangeNotifier::changed()
{
    if (m_updateDepth == 0 && onChange)
        onChange();
}

// Pairs may nest: going from depth 2 to 1 stays silent, from 1 to 0 fires. It fires even if the
// batch wrote equal values, and an endUpdate without a beginUpdate does nothing.
void ChangeNotifier::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        changed();
}

void UnitPoint::setX(float value)
{
    if (storeFloat(m_x, value))
        changed();
}

void UnitPoint::setY(float value)
{
    if (storeFloat(m_y, value))
        changed();
}

Gradient::Gradient() : m_points{{0xFF000000, 0.0f}, {0xFFFFFFFF, 1.0f}}
{
    // The points report through the gradient, so moving one reaches the gradient's own listener.
    // The lambdas hold this object's address, which a copied gradient would wrongly share.
    m_startPosition.onChange = [this] { changed(); };
    m_stopPosition.onChange = [this] { changed(); };
}

void Gradient::setPoints(std::vector<GradientStop> value)
{
    if (m_points == value)
        return;
    m_points = std::move(value);
    changed();
}

void Gradient::setStyle(GradientShape value)
{
    if (store(m_style, value))
        changed();
}

void Gradient::setDirection(GradientDirection value)
{
    if (store(m_direction, value))
        changed();
}

void Gradient::setRadialTransform(const QTransform &value)
{
    if (store(m_radialTransform, value))
        changed();
}

Argb Gradient::startColor() const
{
    // A missing point reads as 0, the same as a stored fully transparent black.
    return m_points.empty() ? 0 : m_points[0].color;
}
Argb Gradient::stopColor() const
{
    return m_points.size() < 2 ? 0 : m_points[1].color;
}
void Gradient::setStartColor(Argb value)
{
    setPointColor(0, value);
}
void Gradient::setStopColor(Argb value)
{
    setPointColor(1, value);
}

void Gradient::setPointColor(size_t index, Argb value)
{
    // The index test must come first, as store writes to the element. With a single point,
    // setStopColor passes index 1, 1 < 1 fails, and nothing is written or fired.
    if (index < m_points.size() && store(m_points[index].color, value))
        changed();
}

void Gradient::assign(const Gradient &source)
{
    if (&source == this)
        return;
    // The point setters below call back into changed(); the open update holds those calls until
    // everything is copied.
    beginUpdate();
    m_points = source.m_points;
    m_style = source.m_style;
    // The part the style does not use keeps its old value: a radial source leaves both positions
    // alone, any other leaves the radial transform.
    if (m_style == GradientShape::Radial) {
        m_radialTransform = source.m_radialTransform;
    } else {
        // Copied by coordinate, because assigning the whole UnitPoint would also take over the
        // source's onChange.
        m_startPosition.setX(source.m_startPosition.x());
        m_startPosition.setY(source.m_startPosition.y());
        m_stopPosition.setX(source.m_stopPosition.x());
        m_stopPosition.setY(source.m_stopPosition.y());
    }
    endUpdate();
}

void FillBitmap::setBitmap(const QImage &value)
{
    QImage converted
        = value.isNull() ? QImage() : value.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only clearing an already empty bitmap is silent. Pixels are not compared, so setting an
    // equal image again still fires.
    if (converted.isNull() && m_bitmap.isNull())
        return;
    m_bitmap = std::move(converted);
    changed();
}

bool FillBitmap::loadFromFile(const QString &path)
{
    QImage image;
    QImageReader reader(path);
    const QSize size = reader.size();
    // A reader that cannot tell the size up front still gets its say; Qt's
    // own allocation limit then guards the decode.
    if (!size.isValid() || qint64(size.width()) * size.height() <= MaxBrushImagePixels)
        image = reader.read();
    // Catches an image whose size was unknown before decoding or differs from the announced one.
    // The product is taken in 64 bits, as 65536 x 65536 would overflow an int; 8192 x 4096 is
    // exactly the limit and passes.
    if (!image.isNull() && qint64(image.width()) * image.height() > MaxBrushImagePixels)
        image = QImage();
    // Reached on failure too: the null image then replaces whatever was loaded before.
    setBitmap(image);
    return !isEmpty();
}

void FillBitmap::setWrapMode(WrapMode value)
{
    if (store(m_wrapMode, value))
        changed();
}

void FillBitmap::assign(const FillBitmap &source)
{
    if (&source == this)
        return;
    // The fields are written directly, without setters, so the callback comes from endUpdate
    // alone.
    beginUpdate();
    m_wrapMode = source.m_wrapMode;
    m_bitmap = source.m_bitmap; // shared until either side changes
    endUpdate();
}

// The colour given here also becomes the default colour, which setSolidColor leaves alone.
Fill::Fill(FillKind style, Argb color) : m_style(style), m_defaultColor(color), m_solidColor(color)
{
    // Changes inside the gradient or bitmap surface as changes of this fill, and an update open on
    // the fill holds them back as well.
    m_gradient.onChange = [this] { changed(); };
    m_bitmap.onChange = [this] { changed(); };
}

void Fill::setStyle(FillKind value)
{
    if (store(m_style, value))
        changed();
}

void Fill::setSolidColor(Argb value)
{
    if (store(m_solidColor, value))
        changed();
}

QString Fill::color() const
{
    return colorToHexText(m_solidColor);
}

void Fill::setColor(const QString &text)
{
    const Argb color = colorFromText(text);
    setSolidColor(color);
    // The solid colour is set for every kind, so it is current when the style later leaves
    // Gradient. Both setters report on their own when their value differs.
    if (m_style == FillKind::Gradient)
        m_gradient.setStartColor(color);
}

void Fill::setPatternStyle(qint32 value)
{
    if (store(m_patternStyle, value))
        changed();
}

void Fill::setPatternColor(Argb value)
{
    if (store(m_patternColor, value))
        changed();
}

void Fill::setResource(const QString &value)
{
    if (store(m_resource, value))
        changed();
}

void Fill::setVisual(const QString &value)
{
    if (store(m_visual, value))
        changed();
}

void Fill::assign(const Fill &source)
{
    if (&source == this)
        return;
    beginUpdate();
    assignBrushPart(source);
    endUpdate();
}

// Writes the fields directly and must run between beginUpdate and endUpdate: the nested gradient
// or bitmap assign fires at its own end, when the pattern fields are not copied yet.
void Fill::assignBrushPart(const Fill &source)
{
    m_style = source.m_style;
    m_defaultColor = source.m_defaultColor;
    m_solidColor = source.m_solidColor;
    // Only the content that the new style uses is copied. After assigning a solid fill, an earlier
    // gradient or bitmap is still held here and shows again if the style is switched back.
    switch (m_style) {
    case FillKind::Gradient:
        m_gradient.assign(source.m_gradient);
        break;
    case FillKind::Bitmap:
        m_bitmap.assign(source.m_bitmap);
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

void Stroke::setCap(LineCap value)
{
    if (m_cap != value) {
        m_cap = value;
        changed();
    }
}

void Stroke::setJoin(LineJoin value)
{
    if (m_join != value) {
        m_join = value;
        changed();
    }
}

void Stroke::setDash(DashStyle value)
{
    if (m_dash != value) {
        m_dash = value;
        changed();
    }
}

void Stroke::setSize(qint32 value)
{
    // Clamped before the comparison, so setting -3 on a width of 0 counts as no change.
    value = std::max(value, 0);
    if (m_size != value) {
        m_size = value;
        changed();
    }
}

void Stroke::assign(const Fill &source)
{
    if (&source == this)
        return;
    beginUpdate();
    assignBrushPart(source);
    // A plain Fill as source fails the cast and leaves width, cap, join and dash as they were. For
    // a pen they join the same batch, so the listener sees brush and geometry change together.
    if (const auto *pen = dynamic_cast<const Stroke *>(&source)) {
        m_size = pen->m_size;
        m_cap = pen->m_cap;
        m_join = pen->m_join;
        m_dash = pen->m_dash;
    }
    endUpdate();
}
