// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/VxControl.h"

#include "core/spectrum/WispMain.h"

#include <algorithm>
#include <cmath>

// Keeps a tree of drawable objects and turns their changes into redraw requests to the scene. Only
// the root's scene pointer is used, so Repaint and RequestFrame climb the parent links to find it
// and do nothing for a loose tree. For a redraw, PrepareTree lets due objects update their state
// and PaintTree then draws parents before children. Positions are relative to the parent, and
// links between objects are plain pointers without ownership.
TvxControl::TvxControl() = default;

TvxControl::~TvxControl()
{
    // Children outlive their parent as loose objects; clearing their pointer keeps them from
    // climbing into freed memory.
    for (TvxControl *child : children)
        child->parent = nullptr;
    SetParent(nullptr);
    if (scene)
        scene->RemoveObject(this);
}

void TvxControl::SetParent(TvxControl *value)
{
    if (value == parent || value == this)
        return;
    if (parent) {
        // Must run while still linked: afterwards the scene could not be reached through the old
        // parent, and the vacated area would not be reported.
        Repaint();
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = value;
    if (parent) {
        parent->children.push_back(this);
        if (align == vaClient)
            Realign();
        Repaint();
    }
}

void TvxControl::SetBounds(float newLeft, float newTop, float newWidth, float newHeight)
{
    if (!std::isfinite(newLeft) || !std::isfinite(newTop) || !std::isfinite(newWidth)
        || !std::isfinite(newHeight))
        return;
    newWidth = std::max(newWidth, 0.0f);
    newHeight = std::max(newHeight, 0.0f);
    if (newLeft == left && newTop == top && newWidth == width && newHeight == height)
        return;
    // Marks the old area; the call at the end marks the new one.
    Repaint();
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    // Client children take the new size before Resized runs, so an override finds them laid out.
    for (TvxControl *child : children)
        if (child->align == vaClient)
            child->Realign();
    Resized();
    Repaint();
}

void TvxControl::SetAlign(TvxAlign value)
{
    align = value;
    if (align == vaClient)
        Realign();
}

void TvxControl::Realign()
{
    if (parent)
        SetBounds(0, 0, parent->width, parent->height);
}

void TvxControl::SetVisible(bool value)
{
    if (visible == value)
        return;
    visible = value;
    // Repaint would return early when hiding, so the area is reported directly.
    if (TWispMain *s = Scene())
        s->AddUpdateRect(AbsoluteRect());
}

void TvxControl::SetOpacity(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (opacity == value)
        return;
    opacity = value;
    Repaint();
}

float TvxControl::AbsoluteOpacity() const
{
    float result = opacity;
    for (const TvxControl *p = parent; p; p = p->parent)
        result *= p->opacity;
    return result;
}

QTransform TvxControl::AbsoluteMatrix() const
{
    qreal x = 0;
    qreal y = 0;
    for (const TvxControl *c = this; c; c = c->parent) {
        // Only offsets add up: left 10 inside a parent at 5 gives 15.
        x += c->left;
        y += c->top;
    }
    return QTransform::fromTranslate(x, y);
}

QRectF TvxControl::AbsoluteRect() const
{
    return AbsoluteMatrix().mapRect(QRectF(0, 0, width, height));
}

TWispMain *TvxControl::Scene() const
{
    const TvxControl *top = this;
    while (top->parent)
        top = top->parent;
    return top->scene;
}

void TvxControl::Repaint()
{
    if (!visible)
        return;
    if (TWispMain *s = Scene())
        s->AddUpdateRect(AbsoluteRect());
}

void TvxControl::RequestFrame()
{
    if (!visible)
        return;
    if (TWispMain *s = Scene()) {
        framePending = true;
        s->RequestRedraw();
    }
}

bool TvxControl::PrepareTree(quint64 frame)
{
    bool prepared = false;
    if (!visible) {
        framePending = false;
        return false;
    }
    // Limits PrepareFrame to one call per frame number, so a repeated pass reaches only objects
    // that became due since, for instance through rectangles added by others.
    if (preparedFrame != frame) {
        TWispMain *s = Scene();
        if (framePending || (s && s->Touches(AbsoluteRect()))) {
            preparedFrame = frame;
            // Cleared before PrepareFrame so that a RequestFrame made inside it survives for a
            // later frame.
            framePending = false;
            PrepareFrame();
            prepared = true;
        }
    }
    // The child's call stands left of the ||, so each child is visited even after one has reported
    // true.
    for (TvxControl *child : children)
        prepared = child->PrepareTree(frame) || prepared;
    return prepared;
}

void TvxControl::PaintTree(TvxCanvas &canvas)
{
    if (!visible)
        return;
    // The matrix is absolute and set anew for each object, so nothing has to be restored after the
    // children.
    canvas.SetMatrix(AbsoluteMatrix());
    Paint(canvas);
    for (TvxControl *child : children)
        child->PaintTree(canvas);
}
