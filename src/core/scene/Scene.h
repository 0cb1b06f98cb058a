// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transparent scene: objects report changed rectangles, one posted
// event per batch redraws them into a premultiplied ARGB image that starts
// fully transparent, and the window that shows it is told which pixels changed.
#include "core/scene/PainterCanvas.h"
#include "core/scene/RegionBands.h"
#include "core/scene/SceneItem.h"

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <vector>

// What shows a finished scene image: the overlay window, or a test double.
class LayerTarget {
    Q_DISABLE_COPY_MOVE(LayerTarget)
protected:
    LayerTarget() = default;

public:
    virtual ~LayerTarget() = default;
    // image is the whole scene and changed the part of it that differs from
    // the last push (in image pixels), offset its top-left corner in the
    // window's coordinates, constantAlpha the window's opacity from 0 to 255.
    // Paint or upload the changed part during the call; a kept copy makes the
    // next redraw copy the whole image before drawing into it.
    virtual void pushLayer(const QImage &image, const QRegion &changed, QPoint offset,
                           quint8 constantAlpha)
        = 0;
};

class Scene : public QObject {
    Q_OBJECT
public:
    static constexpr QEvent::Type RedrawEvent = QEvent::Type(QEvent::User + 123);
    static constexpr int MinimumSize = 32;
    // More rectangles than this are redrawn as their bounding rectangle.
    // Fewer are merged into at most MaxUpdatePieces rectangles that do not
    // overlap, and into their bounding rectangle when those cover most of it:
    // a region of many pieces costs more to clip to and to send than the
    // pixels it saves.
    static constexpr size_t MaxUpdateRects = 256;
    static constexpr size_t MaxUpdatePieces = 8;

    explicit Scene(QObject *parent = nullptr);
    ~Scene() override;

    // The target gets the image at once and the whole scene is queued.
    void setLayerTarget(LayerTarget *target);
    // Position in the window and size; the size is at least 32 x 32. The
    // image is recreated fully transparent and the root layer follows.
    void setBounds(const QRect &bounds);
    // Bounds, items and update rectangles are in device-independent pixels;
    // the image holds device pixels, this many to each of them, so a 2x
    // monitor shows sharp edges. Recreates the image when it changes.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return m_pixelRatio; }
    QRect bounds() const { return QRect(m_position, m_size); }
    float opacity() const { return m_opacity; }
    void setOpacity(float value);
    bool layerVisible() const { return m_layerVisible; }
    void setLayerVisible(bool value);
    // 255 at full opacity, round(Opacity x 255) below it, 0 when hidden.
    quint8 constantAlpha() const;

    // layRoot: sized to the scene, painted first.
    RootItem &root() { return m_root; }
    // Further top-level objects, painted after the root in this order.
    void addObject(SceneItem *object);
    void removeObject(SceneItem *object);

    // Queues rect (left, top, right, bottom in scene pixels), widened to
    // whole pixels and clipped to the scene, and posts one redraw event.
    void addUpdateRect(const RectF &rect);
    void addUpdateRect(const QRectF &rect);
    // Posts one redraw event for objects that asked for a frame.
    void requestRedraw();
    // True when rect (scene pixels) meets a queued rectangle.
    bool touches(const QRectF &rect) const;
    const std::vector<QRect> &updateList() const { return m_updateList; }
    bool redrawPending() const { return m_redrawPosted; }

    // Lets the objects that asked for a frame add what changed, then clears
    // and repaints the queued rectangles and pushes the image.
    void drawScene();
    // Hands the whole image to the target.
    void updateLayer();

    // In device pixels.
    const QImage &image() const { return m_image; }
    Canvas &canvas() { return m_canvas; }

protected:
    bool event(QEvent *event) override;

private:
    void prepareObjects();
    void mergeUpdateRects();
    void clearRect(const QRect &rect);
    void recreateImage();
    void paintObjects();
    void pushChanged();

    QImage m_image;
    QPoint m_position;
    QSize m_size{MinimumSize, MinimumSize};
    qreal m_pixelRatio = 1;
    PainterCanvas m_canvas;
    RootItem m_root;
    std::vector<SceneItem *> m_objects;
    std::vector<QRect> m_updateList;
    QRegion m_changed;
    QRegion m_clip; // the changed part in scene pixels
    RegionBandsScratch m_regionScratch;
    quint64 m_frameNumber = 0;
    LayerTarget *m_target = nullptr;
    float m_opacity = 1;
    bool m_layerVisible = true;
    bool m_drawing = false;
    bool m_preparing = false;
    bool m_redrawPosted = false;
};
