// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What goes into a stroke or a fill (Fill) and the stroke's geometry on
// top of it (Stroke). Every setter fires the owner's change callback once,
// and only when the value really changes.
#include "core/scene/PaintTypes.h"

#include <QImage>
#include <QString>
#include <QTransform>

#include <functional>
#include <vector>

using ChangeCallback = std::function<void()>;

// Holds back change callbacks while a batch of values is copied, then fires
// once.
class ChangeNotifier {
public:
    ChangeCallback onChange;

protected:
    void Changed();
    void BeginUpdate() { ++m_updateDepth; }
    void EndUpdate();

private:
    int m_updateDepth = 0;
};

// A point in unit coordinates of the stroked box.
class UnitPoint : public ChangeNotifier {
public:
    UnitPoint(float x = 0, float y = 0) : m_x(x), m_y(y) { }
    float X() const { return m_x; }
    float Y() const { return m_y; }
    void SetX(float value);
    void SetY(float value);

private:
    float m_x;
    float m_y;
};

struct GradientStop {
    Argb color = 0;
    float offset = 0;
    bool operator==(const GradientStop &) const = default;
};

class Gradient : public ChangeNotifier {
public:
    Gradient();
    Gradient(const Gradient &) = delete;
    Gradient &operator=(const Gradient &) = delete;

    const std::vector<GradientStop> &Points() const { return m_points; }
    void SetPoints(std::vector<GradientStop> value);
    GradientShape Style() const { return m_style; }
    void SetStyle(GradientShape value);
    GradientDirection Direction() const { return m_direction; }
    void SetDirection(GradientDirection value);
    UnitPoint &StartPosition() { return m_startPosition; }
    const UnitPoint &StartPosition() const { return m_startPosition; }
    UnitPoint &StopPosition() { return m_stopPosition; }
    const UnitPoint &StopPosition() const { return m_stopPosition; }
    const QTransform &RadialTransform() const { return m_radialTransform; }
    void SetRadialTransform(const QTransform &value);
    // Colours of points 0 and 1; 0 and no effect when the point is missing.
    Argb StartColor() const;
    void SetStartColor(Argb value);
    Argb StopColor() const;
    void SetStopColor(Argb value);

    // Points and style, then the part the style uses; never the direction.
    void Assign(const Gradient &source);

private:
    void SetPointColor(size_t index, Argb value);

    std::vector<GradientStop> m_points;
    UnitPoint m_startPosition{0, 0};
    UnitPoint m_stopPosition{0, 1};
    GradientShape m_style = GradientShape::Linear;
    QTransform m_radialTransform;
    GradientDirection m_direction = GradientDirection::Vertical;
};

// A tiled image, held as premultiplied ARGB.
class FillBitmap : public ChangeNotifier {
public:
    const QImage &Bitmap() const { return m_bitmap; }
    void SetBitmap(const QImage &value);
    bool IsEmpty() const { return m_bitmap.width() == 0 || m_bitmap.height() == 0; }
    // Decodes the file; a missing, undecodable or oversized file leaves the
    // image empty. Returns whether an image was loaded.
    bool LoadFromFile(const QString &path);
    WrapMode tmpWrapMode() const { return m_wrapMode; }
    void SetWrapMode(WrapMode value);

    void Assign(const FillBitmap &source);

private:
    QImage m_bitmap;
    WrapMode m_wrapMode = WrapMode::Tile;
};

class Fill : public ChangeNotifier {
public:
    explicit Fill(FillKind style = FillKind::Solid, Argb color = 0xFFFFFFFF);
    Fill(const Fill &) = delete;
    Fill &operator=(const Fill &) = delete;
    virtual ~Fill() = default;

    FillKind Style() const { return m_style; }
    void SetStyle(FillKind value);
    Argb SolidColor() const { return m_solidColor; }
    void SetSolidColor(Argb value);
    // "#AARRGGBB"; writing takes any colour text and, for a gradient brush,
    // also recolours the gradient's first point.
    QString Color() const;
    void SetColor(const QString &text);
    qint32 PatternStyle() const { return m_patternStyle; }
    void SetPatternStyle(qint32 value);
    Argb PatternColor() const { return m_patternColor; }
    void SetPatternColor(Argb value);
    Gradient &tmpGradient() { return m_gradient; }
    const Gradient &tmpGradient() const { return m_gradient; }
    FillBitmap &Bitmap() { return m_bitmap; }
    const FillBitmap &Bitmap() const { return m_bitmap; }
    // Names of a scene resource and a scene object; the spectrum uses neither.
    const QString &Resource() const { return m_resource; }
    void SetResource(const QString &value);
    const QString &Visual() const { return m_visual; }
    void SetVisual(const QString &value);

    Argb DefaultColor() const { return m_defaultColor; }

    // Copies the brush part of source; callbacks fire once at the end.
    virtual void Assign(const Fill &source);

protected:
    void AssignBrushPart(const Fill &source);

private:
    FillKind m_style;
    Gradient m_gradient;
    QString m_visual;
    Argb m_defaultColor;
    QString m_resource;
    FillBitmap m_bitmap;
    qint32 m_patternStyle = 5;
    Argb m_patternColor = 0xFF0000FF;
    Argb m_solidColor;
};

class Stroke : public Fill {
public:
    explicit Stroke(FillKind style = FillKind::Solid, Argb color = 0xFF000000);

    LineCap Cap() const { return m_cap; }
    void SetCap(LineCap value);
    LineJoin Join() const { return m_join; }
    void SetJoin(LineJoin value);
    DashStyle Dash() const { return m_dash; }
    void SetDash(DashStyle value);
    qint32 Size() const { return m_size; }
    // Negative widths become 0.
    void SetSize(qint32 value);

    // From a pen: brush part and stroke geometry; from a brush: brush part.
    void Assign(const Fill &source) override;

private:
    LineCap m_cap = LineCap::Flat;
    LineJoin m_join = LineJoin::Miter;
    DashStyle m_dash = DashStyle::Solid;
    qint32 m_size = 1;
};
