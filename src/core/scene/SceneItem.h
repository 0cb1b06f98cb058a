// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scene objects: a position in the parent, a size, an opacity, a paint
// operation and children. The scene owns none of them; an object leaves its
// parent and its scene when it is destroyed.
#include "core/scene/Canvas.h"

#include <QRectF>

#include <vector>

class Scene;

enum class ItemAlign { None = 0, FillParent = 1 };

class SceneItem {
public:
    SceneItem();
    SceneItem(const SceneItem &) = delete;
    SceneItem &operator=(const SceneItem &) = delete;
    virtual ~SceneItem();

    // Makes this a child of parent (or a loose object for nullptr).
    void setParent(SceneItem *parent);

    float left() const { return m_left; }
    float top() const { return m_top; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    // Non-finite values are ignored and sizes are never negative.
    void setBounds(float left, float top, float width, float height);
    void setSize(float width, float height) { setBounds(m_left, m_top, width, height); }
    ItemAlign align() const { return m_align; }
    void setAlign(ItemAlign value);
    bool visible() const { return m_visible; }
    void setVisible(bool value);
    float opacity() const { return m_opacity; }
    void setOpacity(float value);

    // Own opacity times that of every parent.
    float absoluteOpacity() const;
    QTransform absoluteMatrix() const;
    // The bounds in scene pixels.
    QRectF absoluteRect() const;
    Scene *scene() const;

    // Asks the scene to redraw this object's bounds.
    void repaint();
    // Asks the scene for a redraw without naming a rectangle: prepareFrame
    // then says what changed.
    void requestFrame();
    // Paints this object and then its children, each with its own transform.
    void paintTree(Canvas &canvas);

protected:
    // Called once per redraw, before anything is cleared, when this object
    // asked for a frame or its bounds are to be redrawn: it moves to its new
    // state and adds the rectangles that changed.
    virtual void prepareFrame() { }
    virtual void paint(Canvas &canvas) { (void)canvas; }
    virtual void resized() { }

private:
    friend class Scene;
    void realign();
    // Prepares this object and its children that are due for scene frame `frame`.
    bool prepareTree(quint64 frame);

    SceneItem *m_parent = nullptr;
    Scene *m_scene = nullptr; // set on top-level objects only
    std::vector<SceneItem *> m_children;
    float m_left = 0;
    float m_top = 0;
    float m_width = 0;
    float m_height = 0;
    float m_opacity = 1;
    ItemAlign m_align = ItemAlign::None;
    bool m_visible = true;
    bool m_framePending = false;
    quint64 m_preparedFrame = 0;
};

// The root layer of a scene. The overlay's has no fill, so it paints
// nothing itself and only carries its children.
class RootItem : public SceneItem { };
