// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/scene/SpectrumItem.h"

#include "core/scene/Scene.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Wide enough for any stroke that still shows something on a screen.
constexpr float MaxLineSize = 100000.0f;

int clampToInt(double value)
{
    if (!(value >= double(INT_MIN)))
        return INT_MIN;
    return value > double(INT_MAX) ? INT_MAX : int(value);
}

// Rounds a 128-bit product to 64 significant bits, halves to even.
unsigned __int128 roundTo64Bits(unsigned __int128 value)
{
    int bits = 0;
    for (unsigned __int128 v = value; v; v >>= 1)
        ++bits;
    if (bits <= 64)
        return value;
    const int shift = bits - 64;
    unsigned __int128 kept = value >> shift;
    const unsigned __int128 rest = value & (((unsigned __int128)1 << shift) - 1);
    const unsigned __int128 half = (unsigned __int128)1 << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    return kept << shift;
}

} // namespace

int spectBandCount(int itemCount, SpectrumStyle style)
{
    if (itemCount < 1)
        return itemCount;
    const unsigned hundredths = spectrumPainterFor(style).bandsPerHundredItems();
    // The factor as an 80-bit extended value holds it: one integer bit and
    // 63 fraction bits, the decimal value truncated.
    const unsigned __int128 factor = ((unsigned __int128)hundredths << 63) / 100;
    const unsigned __int128 product = roundTo64Bits(factor * unsigned(itemCount));
    const auto bands = static_cast<long long>(product >> 63);
    return int(std::max<long long>(bands, itemCount));
}

SpectrumItem::SpectrumItem()
{
    m_linePen.onChange = [this] { m_lookChanged = true; };
    m_blockPen.onChange = [this] { m_lookChanged = true; };
    m_linePen.setSize(10);
    m_blockPen.setSize(10);
    setBounds(0, 0, 100, 50);
}

void SpectrumItem::setStyle(SpectrumStyle value)
{
    if (m_style == value)
        return;
    m_style = value;
    m_painter = &spectrumPainterFor(value);
    repaint();
}

void SpectrumItem::setItemCount(int value)
{
    if (value < 0 || value > MaxItemCount || value == itemCount())
        return;
    m_itemLevels.resize(size_t(value), 0);
    m_targetLevels.resize(size_t(value), 0);
    m_bandPower.resize(size_t(value), 0.0);
}

void SpectrumItem::setSensitivity(int gain, bool automatic)
{
    gain = std::clamp(gain, MinGainDb, MaxGainDb);
    // Turned on, or the start changed: adapt from the chosen gain.
    if (automatic && (!m_automaticGain || gain != m_gainDb))
        m_autoGain.reset(gain);
    m_gainDb = gain;
    m_automaticGain = automatic;
}

double SpectrumItem::gainDb() const
{
    return m_automaticGain ? m_autoGain.gainDb() : m_gainDb;
}

void SpectrumItem::setSmoothing(int value)
{
    m_motion.setSmoothing(value);
}

void SpectrumItem::setGravity(int value)
{
    m_motion.setGravity(value);
}

void SpectrumItem::setClock(Clock value)
{
    m_clock = std::move(value);
    m_lastFrameTime.reset();
    m_lastMoveTime.reset();
}

std::chrono::nanoseconds SpectrumItem::now() const
{
    return m_clock ? m_clock() : std::chrono::steady_clock::now().time_since_epoch();
}

double SpectrumItem::since(std::optional<std::chrono::nanoseconds> &last,
                           std::chrono::nanoseconds now)
{
    const double seconds = last ? std::chrono::duration<double>(now - *last).count() : 0;
    last = now;
    return std::max(seconds, 0.0);
}

double SpectrumItem::frameGain(double loudest, double seconds)
{
    const double db = m_automaticGain ? m_autoGain.update(loudest, seconds) : m_gainDb;
    // Exactly 1 at 0 dB: the default leaves every length as it was.
    return db == 0 ? 1.0 : std::pow(10.0, db / 20);
}

void SpectrumItem::setItemHeight(int value)
{
    if (m_itemHeight == value)
        return;
    m_itemHeight = value;
    repaint();
}

void SpectrumItem::setLineSize(float value)
{
    if (std::isnan(value))
        return;
    m_linePen.setSize(int(std::clamp(value, 0.0f, MaxLineSize)));
    m_blockPen.setSize(m_linePen.size());
}

void SpectrumItem::setBlockSize(float value)
{
    if (!std::isfinite(value) || m_blockSize == value)
        return;
    m_blockSize = value;
    repaint();
}

void SpectrumItem::setBlockSpeed(int value)
{
    if (m_blockSpeed == value)
        return;
    m_blockSpeed = value;
    repaint();
}

void SpectrumItem::setDotSize(float value)
{
    if (std::isfinite(value))
        m_dotSize = value;
}

void SpectrumItem::setItemLevels(std::span<const int> levels)
{
    const size_t n = std::min(levels.size(), m_itemLevels.size());
    std::copy_n(levels.begin(), n, m_itemLevels.begin());
    std::copy_n(levels.begin(), n, m_targetLevels.begin());
    repaint();
}

void SpectrumItem::updateLevels(std::span<const float> values)
{
    updateLevels(values.data(), int(std::min<size_t>(values.size(), INT_MAX)) - 1);
}

float SpectrumItem::computeMaxItemLength() const
{
    return m_painter->maxItemLength(width(), height(), m_itemHeight);
}

void SpectrumItem::updateLevels(const float *values, int highIndex)
{
    std::array<float, FftBinCount> bins{};
    if (values && highIndex >= 0)
        std::copy_n(values, std::min(highIndex + 1, FftBinCount), bins.begin());

    const int n = itemCount();
    if (n < 1)
        return;
    const int bands = spectBandCount(n, m_style);
    if (m_itemHeight > 100)
        m_itemHeight = 100;
    m_maxItemLength = computeMaxItemLength();
    const double m = std::clamp<double>(std::nearbyint(m_maxItemLength), INT_MIN, INT_MAX);

    // First the power of each band, then the gain, which may depend on the
    // loudest of them, then the lengths.
    int start = 0;
    int computed = 0;
    double loudest = 0;
    // One band alone has no spread to divide: no item can be computed.
    for (int i = 0; bands > 1 && i < bands && i < n; ++i) {
        int e = int(std::min(std::trunc(std::exp2(10.0 * i / (bands - 1))), 1023.0));
        if (e <= start)
            e = start + 1;
        // Past bin 1023 the edge push of very large counts finds no more
        // bins: those items get silence instead of memory past the frame.
        float sum = 0;
        for (int j = start; j < e && j + 1 < FftBinCount; ++j)
            sum += bins[size_t(j) + 1];
        // NaN, infinite and negative sums have no level: like any arithmetic
        // failure, they end the pass and the rest keep their lengths.
        if (!std::isfinite(sum) || sum < 0)
            break;
        const double power = sum / std::log10(double(e - start) + 10);
        m_bandPower[size_t(i)] = power;
        loudest = std::max(loudest, power);
        ++computed;
        start = e;
    }
    const std::chrono::nanoseconds frameTime = now();
    const double sinceFrame = since(m_lastFrameTime, frameTime);
    const double sinceMove = since(m_lastMoveTime, frameTime);
    const double gain = computed > 0 ? frameGain(std::sqrt(loudest) * 1.7, sinceFrame) : 1.0;
    // Until this frame the lengths were on their way to the last one's
    // targets; the new ones count from now, whatever the tick.
    if (m_motion.active())
        m_motion.step(m_targetLevels, m_itemLevels, m_previousFull, sinceMove);
    m_previousFull = m;

    for (int i = 0; i < computed; ++i) {
        double level = std::trunc(std::sqrt(m_bandPower[size_t(i)] * gain) * 1.7 * m - 4);
        if (level > m)
            level = m;
        if (level < 1)
            level = 1;
        m_targetLevels[size_t(i)] = clampToInt(level);
    }
    const bool computedAny = computed > 0;
    if (!m_motion.active())
        std::copy_n(m_targetLevels.begin(), computed, m_itemLevels.begin());
    else
        m_motion.step(m_targetLevels, m_itemLevels, m, 0);

    // The frame's preparation finds the items that moved.
    if (computedAny) {
        m_isSilent = false;
        requestFrame();
    } else if (!m_isSilent) {
        m_isSilent = true;
        requestFrame();
    }
}

void SpectrumItem::advanceLevels()
{
    const double seconds = since(m_lastMoveTime, now());
    if (!m_motion.active() || !m_motion.moving(m_targetLevels, m_itemLevels))
        return;
    if (m_motion.step(m_targetLevels, m_itemLevels, m_previousFull, seconds))
        requestFrame();
}

void SpectrumItem::loadLineBitmap()
{
    // Read again at every repaint, so an edited file shows without a reload.
    FillBitmap &bitmap = m_linePen.bitmap();
    if (!m_lineBmpSrc.isEmpty() && QFileInfo(m_lineBmpSrc).isFile())
        bitmap.loadFromFile(m_lineBmpSrc);
    else
        bitmap.setBitmap(QImage());
    bitmap.setWrapMode(WrapMode::TileFlipY);
}

bool SpectrumItem::preparePeaks()
{
    if (m_peakLevels.size() == m_itemLevels.size())
        return false;
    m_peakLevels.resize(m_itemLevels.size(), 0);
    return true;
}

bool SpectrumItem::updatePeak(size_t i, bool reset)
{
    const int level = m_itemLevels[i];
    int &peak = m_peakLevels[i];
    if (reset || level >= peak) {
        peak = level;
        return false;
    }
    peak = int(std::clamp<long long>((long long)peak - m_blockSpeed, INT_MIN, INT_MAX));
    return true;
}

namespace {

QRectF boxOf(PointF a, PointF b)
{
    return QRectF(QPointF(std::min(a.x, b.x), std::min(a.y, b.y)),
                  QPointF(std::max(a.x, b.x), std::max(a.y, b.y)));
}

} // namespace

void SpectrumItem::forEachLine(size_t i, bool block, LineSink sink) const
{
    if (block)
        m_painter->span(m_layout, i, m_peakLevels[i], m_blockSize, sink);
    else
        m_painter->span(m_layout, i, 0, m_itemLevels[i], sink);
}

qreal SpectrumItem::strokeMargin() const
{
    // Half the pen and the anti-aliased fringe on every side, enough for
    // round caps and for spokes at any angle.
    return std::max<qreal>(m_linePen.size(), 1) / 2 + 2;
}

bool SpectrumItem::changesAtTipsOnly() const
{
    // A solid, flat-ended, undashed bar covers the same pixels up to the
    // shorter of two lengths; gradients and patterns follow the length.
    return m_painter->growsAlongAxis() && m_linePen.style() == FillKind::Solid
        && m_linePen.cap() == LineCap::Flat && m_linePen.dash() == DashStyle::Solid
        && m_linePen.size() > 0;
}

void SpectrumItem::itemExtents(size_t i, QRectF *parts) const
{
    const qreal margin = strokeMargin();
    const size_t count = m_painter->partsPerItem();
    for (size_t p = 0; p < count; ++p)
        parts[p] = QRectF();
    auto add = [&](int part, PointF a, PointF b) {
        parts[part] |= boxOf(a, b).adjusted(-margin, -margin, margin, margin);
    };
    forEachLine(i, false, add);
    if (m_painter->endsInDots()) {
        const PointF tip = m_painter->dotCentre(m_layout, i, m_itemLevels[i]);
        const qreal d = std::abs(m_dotSize) + 2;
        parts[0] |= QRectF(tip.x - d, tip.y - d, 2 * d, 2 * d);
    } else if (m_isDisplayBlock && m_blockShown[i]) {
        forEachLine(i, true, add);
    }
}

void SpectrumItem::prepareFrame()
{
    const size_t n = m_itemLevels.size();
    m_prepared = true;
    const SpectrumLayout before = m_layout;
    m_layout = m_painter->layout(width(), height(), n, lineSize(), m_maxItemLength);
    // Peak blocks fall once per drawn frame; the dotted rings have none.
    m_blockShown.assign(n, 0);
    if (!m_painter->endsInDots()) {
        const bool reset = preparePeaks();
        if (m_isDisplayBlock)
            for (size_t i = 0; i < n; ++i)
                m_blockShown[i] = updatePeak(i, reset);
    }

    const size_t parts = m_painter->partsPerItem();
    const QTransform toScene = absoluteMatrix();
    const QRectF bounds = absoluteRect();
    Scene *owner = scene();
    const bool whole = m_lookChanged || m_layout != before || m_extents.size() != n * parts
        || m_looks.size() != n;
    if (whole) {
        m_extents.assign(n * parts, QRectF());
        m_looks.assign(n, ItemLook{});
        if (owner)
            owner->addUpdateRect(bounds);
        m_lookChanged = false;
    }
    const bool tipsOnly = owner && !whole && changesAtTipsOnly();
    const qreal margin = strokeMargin();
    // Nothing outside the widget is ever cleared or drawn.
    auto damage = [&](const QRectF &rect) {
        const QRectF changed = toScene.mapRect(rect) & bounds;
        if (!changed.isEmpty())
            owner->addUpdateRect(changed);
    };
    auto damageSpan = [&](int, PointF a, PointF b) {
        damage(boxOf(a, b).adjusted(-margin, -margin, margin, margin));
    };
    QRectF now[2];
    for (size_t i = 0; i < n; ++i) {
        const ItemLook look{m_itemLevels[i], m_blockShown[i] ? m_peakLevels[i] : INT_MIN};
        if (!whole && look == m_looks[i])
            continue;
        const ItemLook was = m_looks[i];
        m_looks[i] = look;
        itemExtents(i, now);
        if (tipsOnly) {
            // The bar between its two lengths, and the blocks that moved.
            if (was.level != look.level)
                m_painter->span(m_layout, i, std::min(was.level, look.level),
                                double(std::abs((long long)was.level - look.level)), damageSpan);
            if (was.block != look.block) {
                for (const int block : {was.block, look.block})
                    if (block != INT_MIN)
                        m_painter->span(m_layout, i, block, m_blockSize, damageSpan);
            }
            std::copy_n(now, parts, m_extents.begin() + std::ptrdiff_t(i * parts));
            continue;
        }
        for (size_t p = 0; p < parts; ++p) {
            QRectF &covered = m_extents[i * parts + p];
            if (owner && !whole)
                damage(covered | now[p]);
            covered = now[p];
        }
    }
}

void SpectrumItem::paint(Canvas &canvas)
{
    // Painted outside a scene's redraw (previews, tests): this frame has
    // not been prepared yet.
    if (!m_prepared)
        prepareFrame();
    m_prepared = false;
    canvas.applyPenToCanvas(m_linePen);
    // The canvas already holds its copy of the pen, so a newly loaded image
    // shows from the next repaint on.
    if (m_linePen.style() == FillKind::Bitmap)
        loadLineBitmap();
    m_blockPen.setSize(m_linePen.size());

    const size_t n = m_itemLevels.size();
    const size_t parts = m_painter->partsPerItem();
    const float opacity = absoluteOpacity();
    // Items wholly outside the clip would draw nothing.
    auto shows = [&](size_t i) {
        for (size_t p = 0; p < parts; ++p)
            if (canvas.touches(m_extents[i * parts + p]))
                return true;
        return false;
    };
    auto draw = [&](int, PointF a, PointF b) { canvas.drawLine(a, b, opacity); };

    if (m_painter->endsInDots()) {
        // Dots take the line pen's solid colour whatever its kind.
        canvas.fill().setStyle(FillKind::Solid);
        canvas.fill().setSolidColor(m_linePen.solidColor());
        const float d = m_dotSize;
        for (size_t i = 0; i < n; ++i) {
            if (!shows(i))
                continue;
            forEachLine(i, false, draw);
            const PointF tip = m_painter->dotCentre(m_layout, i, m_itemLevels[i]);
            canvas.fillEllipse({tip.x - d, tip.y - d, tip.x + d, tip.y + d}, opacity);
        }
        return;
    }
    for (size_t i = 0; i < n; ++i)
        if (shows(i))
            forEachLine(i, false, draw);
    if (!m_isDisplayBlock)
        return;
    canvas.applyPenToCanvas(m_blockPen);
    for (size_t i = 0; i < n; ++i)
        if (m_blockShown[i] && shows(i))
            forEachLine(i, true, draw);
}
