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
    void changed();
    void beginUpdate() { ++m_updateDepth; }
    void endUpdate();

private:
    int m_updateDepth = 0;
};

// A point in unit coordinates of the stroked box.
class UnitPoint : public ChangeNotifier {
public:
    UnitPoint(float x = 0, float y = 0) : m_x(x), m_y(y) { }
    float x() const { return m_x; }
    float y() const { return m_y; }
    void setX(float value);
    void setY(float value);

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

    const std::vector<GradientStop> &points() const { return m_points; }
    void setPoints(std::vector<GradientStop> value);
    GradientShape style() const { return m_style; }
    void setStyle(GradientShape value);
    GradientDirection direction() const { return m_direction; }
    void setDirection(GradientDirection value);
    UnitPoint &startPosition() { return m_startPosition; }
    const UnitPoint &startPosition() const { return m_startPosition; }
    UnitPoint &stopPosition() { return m_stopPosition; }
    const UnitPoint &stopPosition() const { return m_stopPosition; }
    const QTransform &radialTransform() const { return m_radialTransform; }
    void setRadialTransform(const QTransform &value);
    // Colours of points 0 and 1; 0 and no effect when the point is missing.
    Argb startColor() const;
    void setStartColor(Argb value);
    Argb stopColor() const;
    void setStopColor(Argb value);

    // Points and style, then the part the style uses; never the direction.
    void assign(const Gradient &source);

private:
    void setPointColor(size_t index, Argb value);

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
    const QImage &bitmap() const { return m_bitmap; }
    void setBitmap(const QImage &value);
    bool isEmpty() const { return m_bitmap.width() == 0 || m_bitmap.height() == 0; }
    // Decodes the file; a missing, undecodable or oversized file leaves the
    // image empty. Returns whether an image was loaded.
    bool loadFromFile(const QString &path);
    WrapMode wrapMode() const { return m_wrapMode; }
    void setWrapMode(WrapMode value);

    void assign(const FillBitmap &source);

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

    FillKind style() const { return m_style; }
    void setStyle(FillKind value);
    Argb solidColor() const { return m_solidColor; }
    void setSolidColor(Argb value);
    // "#AARRGGBB"; writing takes any colour text and, for a gradient brush,
    // also recolours the gradient's first point.
    QString color() const;
    void setColor(const QString &text);
    qint32 patternStyle() const { return m_patternStyle; }
    void setPatternStyle(qint32 value);
    Argb patternColor() const { return m_patternColor; }
    void setPatternColor(Argb value);
    Gradient &gradient() { return m_gradient; }
    const Gradient &gradient() const { return m_gradient; }
    FillBitmap &bitmap() { return m_bitmap; }
    const FillBitmap &bitmap() const { return m_bitmap; }
    // Names of a scene resource and a scene object; the spectrum uses neither.
    const QString &resource() const { return m_resource; }
    void setResource(const QString &value);
    const QString &visual() const { return m_visual; }
    void setVisual(const QString &value);

    Argb defaultColor() const { return m_defaultColor; }

    // Copies the brush part of source; callbacks fire once at the end.
    virtual void assign(const Fill &source);

protected:
    void assignBrushPart(const Fill &source);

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

    LineCap cap() const { return m_cap; }
    void setCap(LineCap value);
    LineJoin join() const { return m_join; }
    void setJoin(LineJoin value);
    DashStyle dash() const { return m_dash; }
    void setDash(DashStyle value);
    qint32 size() const { return m_size; }
    // Negative widths become 0.
    void setSize(qint32 value);

    // From a pen: brush part and stroke geometry; from a brush: brush part.
    void assign(const Fill &source) override;

private:
    LineCap m_cap = LineCap::Flat;
    LineJoin m_join = LineJoin::Miter;
    DashStyle m_dash = DashStyle::Solid;
    qint32 m_size = 1;
};
