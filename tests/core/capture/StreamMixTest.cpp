// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/capture/StreamMix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds a StreamMix with frames stamped by hand-written nanosecond times, so a stall can be tested
// without waiting for it. Each test takes slots from addStream, adds frames under those numbers
// and compares what drain hands out at a given time. The fixture holds a fresh mix for each test.
constexpr qint64 Ms = 1'000'000;

class StreamMixTest : public ::testing::Test {
protected:
    // Everything drained at nowNs, as one run of mono frames.
    std::vector<float> drain(qint64 nowNs)
    {
        std::vector<float> out;
        // Appending gives the same result whether the mix hands its frames over in one call or in
        // several.
        mix.drain(nowNs, [&](const float *mono, std::size_t frames) {
            out.insert(out.end(), mono, mono + frames);
        });
        return out;
    }
    void addMono(int stream, std::vector<float> frames, qint64 nowNs)
    {
        mix.add(stream, frames.data(), frames.size(), 1, nowNs);
    }

    StreamMix mix;
};

TEST_F(StreamMixTest, OneStreamPassesAtOnceAveragedToMono)
{
    const int a = mix.addStream();
    // Three interleaved pairs: (1 + 0) / 2 = 0.5, (0.5 + 0.5) / 2 = 0.5 and (-1 - 0.5) / 2 =
    // -0.75.
    const float stereo[] = {1.0f, 0.0f, 0.5f, 0.5f, -1.0f, -0.5f};
    mix.add(a, stereo, 3, 2, 10 * Ms);
    EXPECT_EQ(drain(10 * Ms), (std::vector<float>{0.5f, 0.5f, -0.75f}));
    EXPECT_TRUE(drain(11 * Ms).empty()) << "nothing leaves twice";
}

TEST_F(StreamMixTest, TwoStreamsAreSummedFrameByFrameOnceBothAdded)
{
    const int a = mix.addStream();
    const int b = mix.addStream();
    addMono(a, {0.1f, 0.2f, 0.3f}, 10 * Ms);
    addMono(b, {1.0f}, 10 * Ms);
    EXPECT_EQ(drain(10 * Ms), (std::vector<float>{1.1f})) << "only what both added";
    // The 0.2 and 0.3 of a are still waiting and now leave as 0.2 + 2 and 0.3 + 3; the 4 of b has
    // no partner yet and stays.
    addMono(b, {2.0f, 3.0f, 4.0f}, 11 * Ms);
    EXPECT_EQ(drain(11 * Ms), (std::vector<float>{2.2f, 3.3f}));
    mix.removeStream(b);
    addMono(a, {0.5f}, 12 * Ms);
    EXPECT_EQ(drain(12 * Ms), (std::vector<float>{4.5f})) << "what b added before it went is kept";
    addMono(a, {0.5f}, 13 * Ms);
    EXPECT_EQ(drain(13 * Ms), (std::vector<float>{0.5f})) << "and a alone goes on";
}

TEST_F(StreamMixTest, AQuietStreamHoldsTheOthersOnlyBrieflyAndRejoinsAtTheSum)
{
    const int a = mix.addStream();
    const int b = mix.addStream();
    addMono(a, {1.0f}, 10 * Ms);
    addMono(b, {1.0f}, 10 * Ms);
    EXPECT_EQ(drain(10 * Ms).size(), 1u);
    addMono(a, {1.0f, 1.0f}, 20 * Ms);
    EXPECT_TRUE(drain(20 * Ms).empty()) << "b may still be on its way";
    // The stall counts from the last add of b at 10 ms, not from the drain at 20 ms.
    const qint64 later = 10 * Ms + StreamMix::StalledNs;
    addMono(a, {1.0f}, later);
    EXPECT_EQ(drain(later), (std::vector<float>{1.0f, 1.0f, 1.0f})) << "b stalled: a alone";
    // Back after its pause, b adds at the present, not into what has left.
    addMono(b, {2.0f}, later + Ms);
    // 2 + 1 = 3: b meets the newest frame of a, although a put out three frames without it.
    addMono(a, {1.0f}, later + Ms);
    EXPECT_EQ(drain(later + Ms), (std::vector<float>{3.0f}));
}

TEST_F(StreamMixTest, SlotsRunOutAndComeBack)
{
    for (int i = 0; i < StreamMix::MaxStreams; ++i)
        EXPECT_EQ(mix.addStream(), i);
    EXPECT_EQ(mix.addStream(), -1);
    mix.removeStream(3);
    EXPECT_EQ(mix.addStream(), 3);
    // The null pointer comes with a count of 4, so the slot number has to be refused before a
    // frame is read.
    mix.add(-1, nullptr, 4, 1, Ms); // a stream without a slot adds nothing
    EXPECT_TRUE(drain(Ms).empty());
}

} // namespace
