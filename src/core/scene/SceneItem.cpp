// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/SceneItem.h"

#include "core/scene/Scene.h"

#include <algorithm>
#include <cmath>

// Keeps a tree of scene objects whose positions are relative to their parents, and turns each
// change of state into update rectangles for the scene. The scene pointer is looked up at the
// topmost ancestor, so an object must still be attached when it reports the area it leaves.
// Drawing takes two walks down the tree: prepareTree lets due objects update their state, then
// paintTree draws parents before their children.
SceneItem::SceneItem() = default;

SceneItem::~SceneItem()
{
    for (SceneItem *child : m_children)
        child->m_parent = nullptr;
    setParent(nullptr);
    if (m_scene)
        m_scene->removeObject(this);
}

void SceneItem::setParent(SceneItem *value)
{
    if (value == m_parent || value == this)
        return;
    if (m_parent) {
        // Must run before the unlink: afterwards scene() no longer reaches the old scene, and the
        // vacated area would stay on screen.
        repaint();
        auto &siblings = m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    m_parent = value;
    if (m_parent) {
        m_parent->m_children.push_back(this);
        if (m_align == ItemAlign::FillParent)
            realign();
        repaint();
    }
}

void SceneItem::setBounds(float newLeft, float newTop, float newWidth, float newHeight)
{
    if (!std::isfinite(newLeft) || !std::isfinite(newTop) || !std::isfinite(newWidth)
        || !std::isfinite(newHeight))
        return;
    newWidth = std::max(newWidth, 0.0f);
    newHeight = std::max(newHeight, 0.0f);
    if (newLeft == m_left && newTop == m_top && newWidth == m_width && newHeight == m_height)
        return;
    // Marks the old rectangle; the call at the end marks the new one, so a move also clears what
    // it leaves behind.
    repaint();
    m_left = newLeft;
    m_top = newTop;
    m_width = newWidth;
    m_height = newHeight;
    for (SceneItem *child : m_children)
        if (child->m_align == ItemAlign::FillParent)
            child->realign();
    resized();
    repaint();
}

void SceneItem::setAlign(ItemAlign value)
{
    m_align = value;
    if (m_align == ItemAlign::FillParent)
        realign();
}

void SceneItem::realign()
{
    if (m_parent)
        setBounds(0, 0, m_parent->m_width, m_parent->m_height);
}

void SceneItem::setVisible(bool value)
{
    if (m_visible == value)
        return;
    m_visible = value;
    // Bypasses repaint(), which returns early for a hidden object and would leave its last image
    // in place.
    if (Scene *s = scene())
        s->addUpdateRect(absoluteRect());
}

void SceneItem::setOpacity(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::clamp(value, 0.0f, 1.0f);
    if (m_opacity == value)
        return;
    m_opacity = value;
    repaint();
}

float SceneItem::absoluteOpacity() const
{
    float result = m_opacity;
    for (const SceneItem *p = m_parent; p; p = p->m_parent)
        result *= p->m_opacity;
    return result;
}

QTransform SceneItem::absoluteMatrix() const
{
    qreal x = 0;
    qreal y = 0;
    // Offsets simply add up: left 10 inside a parent at left 5 gives x = 15.
    for (const SceneItem *c = this; c; c = c->m_parent) {
        x += c->m_left;
        y += c->m_top;
    }
    return QTransform::fromTranslate(x, y);
}

QRectF SceneItem::absoluteRect() const
{
    return absoluteMatrix().mapRect(QRectF(0, 0, m_width, m_height));
}

Scene *SceneItem::scene() const
{
    const SceneItem *top = this;
    while (top->m_parent)
        top = top->m_parent;
    return top->m_scene;
}

void SceneItem::repaint()
{
    if (!m_visible)
        return;
    if (Scene *s = scene())
        s->addUpdateRect(absoluteRect());
}

void SceneItem::requestFrame()
{
    if (!m_visible)
        return;
    if (Scene *s = scene()) {
        m_framePending = true;
        s->requestRedraw();
    }
}

bool SceneItem::prepareTree(quint64 frame)
{
    bool prepared = false;
    if (!m_visible) {
        m_framePending = false;
        return false;
    }
    // The frame number limits preparation to once per frame, even if the tree is walked again
    // after new rectangles were added.
    if (m_preparedFrame != frame) {
        Scene *s = scene();
        if (m_framePending || (s && s->touches(absoluteRect()))) {
            m_preparedFrame = frame;
            // Cleared before the call, so a request made inside prepareFrame() survives for the
            // next frame.
            m_framePending = false;
            prepareFrame();
            prepared = true;
        }
    }
    for (SceneItem *child : m_children)
        prepared = child->prepareTree(frame) || prepared;
    return prepared;
}

void SceneItem::paintTree(Canvas &canvas)
{
    if (!m_visible)
        return;
    canvas.setMatrix(absoluteMatrix());
    paint(canvas);
    for (SceneItem *child : m_children)
        child->paintTree(canvas);
}
