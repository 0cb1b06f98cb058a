// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What goes into a stroke or a fill (TvxBrush) and the stroke's geometry on
// top of it (TvxPen). Every setter fires the owner's change callback once,
// and only when the value really changes.
#include "core/spectrum/VxTypes.h"

#include <QImage>
#include <QString>
#include <QTransform>

#include <functional>
#include <vector>

using TvxNotify = std::function<void()>;

// Holds back change callbacks while a batch of values is copied, then fires
// once.
class TvxNotifier {
public:
    TvxNotify OnChange;

protected:
    void Changed();
    void BeginUpdate() { ++updateDepth; }
    void EndUpdate();

private:
    int updateDepth = 0;
};

// A point in unit coordinates of the stroked box.
class TvxPosition : public TvxNotifier {
public:
    TvxPosition(float x = 0, float y = 0) : x(x), y(y) { }
    float X() const { return x; }
    float Y() const { return y; }
    void SetX(float value);
    void SetY(float value);

private:
    float x;
    float y;
};

struct TvxGradientPoint {
    TvxColor Color = 0;
    float Offset = 0;
    bool operator==(const TvxGradientPoint &) const = default;
};

class TvxGradient : public TvxNotifier {
public:
    TvxGradient();
    TvxGradient(const TvxGradient &) = delete;
    TvxGradient &operator=(const TvxGradient &) = delete;

    const std::vector<TvxGradientPoint> &Points() const { return points; }
    void SetPoints(std::vector<TvxGradientPoint> value);
    TvxGradientStyle Style() const { return style; }
    void SetStyle(TvxGradientStyle value);
    TvxGradientDirection Direction() const { return direction; }
    void SetDirection(TvxGradientDirection value);
    TvxPosition &StartPosition() { return startPosition; }
    const TvxPosition &StartPosition() const { return startPosition; }
    TvxPosition &StopPosition() { return stopPosition; }
    const TvxPosition &StopPosition() const { return stopPosition; }
    const QTransform &RadialTransform() const { return radialTransform; }
    void SetRadialTransform(const QTransform &value);
    // Colours of points 0 and 1; 0 and no effect when the point is missing.
    TvxColor StartColor() const;
    void SetStartColor(TvxColor value);
    TvxColor StopColor() const;
    void SetStopColor(TvxColor value);

    // Points and style, then the part the style uses; never the direction.
    void Assign(const TvxGradient &source);

private:
    void SetPointColor(size_t index, TvxColor value);

    std::vector<TvxGradientPoint> points;
    TvxPosition startPosition{0, 0};
    TvxPosition stopPosition{0, 1};
    TvxGradientStyle style = vgLinearGradient;
    QTransform radialTransform;
    TvxGradientDirection direction = gdVertical;
};

// A tiled image, held as premultiplied ARGB.
class TvxBrushBitmap : public TvxNotifier {
public:
    const QImage &Bitmap() const { return bitmap; }
    void SetBitmap(const QImage &value);
    bool IsEmpty() const { return bitmap.width() == 0 || bitmap.height() == 0; }
    // Decodes the file; a missing, undecodable or oversized file leaves the
    // image empty. Returns whether an image was loaded.
    bool LoadFromFile(const QString &path);
    TvxWrapMode WrapMode() const { return wrapMode; }
    void SetWrapMode(TvxWrapMode value);

    void Assign(const TvxBrushBitmap &source);

private:
    QImage bitmap;
    TvxWrapMode wrapMode = vgWrapTile;
};

class TvxBrush : public TvxNotifier {
public:
    explicit TvxBrush(TvxBrushStyle style = vgBrushSolid, TvxColor color = 0xFFFFFFFF);
    TvxBrush(const TvxBrush &) = delete;
    TvxBrush &operator=(const TvxBrush &) = delete;
    virtual ~TvxBrush() = default;

    TvxBrushStyle Style() const { return style; }
    void SetStyle(TvxBrushStyle value);
    TvxColor SolidColor() const { return solidColor; }
    void SetSolidColor(TvxColor value);
    // "#AARRGGBB"; writing takes any colour text and, for a gradient brush,
    // also recolours the gradient's first point.
    QString Color() const;
    void SetColor(const QString &text);
    qint32 PatternStyle() const { return patternStyle; }
    void SetPatternStyle(qint32 value);
    TvxColor PatternColor() const { return patternColor; }
    void SetPatternColor(TvxColor value);
    TvxGradient &Gradient() { return gradient; }
    const TvxGradient &Gradient() const { return gradient; }
    TvxBrushBitmap &Bitmap() { return bitmap; }
    const TvxBrushBitmap &Bitmap() const { return bitmap; }
    // Names of a scene resource and a scene object; the spectrum uses neither.
    const QString &Resource() const { return resource; }
    void SetResource(const QString &value);
    const QString &Visual() const { return visual; }
    void SetVisual(const QString &value);

    TvxColor DefaultColor() const { return defaultColor; }

    // Copies the brush part of source; callbacks fire once at the end.
    virtual void Assign(const TvxBrush &source);

protected:
    void AssignBrushPart(const TvxBrush &source);

private:
    TvxBrushStyle style;
    TvxGradient gradient;
    QString visual;
    TvxColor defaultColor;
    QString resource;
    TvxBrushBitmap bitmap;
    qint32 patternStyle = 5;
    TvxColor patternColor = 0xFF0000FF;
    TvxColor solidColor;
};

class TvxPen : public TvxBrush {
public:
    explicit TvxPen(TvxBrushStyle style = vgBrushSolid, TvxColor color = 0xFF000000);

    TvxStrokeCap Cap() const { return cap; }
    void SetCap(TvxStrokeCap value);
    TvxStrokeJoin Join() const { return join; }
    void SetJoin(TvxStrokeJoin value);
    TvxStrokeDash Dash() const { return dash; }
    void SetDash(TvxStrokeDash value);
    qint32 Size() const { return size; }
    // Negative widths become 0.
    void SetSize(qint32 value);

    // From a pen: brush part and stroke geometry; from a brush: brush part.
    void Assign(const TvxBrush &source) override;

private:
    TvxStrokeCap cap = vgCapFlat;
    TvxStrokeJoin join = vgJoinMiter;
    TvxStrokeDash dash = vgDashSolid;
    qint32 size = 1;
};
