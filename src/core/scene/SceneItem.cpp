// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/SceneItem.h"

#include "core/scene/Scene.h"

#include <algorithm>
#include <cmath>

SceneItem::SceneItem() = default;

SceneItem::~SceneItem()
{
    for (SceneItem *child : children)
        child->parent = nullptr;
    SetParent(nullptr);
    if (scene)
        scene->RemoveObject(this);
}

void SceneItem::SetParent(SceneItem *value)
{
    if (value == parent || value == this)
        return;
    if (parent) {
        Repaint();
        auto &siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = value;
    if (parent) {
        parent->children.push_back(this);
        if (align == ItemAlign::FillParent)
            Realign();
        Repaint();
    }
}

void SceneItem::SetBounds(float newLeft, float newTop, float newWidth, float newHeight)
{
    if (!std::isfinite(newLeft) || !std::isfinite(newTop) || !std::isfinite(newWidth)
        || !std::isfinite(newHeight))
        return;
    newWidth = std::max(newWidth, 0.0f);
    newHeight = std::max(newHeight, 0.0f);
    if (newLeft == left && newTop == top && newWidth == width && newHeight == height)
        return;
    Repaint();
    left = newLeft;
    top = newTop;
    width = newWidth;
    height = newHeight;
    for (SceneItem *child : children)
        if (child->align == ItemAlign::FillParent)
            child->Realign();
    Resized();
    Repaint();
}

void SceneItem::SetAlign(ItemAlign value)
{
    align = value;
    if (align == ItemAlign::FillParent)
        Realign();
}

void SceneItem::Realign()
{
    if (parent)
        SetBounds(0, 0, parent->width, parent->height);
}

void SceneItem::SetVisible(bool value)
{
    if (visible == value)
        return;
    visible = value;
    if (Scene *s = tmpScene())
        s->AddUpdateRect(AbsoluteRect());
}

void SceneItem::SetOpacity(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (opacity == value)
        return;
    opacity = value;
    Repaint();
}

float SceneItem::AbsoluteOpacity() const
{
    float result = opacity;
    for (const SceneItem *p = parent; p; p = p->parent)
        result *= p->opacity;
    return result;
}

QTransform SceneItem::AbsoluteMatrix() const
{
    qreal x = 0;
    qreal y = 0;
    for (const SceneItem *c = this; c; c = c->parent) {
        x += c->left;
        y += c->top;
    }
    return QTransform::fromTranslate(x, y);
}

QRectF SceneItem::AbsoluteRect() const
{
    return AbsoluteMatrix().mapRect(QRectF(0, 0, width, height));
}

Scene *SceneItem::tmpScene() const
{
    const SceneItem *top = this;
    while (top->parent)
        top = top->parent;
    return top->scene;
}

void SceneItem::Repaint()
{
    if (!visible)
        return;
    if (Scene *s = tmpScene())
        s->AddUpdateRect(AbsoluteRect());
}

void SceneItem::RequestFrame()
{
    if (!visible)
        return;
    if (Scene *s = tmpScene()) {
        framePending = true;
        s->RequestRedraw();
    }
}

bool SceneItem::PrepareTree(quint64 frame)
{
    bool prepared = false;
    if (!visible) {
        framePending = false;
        return false;
    }
    if (preparedFrame != frame) {
        Scene *s = tmpScene();
        if (framePending || (s && s->Touches(AbsoluteRect()))) {
            preparedFrame = frame;
            framePending = false;
            PrepareFrame();
            prepared = true;
        }
    }
    for (SceneItem *child : children)
        prepared = child->PrepareTree(frame) || prepared;
    return prepared;
}

void SceneItem::PaintTree(Canvas &canvas)
{
    if (!visible)
        return;
    canvas.SetMatrix(AbsoluteMatrix());
    Paint(canvas);
    for (SceneItem *child : children)
        child->PaintTree(canvas);
}
