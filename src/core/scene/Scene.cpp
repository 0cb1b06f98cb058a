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
int TruncateCoordinate(float value)
{
    return static_cast<int>(std::clamp(value, -1.0e9f, 1.0e9f));
}

QImage TransparentImage(QSize size)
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
    image = TransparentImage(size);
    root.scene = this;
    objects.push_back(&root);
    root.SetBounds(0, 0, float(size.width()), float(size.height()));
}

Scene::~Scene()
{
    for (SceneItem *object : objects)
        object->scene = nullptr;
    objects.clear();
}

void Scene::SetLayerTarget(LayerTarget *value)
{
    target = value;
    if (!target)
        return;
    UpdateLayer();
    AddUpdateRect(RectF{0, 0, 65535, 65535});
}

void Scene::SetBounds(const QRect &bounds)
{
    position = bounds.topLeft();
    const QSize wanted(std::clamp(bounds.width(), MinimumSize, MaxSceneSide),
                       std::clamp(bounds.height(), MinimumSize, MaxSceneSide));
    if (wanted == size && !image.isNull())
        return;
    size = wanted;
    // The old pixels go with the old size: nothing of them may show later.
    updateList.clear();
    image = QImage();
    image = TransparentImage(size);
    root.SetBounds(0, 0, float(size.width()), float(size.height()));
}

void Scene::SetOpacity(float value)
{
    if (!std::isfinite(value))
        return;
    value = std::max(value, 0.0f);
    if (value == opacity)
        return;
    opacity = value;
    UpdateLayer();
}

void Scene::SetLayerVisible(bool value)
{
    if (value == layerVisible)
        return;
    layerVisible = value;
    UpdateLayer();
}

quint8 Scene::ConstantAlpha() const
{
    if (!layerVisible)
        return 0;
    if (opacity >= 1)
        return 255;
    // Halves go to the even neighbour, so 0.5 gives 128.
    return static_cast<quint8>(std::nearbyint(double(opacity) * 255));
}

void Scene::AddObject(SceneItem *object)
{
    if (!object || object->parent
        || std::find(objects.begin(), objects.end(), object) != objects.end())
        return;
    object->scene = this;
    objects.push_back(object);
    object->Repaint();
}

void Scene::RemoveObject(SceneItem *object)
{
    const auto it = std::find(objects.begin(), objects.end(), object);
    if (it == objects.end())
        return;
    object->Repaint();
    object->scene = nullptr;
    objects.erase(it);
}

void Scene::AddUpdateRect(const QRectF &rect)
{
    AddUpdateRect(
        RectF{float(rect.left()), float(rect.top()), float(rect.right()), float(rect.bottom())});
}

void Scene::AddUpdateRect(const RectF &rect)
{
    if (image.isNull())
        return;
    const float w = rect.Right - rect.Left;
    const float h = rect.Bottom - rect.Top;
    if (!(std::abs(w) > 0 && std::abs(h) > 0)) // also drops NaN
        return;
    const int left = TruncateCoordinate(rect.Left);
    const int top = TruncateCoordinate(rect.Top);
    const int right = TruncateCoordinate(rect.Right) + 1;
    const int bottom = TruncateCoordinate(rect.Bottom) + 1;
    const QRect pixels = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & image.rect();
    if (pixels.isEmpty())
        return;
    updateList.push_back(pixels);
    RequestRedraw();
}

void Scene::RequestRedraw()
{
    // What objects add while they prepare is drawn in this very redraw.
    if (image.isNull() || redrawPosted || preparing)
        return;
    redrawPosted = true;
    QCoreApplication::postEvent(this, new QEvent(RedrawEvent));
}

bool Scene::Touches(const QRectF &rect) const
{
    return std::any_of(updateList.begin(), updateList.end(),
                       [&](const QRect &r) { return rect.intersects(r); });
}

bool Scene::event(QEvent *e)
{
    if (e->type() != RedrawEvent)
        return QObject::event(e);
    // Later requests of this batch ride on this redraw.
    QCoreApplication::removePostedEvents(this, RedrawEvent);
    redrawPosted = false;
    DrawScene();
    return true;
}

void Scene::DrawScene()
{
    if (drawing || image.isNull())
        return;
    drawing = true;
    try {
        PrepareObjects();
        if (!updateList.empty()) {
            // Clear first: writing the pixels detaches the image from any copy
            // a target kept, and the painter must bind to the detached pixels.
            for (const QRect &r : updateList)
                ClearRect(r);
            PaintObjects();
            PushChanged();
        }
    } catch (...) {
        qCWarning(lcSpectrum) << "drawing a frame failed; the scene keeps its last image";
        preparing = false;
        canvas.End();
    }
    updateList.clear();
    drawing = false;
}

void Scene::PrepareObjects()
{
    // An object prepared for its own frame may add rectangles that reach
    // another: that one is prepared too, until nothing more is added.
    ++frameNumber;
    preparing = true;
    MergeUpdateRects();
    for (int round = 0; round < 8; ++round) {
        bool prepared = false;
        for (SceneItem *object : objects)
            prepared = object->PrepareTree(frameNumber) || prepared;
        MergeUpdateRects();
        if (!prepared)
            break;
    }
    preparing = false;
}

namespace {

qint64 Area(const QRect &r)
{
    return qint64(r.width()) * r.height();
}

} // namespace

void Scene::MergeUpdateRects()
{
    if (updateList.size() < 2)
        return;
    QRect all;
    for (const QRect &r : updateList)
        all |= r;
    if (updateList.size() > MaxUpdateRects) {
        updateList.assign(1, all);
        return;
    }
    // Neighbours from left to right merge where their box adds the fewest
    // pixels, until few pieces are left: each piece costs a pass over the
    // items and a request to the X server, which outweighs a few pixels.
    std::sort(updateList.begin(), updateList.end(), [](const QRect &a, const QRect &b) {
        return a.left() != b.left() ? a.left() < b.left() : a.top() < b.top();
    });
    while (updateList.size() > MaxUpdatePieces) {
        size_t best = 0;
        qint64 bestCost = std::numeric_limits<qint64>::max();
        for (size_t i = 0; i + 1 < updateList.size(); ++i) {
            const QRect &a = updateList[i];
            const QRect &b = updateList[i + 1];
            const qint64 cost = Area(a | b) - Area(a) - Area(b);
            if (cost < bestCost) {
                bestCost = cost;
                best = i;
            }
        }
        updateList[best] |= updateList[best + 1];
        updateList.erase(updateList.begin() + std::ptrdiff_t(best) + 1);
    }
    // Overlapping pieces would be cleared twice and split the clip into
    // many more rectangles.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < updateList.size() && !merged; ++i) {
            for (size_t j = i + 1; j < updateList.size(); ++j) {
                if (updateList[i].intersects(updateList[j])) {
                    updateList[i] |= updateList[j];
                    updateList.erase(updateList.begin() + std::ptrdiff_t(j));
                    merged = true;
                    break;
                }
            }
        }
    }
    qint64 area = 0;
    for (const QRect &r : updateList)
        area += Area(r);
    if (area * 4 >= Area(all) * 3)
        updateList.assign(1, all);
}

void Scene::ClearRect(const QRect &rect)
{
    const QRect r = rect & image.rect();
    if (r.isEmpty())
        return;
    const size_t bytes = size_t(r.width()) * sizeof(QRgb);
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memset(reinterpret_cast<QRgb *>(image.scanLine(y)) + r.left(), 0, bytes);
}

void Scene::PaintObjects()
{
    if (!canvas.Begin(image))
        return;
    canvas.ResetClip();
    canvas.SetMatrix(QTransform());
    changed = QRegion();
    for (const QRect &r : updateList)
        changed += r;
    canvas.SetClipRegion(changed);
    canvas.ResetStrokeState();
    for (SceneItem *object : objects) {
        if (!object->Visible())
            continue;
        if (Touches(object->AbsoluteRect()))
            object->PaintTree(canvas);
    }
    canvas.End();
}

void Scene::UpdateLayer()
{
    if (target && !image.isNull())
        target->PushLayer(image, QRegion(image.rect()), position, ConstantAlpha());
}

void Scene::PushChanged()
{
    if (target && !image.isNull())
        target->PushLayer(image, changed, position, ConstantAlpha());
}
