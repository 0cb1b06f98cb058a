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
    ChangeCallback OnChange;

protected:
    void Changed();
    void BeginUpdate() { ++updateDepth; }
    void EndUpdate();

private:
    int updateDepth = 0;
};

// A point in unit coordinates of the stroked box.
class UnitPoint : public ChangeNotifier {
public:
    UnitPoint(float x = 0, float y = 0) : x(x), y(y) { }
    float X() const { return x; }
    float Y() const { return y; }
    void SetX(float value);
    void SetY(float value);

private:
    float x;
    float y;
};

struct GradientStop {
    Argb Color = 0;
    float Offset = 0;
    bool operator==(const GradientStop &) const = default;
};

class Gradient : public ChangeNotifier {
public:
    Gradient();
    Gradient(const Gradient &) = delete;
    Gradient &operator=(const Gradient &) = delete;

    const std::vector<GradientStop> &Points() const { return points; }
    void SetPoints(std::vector<GradientStop> value);
    GradientShape Style() const { return style; }
    void SetStyle(GradientShape value);
    GradientDirection Direction() const { return direction; }
    void SetDirection(GradientDirection value);
    UnitPoint &StartPosition() { return startPosition; }
    const UnitPoint &StartPosition() const { return startPosition; }
    UnitPoint &StopPosition() { return stopPosition; }
    const UnitPoint &StopPosition() const { return stopPosition; }
    const QTransform &RadialTransform() const { return radialTransform; }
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

    std::vector<GradientStop> points;
    UnitPoint startPosition{0, 0};
    UnitPoint stopPosition{0, 1};
    GradientShape style = GradientShape::Linear;
    QTransform radialTransform;
    GradientDirection direction = GradientDirection::Vertical;
};

// A tiled image, held as premultiplied ARGB.
class FillBitmap : public ChangeNotifier {
public:
    const QImage &Bitmap() const { return bitmap; }
    void SetBitmap(const QImage &value);
    bool IsEmpty() const { return bitmap.width() == 0 || bitmap.height() == 0; }
    // Decodes the file; a missing, undecodable or oversized file leaves the
    // image empty. Returns whether an image was loaded.
    bool LoadFromFile(const QString &path);
    WrapMode tmpWrapMode() const { return wrapMode; }
    void SetWrapMode(WrapMode value);

    void Assign(const FillBitmap &source);

private:
    QImage bitmap;
    WrapMode wrapMode = WrapMode::Tile;
};

class Fill : public ChangeNotifier {
public:
    explicit Fill(FillKind style = FillKind::Solid, Argb color = 0xFFFFFFFF);
    Fill(const Fill &) = delete;
    Fill &operator=(const Fill &) = delete;
    virtual ~Fill() = default;

    FillKind Style() const { return style; }
    void SetStyle(FillKind value);
    Argb SolidColor() const { return solidColor; }
    void SetSolidColor(Argb value);
    // "#AARRGGBB"; writing takes any colour text and, for a gradient brush,
    // also recolours the gradient's first point.
    QString Color() const;
    void SetColor(const QString &text);
    qint32 PatternStyle() const { return patternStyle; }
    void SetPatternStyle(qint32 value);
    Argb PatternColor() const { return patternColor; }
    void SetPatternColor(Argb value);
    Gradient &tmpGradient() { return gradient; }
    const Gradient &tmpGradient() const { return gradient; }
    FillBitmap &Bitmap() { return bitmap; }
    const FillBitmap &Bitmap() const { return bitmap; }
    // Names of a scene resource and a scene object; the spectrum uses neither.
    const QString &Resource() const { return resource; }
    void SetResource(const QString &value);
    const QString &Visual() const { return visual; }
    void SetVisual(const QString &value);

    Argb DefaultColor() const { return defaultColor; }

    // Copies the brush part of source; callbacks fire once at the end.
    virtual void Assign(const Fill &source);

protected:
    void AssignBrushPart(const Fill &source);

private:
    FillKind style;
    Gradient gradient;
    QString visual;
    Argb defaultColor;
    QString resource;
    FillBitmap bitmap;
    qint32 patternStyle = 5;
    Argb patternColor = 0xFF0000FF;
    Argb solidColor;
};

class Stroke : public Fill {
public:
    explicit Stroke(FillKind style = FillKind::Solid, Argb color = 0xFF000000);

    LineCap Cap() const { return cap; }
    void SetCap(LineCap value);
    LineJoin Join() const { return join; }
    void SetJoin(LineJoin value);
    DashStyle Dash() const { return dash; }
    void SetDash(DashStyle value);
    qint32 Size() const { return size; }
    // Negative widths become 0.
    void SetSize(qint32 value);

    // From a pen: brush part and stroke geometry; from a brush: brush part.
    void Assign(const Fill &source) override;

private:
    LineCap cap = LineCap::Flat;
    LineJoin join = LineJoin::Miter;
    DashStyle dash = DashStyle::Solid;
    qint32 size = 1;
};
