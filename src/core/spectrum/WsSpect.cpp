// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/spectrum/WsSpect.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

// Wide enough for any stroke that still shows something on a screen.
constexpr float MaxLineSize = 100000.0f;

// Relies on the enumerators' order: everything up to spHorzLineLeft counts as a bar style. A style
// inserted before it would quietly get the bar factor in SpectBandCount.
bool IsBarStyle(TSpectStyle style)
{
    return style <= spHorzLineLeft || style == spHorzLineUpAndDown
        || style == spHorzLineLeftAndRight;
}

bool IsRingStyle(TSpectStyle style)
{
    return style >= spRingLineOut && style <= spRingLineDotIn;
}

int ClampToInt(double value)
{
    // The negated comparison also catches NaN, which becomes INT_MIN. Converting NaN or an
    // out-of-range double to int directly is undefined.
    if (!(value >= double(INT_MIN)))
        return INT_MIN;
    return value > double(INT_MAX) ? INT_MAX : int(value);
}

// Rounds a 128-bit product to 64 significant bits, halves to even.
unsigned __int128 RoundTo64Bits(unsigned __int128 value)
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
    // A carry out of the top bit is harmless, since the 128-bit result has room for it after the
    // shift back.
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    return kept << shift;
}

} // namespace

int SpectBandCount(int itemCount, TSpectStyle style)
{
    // Returned before the cast to unsigned below, which would turn a negative count into a huge
    // one.
    if (itemCount < 1)
        return itemCount;
    const unsigned hundredths = IsBarStyle(style) ? 102 : IsRingStyle(style) ? 105 : 101;
    // The factor as an 80-bit extended value holds it: one integer bit and
    // 63 fraction bits, the decimal value truncated.
    const unsigned __int128 factor = ((unsigned __int128)hundredths << 63) / 100;
    // The rounding decides results that land on a whole number. For 100 bar items the truncated
    // factor times 100 falls 16 units short of 102 x 2^63; dropping the low 6 bits rounds it back
    // up, so the result is 102 and not 101.
    const unsigned __int128 product = RoundTo64Bits(factor * unsigned(itemCount));
    const auto bands = static_cast<long long>(product >> 63);
    return int(std::max<long long>(bands, itemCount));
}

TwsSpect::TwsSpect()
{
    linePen.SetSize(10);
    blockPen.SetSize(10);
    SetBounds(0, 0, 100, 50);
}

// Lengths and maxItemLength stay those of the previous style until the next UpdateLevels; the
// repaint asked for here still draws with them.
void TwsSpect::SetStyle(TSpectStyle value)
{
    if (style == value)
        return;
    style = value;
    Repaint();
}

void TwsSpect::SetItemCount(int value)
{
    // Out-of-range counts are ignored, not clamped, so the previous count stays.
    if (value < 0 || value > MaxItemCount || value == ItemCount())
        return;
    // UpdateLevels indexes these three by the same item number, so they must change size together.
    // peakLevels is left alone on purpose of its size check: PreparePeaks notices the mismatch at
    // the next repaint and starts the peaks afresh.
    itemLevels.resize(size_t(value), 0);
    targetLevels.resize(size_t(value), 0);
    bandPower.resize(size_t(value), 0.0);
}

void TwsSpect::SetSensitivity(int gain, bool automatic)
{
    gain = std::clamp(gain, MinGainDb, MaxGainDb);
    // Turned on, or the start changed: adapt from the chosen gain.
    if (automatic && (!automaticGain || gain != gainDb))
        autoGain.Reset(gain);
    // Stored only after the comparison above, which needs the old gain and mode. Repeating the
    // same settings therefore keeps the gain adapted so far.
    gainDb = gain;
    automaticGain = automatic;
}

double TwsSpect::GainDb() const
{
    return automaticGain ? autoGain.GainDb() : gainDb;
}

void TwsSpect::SetSmoothing(int value)
{
    motion.SetSmoothing(value);
}

void TwsSpect::SetGravity(int value)
{
    motion.SetGravity(value);
}

void TwsSpect::SetClock(Clock value)
{
    clock = std::move(value);
    // Times from two clocks can't be subtracted, so the first interval on the new clock counts as
    // zero.
    lastFrameTime.reset();
    lastMoveTime.reset();
}

std::chrono::nanoseconds TwsSpect::Now() const
{
    return clock ? clock() : std::chrono::steady_clock::now().time_since_epoch();
}

// Returns the seconds since the previous call with the same stamp and moves that stamp to now. A
// first call, or a clock that went backwards, gives 0.
double TwsSpect::Since(std::optional<std::chrono::nanoseconds> &last, std::chrono::nanoseconds now)
{
    const double seconds = last ? std::chrono::duration<double>(now - *last).count() : 0;
    last = now;
    return std::max(seconds, 0.0);
}

double TwsSpect::FrameGain(double loudest, double seconds)
{
    // In automatic mode this advances the adaptation, so it must run once per frame and not merely
    // to look up the gain; GainDb is for that.
    const double db = automaticGain ? autoGain.Update(loudest, seconds) : gainDb;
    // Exactly 1 at 0 dB: the default leaves every length as it was.
    return db == 0 ? 1.0 : std::pow(10.0, db / 20);
}

void TwsSpect::SetItemHeight(int value)
{
    if (itemHeight == value)
        return;
    itemHeight = value;
    Repaint();
}

void TwsSpect::SetLineSize(float value)
{
    // NaN would pass through the clamp unchanged and then reach the conversion to int, which is
    // undefined for it.
    if (std::isnan(value))
        return;
    // The fraction is dropped: 2.5 becomes 2, and anything below 1 becomes 0.
    linePen.SetSize(int(std::clamp(value, 0.0f, MaxLineSize)));
    blockPen.SetSize(linePen.Size());
}

void TwsSpect::SetBlockSize(float value)
{
    if (!std::isfinite(value) || blockSize == value)
        return;
    blockSize = value;
    Repaint();
}

void TwsSpect::SetBlockSpeed(int value)
{
    if (blockSpeed == value)
        return;
    blockSpeed = value;
    Repaint();
}

// Asks for no repaint; a new size shows with the next one.
void TwsSpect::SetDotSize(float value)
{
    if (std::isfinite(value))
        dotSize = value;
}

// Sets the targets along with the lengths; otherwise the next motion step would pull the items
// back toward the old targets. Surplus values are ignored, and items without a value keep theirs.
void TwsSpect::SetItemLevels(std::span<const int> levels)
{
    const size_t n = std::min(levels.size(), itemLevels.size());
    std::copy_n(levels.begin(), n, itemLevels.begin());
    std::copy_n(levels.begin(), n, targetLevels.begin());
    Repaint();
}

void TwsSpect::UpdateLevels(std::span<const float> values)
{
    // The other overload takes the last valid index, so an empty span becomes -1 and is handled as
    // a frame of zeros.
    UpdateLevels(values.data(), int(std::min<size_t>(values.size(), INT_MAX)) - 1);
}

float TwsSpect::ComputeMaxItemLength() const
{
    const float w = Width();
    const float h = Height();
    switch (style) {
    case spHorzLineUp:
    case spHorzLineDown:
    case spHorzLineRight:
    case spHorzLineLeft:
        return h * float(itemHeight) / 100;
    case spHorzLineUpAndDown:
        return (h / 2) * float(itemHeight) / 100;
    case spHorzLineLeftAndRight:
        return (w / 2) * float(itemHeight) / 100;
    default: {
        // Rings drop the fraction of the half side before scaling: 75 x 51 at 50 percent gives 25
        // x 50 / 100 = 12.5.
        const auto half = static_cast<long long>(std::min(w, h) / 2);
        return float(half * (long long)itemHeight) / 100;
    }
    }
}

void TwsSpect::UpdateLevels(const float *values, int highIndex)
{
    // A fixed-size copy padded with zeros: a short or null frame can't be read past its end, and
    // values beyond FftBinCount are ignored.
    std::array<float, FftBinCount> bins{};
    if (values && highIndex >= 0)
        std::copy_n(values, std::min(highIndex + 1, FftBinCount), bins.begin());

    const int n = ItemCount();
    if (n < 1)
        return;
    const int bands = SpectBandCount(n, style);
    // The percentage is capped here and not in SetItemHeight, and must be capped before the
    // maximum length is computed from it.
    if (itemHeight > 100)
        itemHeight = 100;
    maxItemLength = ComputeMaxItemLength();
    const double m = std::clamp<double>(std::nearbyint(maxItemLength), INT_MIN, INT_MAX);

    // First the power of each band, then the gain, which may depend on the
    // loudest of them, then the lengths.
    int start = 0;
    // Counts the leading items whose band gave a valid power. Items from this index on keep their
    // earlier targets, and bandPower holds nothing current for them.
    int computed = 0;
    double loudest = 0;
    // One band alone has no spread to divide: no item can be computed.
    for (int i = 0; bands > 1 && i < bands && i < n; ++i) {
        // Band edges grow exponentially from 1 to 1023. Low edges would repeat after truncation,
        // so each band is pushed to hold at least one bin: 20 bands end at 1, 2, 3, 4, 5, 6, 8, 12
        // and so on, where the plain formula gives 1, 1, 2, 2, 4, 6, 8, 12.
        int e = int(std::min(std::trunc(std::exp2(10.0 * i / (bands - 1))), 1023.0));
        if (e <= start)
            e = start + 1;
        // Past bin 1023 the edge push of very large counts finds no more
        // bins: those items get silence instead of memory past the frame.
        float sum = 0;
        // The index is shifted by one, so bin 0 never contributes to a band.
        for (int j = start; j < e && j + 1 < FftBinCount; ++j)
            sum += bins[size_t(j) + 1];
        // NaN, infinite and negative sums have no level: like any arithmetic
        // failure, they end the pass and the rest keep their lengths.
        if (!std::isfinite(sum) || sum < 0)
            break;
        // Wide bands are damped only by the logarithm of their width: one bin divides by
        // log10(11), about 1.04, and 90 bins divide by 2.
        const double power = sum / std::log10(double(e - start) + 10);
        bandPower[size_t(i)] = power;
        loudest = std::max(loudest, power);
        ++computed;
        start = e;
    }
    // One clock reading serves both intervals. The gain needs the time between frames, while the
    // motion needs the time since the lengths last moved, which AdvanceLevels may have done in
    // between.
    const std::chrono::nanoseconds now = Now();
    const double sinceFrame = Since(lastFrameTime, now);
    const double sinceMove = Since(lastMoveTime, now);
    // The loudest band is passed on the scale of the length formula below, as a fraction of full
    // length before gain. A frame without any computed band leaves the automatic gain untouched.
    const double gain = computed > 0 ? FrameGain(std::sqrt(loudest) * 1.7, sinceFrame) : 1.0;
    // Until this frame the lengths were on their way to the last one's
    // targets; the new ones count from now, whatever the tick.
    if (motion.Active())
        motion.Step(targetLevels, itemLevels, previousFull, sinceMove);
    // Replaced only after the step above, which still covers time spent under the old full length.
    // AdvanceLevels uses this value until the next frame.
    previousFull = m;

    for (int i = 0; i < computed; ++i) {
        // The gain acts on the power inside the root, so 20 dB multiplies the length by about
        // 3.16. With power 0.25, gain 1 and m = 50 the length is 0.5 x 1.7 x 50 - 4 = 38.5, cut to
        // 38.
        double level = std::trunc(std::sqrt(bandPower[size_t(i)] * gain) * 1.7 * m - 4);
        if (level > m)
            level = m;
        // Applied after the upper limit, so it wins when m is below 1: a computed item is always
        // at least 1 long, even for a frame of zeros.
        if (level < 1)
            level = 1;
        targetLevels[size_t(i)] = ClampToInt(level);
    }
    const bool computedAny = computed > 0;
    // Without motion only the computed items jump to their targets; the rest keep their lengths.
    // With motion, the step of zero seconds passes on the new targets and full length without
    // counting any time twice.
    if (!motion.Active())
        std::copy_n(targetLevels.begin(), computed, itemLevels.begin());
    else
        motion.Step(targetLevels, itemLevels, m, 0);

    // isSilent means that no band could be computed, not that the sound is quiet: a frame of zeros
    // still computes lengths of 1. Of several such failed frames in a row, only the first
    // repaints.
    if (computedAny) {
        isSilent = false;
        Repaint();
    } else if (!isSilent) {
        isSilent = true;
        Repaint();
    }
}

void TwsSpect::AdvanceLevels()
{
    // Taken before the early return, so time spent at rest is not counted as movement once the
    // lengths start to move again.
    const double seconds = Since(lastMoveTime, Now());
    if (!motion.Active() || !motion.Moving(targetLevels, itemLevels))
        return;
    if (motion.Step(targetLevels, itemLevels, previousFull, seconds))
        Repaint();
}

void TwsSpect::Paint(TvxCanvas &canvas)
{
    canvas.ApplyPenToCanvas(linePen);
    // The canvas already holds its copy of the pen, so a newly loaded image
    // shows from the next repaint on.
    if (linePen.Style() == vgBrushBitmap)
        LoadLineBitmap();
    // Must precede the painters, which apply blockPen themselves. A width given to blockPen alone
    // does not survive a repaint.
    blockPen.SetSize(linePen.Size());

    switch (style) {
    case spHorzLineUp:
        PaintBars(canvas, Direction::Up);
        break;
    case spHorzLineDown:
        PaintBars(canvas, Direction::Down);
        break;
    case spHorzLineRight:
        PaintBars(canvas, Direction::Right);
        break;
    case spHorzLineLeft:
        PaintBars(canvas, Direction::Left);
        break;
    case spRingLineOut:
        PaintRing(canvas, Direction::Out);
        break;
    case spRingLineIn:
        PaintRing(canvas, Direction::In);
        break;
    case spRingLineDotOut:
        PaintDottedRing(canvas, Direction::Out);
        break;
    case spRingLineDotIn:
        PaintDottedRing(canvas, Direction::In);
        break;
    case spHorzLineUpAndDown:
        PaintMirroredBars(canvas, Direction::UpDown);
        break;
    case spHorzLineLeftAndRight:
        PaintMirroredBars(canvas, Direction::LeftRight);
        break;
    }
}

void TwsSpect::LoadLineBitmap()
{
    // Read again at every repaint, so an edited file shows without a reload.
    TvxBrushBitmap &bitmap = linePen.Bitmap();
    // A missing file or an empty path clears the bitmap, so an image loaded earlier does not
    // linger.
    if (!lineBmpSrc.isEmpty() && QFileInfo(lineBmpSrc).isFile())
        bitmap.LoadFromFile(lineBmpSrc);
    else
        bitmap.SetBitmap(QImage());
    bitmap.SetWrapMode(vgWrapTileFlipY);
}

// True when the item count changed since the peaks were last sized. The painters hand this to
// UpdatePeak as reset, so every peak starts at its item's length and no block is drawn in that
// repaint.
bool TwsSpect::PreparePeaks()
{
    if (peakLevels.size() == itemLevels.size())
        return false;
    peakLevels.resize(itemLevels.size(), 0);
    return true;
}

// Moves one peak and tells whether its block is drawn. Peaks fall per repaint, not per second.
// With peak 40, a steady length of 30 and speed 6, the repaints give 34 and 28 with a block, then
// 30 without one.
bool TwsSpect::UpdatePeak(size_t i, bool reset)
{
    const int level = itemLevels[i];
    int &peak = peakLevels[i];
    if (reset || level >= peak) {
        peak = level;
        return false;
    }
    // Computed in 64 bits because an extreme speed could overflow int.
    peak = int(std::clamp<long long>((long long)peak - blockSpeed, INT_MIN, INT_MAX));
    return true;
}

void TwsSpect::PaintBars(TvxCanvas &canvas, Direction direction)
{
    const bool reset = PreparePeaks();
    const size_t n = itemLevels.size();
    const float w = Width();
    const float h = Height();
    const float opacity = AbsoluteOpacity();
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    // Items start at the near edge and leave the far one free: 20 items across a width of 100
    // stand at 0, 5, up to 95. With no items the quotient is not a usable number, but the loops
    // then never run.
    const float spacing = (vertical ? w : h) / float(n);

    // From distance d0 to d1 along item i, from its base.
    auto segment = [&](size_t i, float d0, float d1) {
        const float along = float(i) * spacing;
        switch (direction) {
        case Direction::Up:
            canvas.DrawLine({along, h - d0}, {along, h - d1}, opacity);
            break;
        case Direction::Down:
            canvas.DrawLine({along, d0}, {along, d1}, opacity);
            break;
        case Direction::Right:
            canvas.DrawLine({d0, along}, {d1, along}, opacity);
            break;
        case Direction::Left:
            canvas.DrawLine({w - d0, along}, {w - d1, along}, opacity);
            break;
        default:
            break;
        }
    };
    for (size_t i = 0; i < n; ++i)
        segment(i, 0, float(itemLevels[i]));
    if (!isDisplayBlock)
        return;
    // The pen change applies to whatever is drawn afterwards, so all lines come first and the
    // blocks need a second loop.
    canvas.ApplyPenToCanvas(blockPen);
    for (size_t i = 0; i < n; ++i)
        if (UpdatePeak(i, reset))
            segment(i, float(peakLevels[i]), float(peakLevels[i]) + blockSize);
}

void TwsSpect::PaintMirroredBars(TvxCanvas &canvas, Direction direction)
{
    const bool reset = PreparePeaks();
    const size_t n = itemLevels.size();
    const float w = Width();
    const float h = Height();
    const float opacity = AbsoluteOpacity();
    const bool updown = direction == Direction::UpDown;
    const float spacing = (updown ? w : h) / float(n);

    // Both halves of item i, from distance d0 to d1 from their edges.
    auto pair = [&](size_t i, float d0, float d1) {
        const float along = float(i) * spacing;
        if (updown) {
            canvas.DrawLine({along, h - d0}, {along, h - d1}, opacity);
            canvas.DrawLine({along, d0}, {along, d1}, opacity);
        } else {
            canvas.DrawLine({w - d0, along}, {w - d1, along}, opacity);
            canvas.DrawLine({d0, along}, {d1, along}, opacity);
        }
    };
    for (size_t i = 0; i < n; ++i)
        pair(i, 0, float(itemLevels[i]));
    if (!isDisplayBlock)
        return;
    canvas.ApplyPenToCanvas(blockPen);
    for (size_t i = 0; i < n; ++i)
        if (UpdatePeak(i, reset))
            pair(i, float(peakLevels[i]), float(peakLevels[i]) + blockSize);
}

namespace {

// The spokes of the ring styles: centre c = (m, m) in the top-left square,
// item 0 straight up, the others clockwise.
struct RingGeometry {
    double centre;
    double radius;
    double degreesPerItem;

    // The vertical part is subtracted because y grows downwards. With 20 items, item 5 is at 90
    // degrees and lies at (centre + r, centre).
    TvxPoint At(size_t i, double r) const
    {
        const double a = degreesPerItem * double(i) * std::numbers::pi / 180;
        return {float(centre + r * std::sin(a)), float(centre - r * std::cos(a))};
    }
};

} // namespace

void TwsSpect::PaintRing(TvxCanvas &canvas, Direction direction)
{
    const bool reset = PreparePeaks();
    const size_t n = itemLevels.size();
    const float opacity = AbsoluteOpacity();
    const float m = std::min(Width(), Height()) / 2;
    const bool out = direction == Direction::Out;
    // maxItemLength dates from the last UpdateLevels, so after the spectrum shrinks or the style
    // changes it may exceed the room there is now. Without this limit the inner radius would
    // become negative.
    if (out && std::trunc(m) < maxItemLength)
        maxItemLength = std::trunc(m);
    // Outward spokes start where a full-length one just reaches the square's edge: in 100 x 50 at
    // 60 percent, m = 25 and the length is 15, so the radius is 10. Inward spokes start half a
    // line width inside the edge.
    const float radius = out ? m - maxItemLength : m - LineSize() / 2;
    const RingGeometry ring{m, radius, 360.0 / double(n)};
    const double sign = out ? 1 : -1;

    for (size_t i = 0; i < n; ++i)
        canvas.DrawLine(ring.At(i, radius), ring.At(i, radius + sign * itemLevels[i]), opacity);
    if (!isDisplayBlock)
        return;
    canvas.ApplyPenToCanvas(blockPen);
    for (size_t i = 0; i < n; ++i) {
        // The peak must be updated even when no block results, so this call can't be moved behind
        // another condition.
        if (!UpdatePeak(i, reset))
            continue;
        const double peak = peakLevels[i];
        canvas.DrawLine(ring.At(i, radius + sign * peak),
                        ring.At(i, radius + sign * peak + sign * blockSize), opacity);
    }
}

// Draws no blocks and leaves the peaks untouched; they continue from their old values when another
// style is chosen with the same item count.
void TwsSpect::PaintDottedRing(TvxCanvas &canvas, Direction direction)
{
    const size_t n = itemLevels.size();
    const float opacity = AbsoluteOpacity();
    const float m = std::min(Width(), Height()) / 2;
    const bool out = direction == Direction::Out;
    if (out && std::trunc(m) < maxItemLength)
        maxItemLength = std::trunc(m);
    const float radius = out ? m - maxItemLength : m - LineSize() / 2;
    const RingGeometry ring{m, radius, 360.0 / double(n)};
    const double sign = out ? 1 : -1;

    // Dots take the line pen's solid colour whatever its kind.
    canvas.Fill().SetStyle(vgBrushSolid);
    canvas.Fill().SetSolidColor(linePen.SolidColor());
    // Used as a radius: a dotSize of 2.5 gives a dot 5 wide.
    const float d = dotSize;
    for (size_t i = 0; i < n; ++i) {
        const TvxPoint tip = ring.At(i, radius + sign * itemLevels[i]);
        // The dot comes after its own line so that it covers the line's end.
        canvas.DrawLine(ring.At(i, radius), tip, opacity);
        canvas.FillEllipse({tip.X - d, tip.Y - d, tip.X + d, tip.Y + d}, opacity);
    }
}
