// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The spectrum widget: turns FFT frames into one length per item, draws the
// items in one of ten styles with two pens, and lets peak blocks fall.
#include "core/spectrum/AutoGain.h"
#include "core/spectrum/FftFrame.h"
#include "core/spectrum/LevelMotion.h"
#include "core/scene/SceneItem.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <vector>

enum class SpectrumStyle : quint8 {
    BarsUp = 0,
    BarsDown = 1,
    BarsRight = 2,
    BarsLeft = 3,
    RingOut = 4,
    RingIn = 5,
    DottedRingOut = 6,
    DottedRingIn = 7,
    BarsUpAndDown = 8,
    BarsLeftAndRight = 9,
};

// How many bands the bins are split into for n items: n times 1.02 (bars),
// 1.05 (rings) or 1.01 (unknown styles), in 64-bit-mantissa arithmetic.
int SpectBandCount(int itemCount, SpectrumStyle style);

class SpectrumItem : public SceneItem {
public:
    // Counts above this are refused like negative ones: the designer offers
    // up to 4000, and every item costs a stroke per frame.
    static constexpr int MaxItemCount = 16384;

    SpectrumItem();

    SpectrumStyle Style() const { return m_style; }
    void SetStyle(SpectrumStyle value);
    int ItemCount() const { return int(m_itemLevels.size()); }
    void SetItemCount(int value);
    int ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int value);
    float LineSize() const { return float(m_linePen.Size()); }
    // Sets the width of both pens, truncated toward zero.
    void SetLineSize(float value);
    float BlockSize() const { return m_blockSize; }
    void SetBlockSize(float value);
    Stroke &LinePen() { return m_linePen; }
    const Stroke &LinePen() const { return m_linePen; }
    Stroke &BlockPen() { return m_blockPen; }
    const Stroke &BlockPen() const { return m_blockPen; }
    bool IsDisplayBlock() const { return m_isDisplayBlock; }
    void SetIsDisplayBlock(bool value) { m_isDisplayBlock = value; }
    int BlockSpeed() const { return m_blockSpeed; }
    void SetBlockSpeed(int value);
    float DotSize() const { return m_dotSize; }
    void SetDotSize(float value);
    const QString &LineBmpSrc() const { return m_lineBmpSrc; }
    void SetLineBmpSrc(const QString &value) { m_lineBmpSrc = value; }

    // The sensitivity the user chose: a gain in dB on the magnitudes before
    // the level formula, or, when automatic, a gain that adapts from there.
    // 0 dB without automatic leaves the formula exactly as it was.
    static constexpr int MinGainDb = -12;
    static constexpr int MaxGainDb = 36;
    void SetSensitivity(int gainDb, bool automatic);
    // The gain of the last frame, automatic or not.
    double GainDb() const;
    // Rise smoothing and fall gravity of the theme, 0 to 100; 0 and 0 show
    // each frame's lengths at once.
    int Smoothing() const { return m_motion.Smoothing(); }
    void SetSmoothing(int value);
    int Gravity() const { return m_motion.Gravity(); }
    void SetGravity(int value);
    // Where frame times come from; a steady clock unless a test or an
    // offline renderer sets its own.
    using Clock = std::function<std::chrono::nanoseconds()>;
    void SetClock(Clock clock);

    // One FFT frame: values[0..highIndex], bin 0 the constant component.
    // Bins the caller does not pass count as silent; bins above 1023 are
    // never read. Allocates nothing.
    void UpdateLevels(const float *values, int highIndex);
    void UpdateLevels(std::span<const float> values);
    // No new frame this tick: lengths still on their way (smoothing,
    // gravity) move on. Nothing happens while none is moving.
    void AdvanceLevels();

    // The lengths shown; with smoothing or gravity they follow TargetLevels.
    std::span<const int> ItemLevels() const { return m_itemLevels; }
    // The lengths the level formula gave for the last frame.
    std::span<const int> TargetLevels() const { return m_targetLevels; }
    std::span<const int> PeakLevels() const { return m_peakLevels; }
    // Puts lengths in place of the computed ones (previews, tests); the item
    // count stays.
    void SetItemLevels(std::span<const int> levels);
    float MaxItemLength() const { return m_maxItemLength; }
    bool IsSilent() const { return m_isSilent; }

protected:
    void PrepareFrame() override;
    void Paint(Canvas &canvas) override;

private:
    // Where this frame's items go, fixed before the frame is drawn.
    struct Layout {
        float width = 0;
        float height = 0;
        float spacing = 0;   // bars: between two items
        double centre = 0;   // rings: centre (centre, centre) and the radius items start at
        double radius = 0;
        double degreesPerItem = 0;
        double sign = 1;     // rings: +1 outward, -1 inward
        bool operator==(const Layout &) const = default;
    };
    // What an item was drawn from: its length and its block's (INT_MIN for none).
    struct ItemLook {
        int level = 0;
        int block = 0;
        bool operator==(const ItemLook &) const = default;
    };

    void LoadLineBitmap();
    float ComputeMaxItemLength() const;
    std::chrono::nanoseconds Now() const;
    // Seconds from last to now (0 the first time); last becomes now.
    static double Since(std::optional<std::chrono::nanoseconds> &last,
                        std::chrono::nanoseconds now);
    // The gain factor on the magnitudes for this frame; loudest is the
    // loudest item's length without gain, as a share of full length.
    double FrameGain(double loudest, double seconds);
    // Brings PeakLevels to the item count; true when that changed it.
    bool PreparePeaks();
    // Moves peak i; true when its block is to be drawn.
    bool UpdatePeak(size_t i, bool reset);
    Layout ComputeLayout();
    // Parts an item is drawn in: two for the mirrored styles, else one.
    size_t PartsPerItem() const;
    // Calls stroke(part, from, to) for each line of item i (its peak block
    // when block is true), in drawing order.
    template <typename Stroke>
    void ForEachStroke(size_t i, bool block, Stroke &&stroke) const;
    // The same for bar item i from distance d0 to d1 from its base.
    template <typename Stroke>
    void ForEachSpan(size_t i, float d0, float d1, Stroke &&stroke) const;
    qreal StrokeMargin() const;
    // True when a changed length changes only the pixels between the two lengths.
    bool ChangesAtTipsOnly() const;
    // The pixels item i can touch, per part, in this widget's coordinates.
    void ItemExtents(size_t i, QRectF *parts) const;

    SpectrumStyle m_style = SpectrumStyle::BarsUp;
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

    Layout m_layout;
    // Whether item i's peak block shows in this frame.
    std::vector<char> m_blockShown;
    // What each item part covered and each item looked like when last
    // prepared; a frame redraws the parts of the items that changed, old
    // cover and new.
    std::vector<QRectF> m_extents;
    std::vector<ItemLook> m_looks;
    // A pen changed: every item looks different.
    bool m_lookChanged = true;
    // PrepareFrame ran for the frame Paint is to draw.
    bool m_prepared = false;
};
