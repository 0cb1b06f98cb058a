// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene objects: a position in the parent, a size, an opacity, a paint
// operation and children. The scene owns none of them; an object leaves its
// parent and its scene when it is destroyed.
#include "core/spectrum/VxCanvas.h"

#include <QRectF>

#include <vector>

class TWispMain;

enum TvxAlign { vaNone = 0, vaClient = 1 };

class TvxControl {
public:
    TvxControl();
    TvxControl(const TvxControl &) = delete;
    TvxControl &operator=(const TvxControl &) = delete;
    virtual ~TvxControl();

    // Makes this a child of parent (or a loose object for nullptr).
    void SetParent(TvxControl *parent);

    float Left() const { return left; }
    float Top() const { return top; }
    float Width() const { return width; }
    float Height() const { return height; }
    // Non-finite values are ignored and sizes are never negative.
    void SetBounds(float left, float top, float width, float height);
    void SetSize(float width, float height) { SetBounds(left, top, width, height); }
    TvxAlign Align() const { return align; }
    void SetAlign(TvxAlign value);
    bool Visible() const { return visible; }
    void SetVisible(bool value);
    float Opacity() const { return opacity; }
    void SetOpacity(float value);

    // Own opacity times that of every parent.
    float AbsoluteOpacity() const;
    QTransform AbsoluteMatrix() const;
    // The bounds in scene pixels.
    QRectF AbsoluteRect() const;
    TWispMain *Scene() const;

    // Asks the scene to redraw this object's bounds.
    void Repaint();
    // Asks the scene for a redraw without naming a rectangle: PrepareFrame
    // then says what changed.
    void RequestFrame();
    // Paints this object and then its children, each with its own transform.
    void PaintTree(TvxCanvas &canvas);

protected:
    // Called once per redraw, before anything is cleared, when this object
    // asked for a frame or its bounds are to be redrawn: it moves to its new
    // state and adds the rectangles that changed.
    virtual void PrepareFrame() { }
    virtual void Paint(TvxCanvas &canvas) { (void)canvas; }
    virtual void Resized() { }

private:
    friend class TWispMain;
    void Realign();
    // Prepares this object and its children that are due for scene frame `frame`.
    bool PrepareTree(quint64 frame);

    TvxControl *parent = nullptr;
    TWispMain *scene = nullptr; // set on top-level objects only
    std::vector<TvxControl *> children;
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    float opacity = 1;
    TvxAlign align = vaNone;
    bool visible = true;
    bool framePending = false;
    quint64 preparedFrame = 0;
};

// The root layer of a scene. The overlay's has no fill, so it paints
// nothing itself and only carries its children.
class TvxBackground : public TvxControl { };
