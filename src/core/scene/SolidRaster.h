// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Anti-aliased solid fills written straight into a premultiplied ARGB
// image, source-over. QPainter blends translucent solid colours span by
// span at a cost far above the pixels' own; the spectrum's items are
// mostly such fills.
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <span>

// color is premultiplied; only the parts inside the clip rectangles (which
// must not overlap) are drawn. Coverage of each pixel is its exact area.
void fillRectSolid(QImage &image, const QRectF &rect, QRgb color, std::span<const QRect> clip);
// A convex polygon in device pixels; coverage is exact across a row and
// sampled at eight heights within it.
void fillConvexSolid(QImage &image, std::span<const QPointF> polygon, QRgb color,
                     std::span<const QRect> clip);
