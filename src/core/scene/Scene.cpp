// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/Scene.h"

#include "foundation/Logging.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Beyond this the bitmap is not created (256 MiB); the scene then ignores
// update requests until a smaller size succeeds.
constexpr qint64 MaxScenePixels = qint64(64) * 1024 * 1024;
constexpr int MaxSceneSide = 32767;

// Truncates toward zero, with values far outside any scene pinned first so
// the conversion stays defined.
int truncateCoordinate(float value)
{
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

QImage transparentImage(QSize size)
{
    if (qint64(size.width()) * size.height() > MaxScenePixels)
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(0);
    return image;
}

} // namespace

Scene::Scene(QObject *parent) : QObject(parent)
{
    m_image = transparentImage(m_size);
    m_root.m_scene = this;
    m_objects.push_back(&m_root);
    m_root.setBounds(0, 0, float(m_size.width()), float(m_size.height()));
}

Scene::~Scene()
{
    for (SceneItem *object : m_objects)
        object->m_scene = nullptr;
    m_objects.clear();
}

void Scene::setLayerTarget(LayerTarget *value)
{
    m_target = value;
    if (!m_target)
        return;
    updateLayer();
    addUpdateRect(RectF{0, 0, 65535, 65535});
}

void Scene::setBounds(const QRect &bounds)
{
    m_position = bounds.topLeft();
    const QSize wanted(std::clamp(bounds.width(), MinimumSize, MaxSceneSide),
                       std::clamp(bounds.height(), MinimumSize, MaxSceneSide));
    if (wanted == m_size && !m_image.isNull())
        return;
    m_size = wanted;
    recreateImage();
    m_root.setBounds(0, 0, float(m_size.width()), float(m_size.height()));
}

void Scene::setDevicePixelRatio(qreal ratio)
{
    if (!std::isfinite(ratio) || ratio <= 0 || ratio > 16 || ratio == m_pixelRatio)
        return;
    m_pixelRatio = ratio;
    recreateImage();
    addUpdateRect(RectF{0, 0, 65535, 65535});
}

void Scene::recreateImage()
{
    // The old pixels go with the old size: nothing of them may show later.
    m_updateList.clear();
    m_image = QImage();
    m_image = transparentImage(scaledOutward(QRect(QPoint(0, 0), m_size), m_pixelRatio).size());
}

void Scene::setOpacity(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::max(value, 0.0f);
    if (value == m_opacity)
        return;
    m_opacity = value;
    updateLayer();
}

void Scene::setLayerVisible(bool value)
{
    if (value == m_layerVisible)
        return;
    m_layerVisible = value;
    updateLayer();
}

quint8 Scene::constantAlpha() const
{
    if (!m_layerVisible)
        return 0;
    if (m_opacity >= 1)
        return 255;
    // Halves go to the even neighbour, so 0.5 gives 128.
    return static_cast<quint8>(std::nearbyint(double(m_opacity) * 255));
}

void Scene::addObject(SceneItem *object)
{
    if (!object || object->m_parent
        || std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end())
        return;
    object->m_scene = this;
    m_objects.push_back(object);
    object->repaint();
}

void Scene::removeObject(SceneItem *object)
{
    const auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it == m_objects.end())
        return;
    object->repaint();
    object->m_scene = nullptr;
    m_objects.erase(it);
}

void Scene::addUpdateRect(const QRectF &rect)
{
    addUpdateRect(
        RectF{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())});
}

void Scene::addUpdateRect(const RectF &rect)
{
    if (m_image.isNull())
        return;
    const float w = rect.right - rect.left;
    const float h = rect.bottom - rect.top;
    if (!(std::abs(w) > 0 && std::abs(h) > 0)) // also drops NaN
        return;
    const int left = truncateCoordinate(rect.left);
    const int top = truncateCoordinate(rect.top);
    const int right = truncateCoordinate(rect.right) + 1;
    const int bottom = truncateCoordinate(rect.bottom) + 1;
    const QRect pixels
        = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & QRect(QPoint(0, 0), m_size);
    if (pixels.isEmpty())
        return;
    m_updateList.push_back(pixels);
    requestRedraw();
}

void Scene::requestRedraw()
{
    // What objects add while they prepare is drawn in this very redraw.
    if (m_image.isNull() || m_redrawPosted || m_preparing)
        return;
    m_redrawPosted = true;
    QCoreApplication::postEvent(this, new QEvent(RedrawEvent));
}

bool Scene::touches(const QRectF &rect) const
{
    return std::any_of(m_updateList.begin(), m_updateList.end(),
                       [&](const QRect &r) { return rect.intersects(r); });
}

bool Scene::event(QEvent *e)
{
    if (e->type() != RedrawEvent)
        return QObject::event(e);
    // Later requests of this batch ride on this redraw.
    QCoreApplication::removePostedEvents(this, RedrawEvent);
    m_redrawPosted = false;
    drawScene();
    return true;
}

void Scene::drawScene()
{
    if (m_drawing || m_image.isNull())
        return;
    m_drawing = true;
    try {
        prepareObjects();
        if (!m_updateList.empty()) {
            // Clear first: writing the pixels detaches the image from any copy
            // a target kept, and the painter must bind to the detached pixels.
            for (const QRect &r : m_updateList)
                clearRect(r);
            paintObjects();
            pushChanged();
        }
    } catch (...) {
        qCWarning(lcSpectrum) << "drawing a frame failed; the scene keeps its last image";
        m_preparing = false;
        m_canvas.end();
    }
    m_updateList.clear();
    m_drawing = false;
}

void Scene::prepareObjects()
{
    // An object prepared for its own frame may add rectangles that reach
    // another: that one is prepared too, until nothing more is added.
    ++m_frameNumber;
    m_preparing = true;
    mergeUpdateRects();
    for (int round = 0; round < 8; ++round) {
        bool prepared = false;
        for (SceneItem *object : m_objects)
            prepared = object->prepareTree(m_frameNumber) || prepared;
        mergeUpdateRects();
        if (!prepared)
            break;
    }
    m_preparing = false;
}

namespace {

qint64 area(const QRect &r)
{
    return qint64(r.width()) * r.height();
}

} // namespace

void Scene::mergeUpdateRects()
{
    if (m_updateList.size() < 2)
        return;
    QRect all;
    for (const QRect &r : m_updateList)
        all |= r;
    if (m_updateList.size() > MaxUpdateRects) {
        m_updateList.assign(1, all);
        return;
    }
    // Neighbours from left to right merge where their box adds the fewest
    // pixels, until few pieces are left: each piece costs a pass over the
    // items and a request to the X server, which outweighs a few pixels.
    std::sort(m_updateList.begin(), m_updateList.end(), [](const QRect &a, const QRect &b) {
        return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
    });
    while (m_updateList.size() > MaxUpdatePieces) {
        size_t best = 0;
        qint64 bestCost = std::numeric_limits<qint64>::max();
        for (size_t i = 0; i + 1 < m_updateList.size(); ++i) {
            const QRect &a = m_updateList[i];
            const QRect &b = m_updateList[i + 1];
            const qint64 cost = area(a | b) - area(a) - area(b);
            if (cost < bestCost) {
                bestCost = cost;
                best = i;
            }
        }
        m_updateList[best] |= m_updateList[best + 1];
        m_updateList.erase(m_updateList.begin() + std::ptrdiff_t(best) + 1);
    }
    // Overlapping pieces would be cleared twice and split the clip into
    // many more rectangles.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < m_updateList.size() && !merged; ++i) {
            for (size_t j = i + 1; j < m_updateList.size(); ++j) {
                if (m_updateList[i].intersects(m_updateList[j])) {
                    m_updateList[i] |= m_updateList[j];
                    m_updateList.erase(m_updateList.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    qint64 covered = 0;
    for (const QRect &r : m_updateList)
        covered += area(r);
    if (covered * 4 >= area(all) * 3)
        m_updateList.assign(1, all);
}

void Scene::clearRect(const QRect &rect)
{
    const QRect r = scaledOutward(rect, m_pixelRatio) & m_image.rect();
    if (r.isEmpty())
        return;
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(reinterpret_cast<QRgb *>(m_image.scanLine(y)) + r.left(), 0, bytes);
}

void Scene::paintObjects()
{
    if (!m_canvas.begin(m_image, m_pixelRatio))
        return;
    m_canvas.resetClip();
    m_canvas.setMatrix(QTransform());
    setRegionFromPieces(m_clip, m_updateList, m_regionScratch);
    m_canvas.setClipRegion(m_clip);
    // What changed, in the image's device pixels: the clip as the canvas took it.
    m_changed = m_canvas.deviceClip();
    m_canvas.resetStrokeState();
    for (SceneItem *object : m_objects) {
        if (!object->visible())
            continue;
        if (touches(object->absoluteRect()))
            object->paintTree(m_canvas);
    }
    m_canvas.end();
}

void Scene::updateLayer()
{
    if (m_target && !m_image.isNull())
        m_target->pushLayer(m_image, QRegion(m_image.rect()), m_position, constantAlpha());
}

void Scene::pushChanged()
{
    if (m_target && !m_image.isNull())
        m_target->pushLayer(m_image, m_changed, m_position, constantAlpha());
}
