// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spectrum widget: turns FFT frames into one length per item, draws the
// items in one of ten styles with two pens, and lets peak blocks fall.
#include "core/scene/SceneItem.h"
#include "core/scene/SpectrumPainters.h"
#include "core/spectrum/AutoGain.h"
#include "core/spectrum/FftFrame.h"
#include "core/spectrum/LevelMotion.h"
#include "foundation/Settings.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

// How many bands the bins are split into for n items: n times 1.02 (bars),
// 1.05 (rings) or 1.01 (unknown styles), in 64-bit-mantissa arithmetic.
int spectBandCount(int itemCount, SpectrumStyle style);

class SpectrumItem : public SceneItem {
public:
    // Counts above this are refused like negative ones: the designer offers
    // up to 4000, and every item costs a stroke per frame.
    static constexpr int MaxItemCount = 16384;

    SpectrumItem();

    SpectrumStyle style() const { return m_style; }
    void setStyle(SpectrumStyle value);
    int itemCount() const { return int(m_itemLevels.size()); }
    void setItemCount(int value);
    int itemHeight() const { return m_itemHeight; }
    void setItemHeight(int value);
    float lineSize() const { return float(m_linePen.size()); }
    // Sets the width of both pens, truncated toward zero.
    void setLineSize(float value);
    float blockSize() const { return m_blockSize; }
    void setBlockSize(float value);
    Stroke &linePen() { return m_linePen; }
    const Stroke &linePen() const { return m_linePen; }
    Stroke &blockPen() { return m_blockPen; }
    const Stroke &blockPen() const { return m_blockPen; }
    bool isDisplayBlock() const { return m_isDisplayBlock; }
    void setIsDisplayBlock(bool value) { m_isDisplayBlock = value; }
    int blockSpeed() const { return m_blockSpeed; }
    void setBlockSpeed(int value);
    float dotSize() const { return m_dotSize; }
    void setDotSize(float value);
    const QString &lineBmpSrc() const { return m_lineBmpSrc; }
    void setLineBmpSrc(const QString &value) { m_lineBmpSrc = value; }

    // The sensitivity the user chose: a gain in dB on the magnitudes before
    // the level formula, or, when automatic, a gain that adapts from there.
    // 0 dB without automatic leaves the formula exactly as it was.
    static constexpr int MinGainDb = MinSensitivityGainDb;
    static constexpr int MaxGainDb = MaxSensitivityGainDb;
    void setSensitivity(int gainDb, bool automatic);
    // The gain of the last frame, automatic or not.
    double gainDb() const;
    // Rise smoothing and fall gravity of the theme, 0 to 100; 0 and 0 show
    // each frame's lengths at once.
    int smoothing() const { return m_motion.smoothing(); }
    void setSmoothing(int value);
    int gravity() const { return m_motion.gravity(); }
    void setGravity(int value);
    // Where frame times come from; a steady clock unless a test or an
    // offline renderer sets its own.
    using Clock = std::function<std::chrono::nanoseconds()>;
    void setClock(Clock clock);

    // One FFT frame: values[0..highIndex], bin 0 the constant component.
    // Bins the caller does not pass count as silent; bins above 1023 are
    // never read. Allocates nothing.
    void updateLevels(const float *values, int highIndex);
    void updateLevels(std::span<const float> values);
    // No new frame this tick: lengths still on their way (smoothing,
    // gravity) move on. Nothing happens while none is moving.
    void advanceLevels();

    // The lengths shown; with smoothing or gravity they follow targetLevels.
    std::span<const int> itemLevels() const { return m_itemLevels; }
    // The lengths the level formula gave for the last frame.
    std::span<const int> targetLevels() const { return m_targetLevels; }
    std::span<const int> peakLevels() const { return m_peakLevels; }
    // Puts lengths in place of the computed ones (previews, tests); the item
    // count stays.
    void setItemLevels(std::span<const int> levels);
    float maxItemLength() const { return m_maxItemLength; }
    bool isSilent() const { return m_isSilent; }

protected:
    void prepareFrame() override;
    void paint(Canvas &canvas) override;

private:
    // What an item was drawn from: its length and its block's (INT_MIN for none).
    struct ItemLook {
        int level = 0;
        int block = 0;
        bool operator==(const ItemLook &) const = default;
    };

    void loadLineBitmap();
    float computeMaxItemLength() const;
    std::chrono::nanoseconds now() const;
    // Seconds from last to now (0 the first time); last becomes now.
    static double since(std::optional<std::chrono::nanoseconds> &last,
                        std::chrono::nanoseconds now);
    // The gain factor on the magnitudes for this frame; loudest is the
    // loudest item's length without gain, as a share of full length.
    double frameGain(double loudest, double seconds);
    // Brings peakLevels to the item count; true when that changed it.
    bool preparePeaks();
    // Moves peak i; true when its block is to be drawn.
    bool updatePeak(size_t i, bool reset);
    // Calls sink for each line of item i (its peak block when block is
    // true), in drawing order.
    void forEachLine(size_t i, bool block, LineSink sink) const;
    qreal strokeMargin() const;
    // True when a changed length changes only the pixels between the two lengths.
    bool changesAtTipsOnly() const;
    // The pixels item i can touch, per part, in this widget's coordinates.
    void itemExtents(size_t i, QRectF *parts) const;

    SpectrumStyle m_style = SpectrumStyle::BarsUp;
    const SpectrumPainter *m_painter = &spectrumPainterFor(SpectrumStyle::BarsUp);
    int m_itemHeight = 100;
    float m_blockSize = 3.0f;
    Stroke m_linePen{FillKind::Solid, 0xFF00FF00};
    Stroke m_blockPen{FillKind::Solid, 0xFF00FF00};
    bool m_isDisplayBlock = false;
    int m_blockSpeed = 6;
    float m_dotSize = 2.5f;
    QString m_lineBmpSrc;

    std::vector<int> m_itemLevels = std::vector<int>(30, 0);
    std::vector<int> m_targetLevels = std::vector<int>(30, 0);
    // Per item sum / spread of the frame being computed; sized with the count.
    std::vector<double> m_bandPower = std::vector<double>(30, 0.0);
    std::vector<int> m_peakLevels = std::vector<int>(30, 0);
    int m_gainDb = 0;
    bool m_automaticGain = false;
    AutoGain m_autoGain;
    LevelMotion m_motion;
    double m_previousFull = 0; // the rounded full length of the last frame
    Clock m_clock;
    std::optional<std::chrono::nanoseconds> m_lastFrameTime; // the gain's clock: frames only
    std::optional<std::chrono::nanoseconds> m_lastMoveTime;  // the motion's: frames and advances
    float m_maxItemLength = 0;
    bool m_isSilent = true;

    SpectrumLayout m_layout;
    // Whether item i's peak block shows in this frame.
    std::vector<char> m_blockShown;
    // What each item part covered and each item looked like when last
    // prepared; a frame redraws the parts of the items that changed, old
    // cover and new.
    std::vector<QRectF> m_extents;
    std::vector<ItemLook> m_looks;
    // A pen changed: every item looks different.
    bool m_lookChanged = true;
    // prepareFrame ran for the frame Paint is to draw.
    bool m_prepared = false;
};
