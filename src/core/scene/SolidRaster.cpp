// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/SolidRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

constexpr int SubRows = 8;

// x * a / 255 on all four channels at once, as QPainter rounds it.
inline QRgb byteMul(QRgb x, uint a)
{
    uint t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

inline void blend(QRgb &dst, QRgb src)
{
    dst = src + byteMul(dst, 255 - qAlpha(src));
}

// color over count pixels: the inner loop of every bar.
void blendRun(QRgb *dst, int count, QRgb color)
{
    const uint inverse = 255 - qAlpha(color);
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time in 16-bit lanes, rounding as byteMul does.
    const __m128i src = _mm_set1_epi32(int(color));
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i bias = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    auto scale = [&](__m128i t) {
        t = _mm_mullo_epi16(t, factor);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), bias), 8);
    };
    for (; x + 4 <= count; x += 4) {
        auto *p = reinterpret_cast<__m128i *>(dst + x);
        const __m128i d = _mm_loadu_si128(p);
        const __m128i kept = _mm_packus_epi16(scale(_mm_unpacklo_epi8(d, zero)),
                                              scale(_mm_unpackhi_epi8(d, zero)));
        _mm_storeu_si128(p, _mm_add_epi8(src, kept));
    }
#endif
    for (; x < count; ++x)
        dst[x] = color + byteMul(dst[x], inverse);
}

inline uint coverage255(double coverage)
{
    // Never negative after the clamp, so + 0.5 rounds; lround costs more per pixel.
    return uint(std::clamp(coverage, 0.0, 1.0) * 255 + 0.5); // NOLINT(bugprone-incorrect-roundings)
}

// The pixels a box touches, clipped to the image and one clip rectangle.
QRect touchedPixels(const QRectF &box, const QRect &clip, const QRect &image)
{
    const QRect touched(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                        QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(box.bottom())) - 1));
    return touched & clip & image;
}

bool drawable(const QImage &image, const QRectF &box)
{
    // Far-off boxes are clipped to a margin first, so the pixel arithmetic
    // stays within int.
    return !image.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied
        && box.intersects(QRectF(image.rect()));
}

} // namespace

void fillRectSolid(QImage &image, const QRectF &rectIn, QRgb color, std::span<const QRect> clip)
{
    const QRectF rect = rectIn.normalized();
    if (qAlpha(color) == 0 || rect.isEmpty() || !drawable(image, rect))
        return;
    const QRectF box = rect & QRectF(image.rect()).adjusted(-1, -1, 1, 1);
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    // Share of a pixel column (or row) p that lies within [a, b).
    auto share = [](int p, double a, double b) {
        return std::max(0.0, std::min<double>(p + 1, b) - std::max<double>(p, a));
    };
    for (const QRect &c : clip) {
        const QRect px = touchedPixels(box, c, image.rect());
        if (px.isEmpty())
            continue;
        const int left = px.left();
        const int right = px.right();
        const double leftShare = share(left, box.left(), box.right());
        const double rightShare = share(right, box.left(), box.right());
        // Colours of the two end columns in rows that are wholly covered.
        const QRgb wholeLeft = byteMul(color, coverage255(leftShare));
        const QRgb wholeRight = byteMul(color, coverage255(rightShare));
        for (int y = px.top(); y <= px.bottom(); ++y) {
            const double cy = share(y, box.top(), box.bottom());
            const bool whole = cy >= 1;
            const QRgb full = whole ? color : byteMul(color, coverage255(cy));
            const QRgb first = whole ? wholeLeft : byteMul(color, coverage255(leftShare * cy));
            QRgb *row = bits + y * stride;
            blend(row[left], first);
            if (right == left)
                continue;
            blendRun(row + left + 1, right - left - 1, full);
            blend(row[right], whole ? wholeRight : byteMul(color, coverage255(rightShare * cy)));
        }
    }
}

void fillConvexSolid(QImage &image, std::span<const QPointF> polygon, QRgb color,
                     std::span<const QRect> clip)
{
    if (qAlpha(color) == 0 || polygon.size() < 3)
        return;
    // By hand: QRectF's union ignores the empty rectangle of one point.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const QPointF &p : polygon) {
        x0 = std::min(x0, p.x());
        y0 = std::min(y0, p.y());
        x1 = std::max(x1, p.x());
        y1 = std::max(y1, p.y());
    }
    const QRectF bounds(QPointF(x0, y0), QPointF(x1, y1));
    if (!drawable(image, bounds))
        return;
    const QRect area = touchedPixels(bounds & QRectF(image.rect()).adjusted(-1, -1, 1, 1),
                                     image.rect(), image.rect());
    if (area.isEmpty())
        return;

    // Left and right ends of the polygon on every sample row: each edge
    // visits only the rows it spans.
    thread_local std::vector<float> lefts;
    thread_local std::vector<float> rights;
    const int samples = area.height() * SubRows;
    lefts.assign(size_t(samples), INFINITY);
    rights.assign(size_t(samples), -INFINITY);
    const double top = area.top();
    for (size_t i = 0; i < polygon.size(); ++i) {
        const QPointF &a = polygon[i];
        const QPointF &b = polygon[(i + 1) % polygon.size()];
        if (a.y() == b.y())
            continue;
        // Clamped at both ends: an edge far above or below the area (a stroke
        // billions of pixels long) must still give sample numbers in int.
        const double from = std::clamp(std::min(a.y(), b.y()) - top, -1.0, area.height() + 1.0);
        const double to = std::clamp(std::max(a.y(), b.y()) - top, -1.0, area.height() + 1.0);
        // Sample k sits at top + (k + 0.5) / SubRows; the edge holds [from, to).
        const int k0 = std::max(0, int(std::ceil(from * SubRows - 0.5)));
        const int k1 = std::min(samples - 1, int(std::ceil(to * SubRows - 0.5)) - 1);
        const double slope = (b.x() - a.x()) / (b.y() - a.y());
        for (int k = k0; k <= k1; ++k) {
            const double ys = top + (k + 0.5) / SubRows;
            const float x = float(a.x() + (ys - a.y()) * slope);
            lefts[size_t(k)] = std::min(lefts[size_t(k)], x);
            rights[size_t(k)] = std::max(rights[size_t(k)], x);
        }
    }

    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(QRgb));
    QRgb *bits = reinterpret_cast<QRgb *>(image.bits());
    thread_local std::vector<float> cover;
    thread_local std::vector<float> runs;
    constexpr float ToAlpha = 255.0f / SubRows;
    for (const QRect &c : clip) {
        const QRect px = area & c;
        if (px.isEmpty())
            continue;
        const int left = px.left();
        const int width = px.width();
        cover.assign(size_t(width) + 1, 0.0f);
        runs.assign(size_t(width) + 1, 0.0f);
        for (int y = px.top(); y <= px.bottom(); ++y) {
            int lo = width;
            int hi = -1;
            for (int k = 0; k < SubRows; ++k) {
                const size_t sample = size_t(y - area.top()) * SubRows + size_t(k);
                const float xl = std::max(lefts[sample], float(left));
                const float xr = std::min(rights[sample], float(left + width));
                if (!(xl < xr))
                    continue;
                const int il = int(xl) - left;
                const int ir = int(xr) - left;
                lo = std::min(lo, il);
                hi = std::max(hi, std::min(ir, width - 1));
                if (il == ir) {
                    cover[size_t(il)] += xr - xl;
                    continue;
                }
                cover[size_t(il)] += float(left + il + 1) - xl;
                runs[size_t(il) + 1] += 1;
                runs[size_t(ir)] -= 1;
                cover[size_t(ir)] += xr - float(left + ir);
            }
            if (hi < lo)
                continue;
            QRgb *row = bits + y * stride + left;
            float run = 0;
            for (int x = lo; x <= hi; ++x) {
                run += runs[size_t(x)];
                const float total = run + cover[size_t(x)];
                runs[size_t(x)] = 0;
                cover[size_t(x)] = 0;
                // NOLINTNEXTLINE(bugprone-incorrect-roundings): never negative, see coverage255
                const uint a = uint(std::clamp(total * ToAlpha, 0.0f, 255.0f) + 0.5f);
                if (a)
                    blend(row[x], a == 255 ? color : byteMul(color, a));
            }
            runs[size_t(hi) + 1] = 0;
            cover[size_t(hi) + 1] = 0;
        }
    }
}
