#include <gtest/gtest.h>

#include <vector>

#include "visualizers/worker/tap_history.h"
#include "visualizers/worker/visualizer_sound_taps.h"

namespace tandra {
namespace {

std::vector<float> interleaved_frames(size_t frames, float value) {
    return std::vector<float>(frames * 2, value);
}

TEST(TapRingWriter, APeriodIsWrittenWholeOrNotAtAll) {
    visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
    TapRingWriter writer(std::move(ends.producer));
    const std::vector<float> too_many = interleaved_frames(12001, 0.5f);
    writer.write(too_many, 12001);
    EXPECT_EQ(ends.consumer.available(), 0u);
    const std::vector<float> exactly = interleaved_frames(12000, 0.25f);
    writer.write(exactly, 12000);
    EXPECT_EQ(ends.consumer.available(), 12000u);
    const std::vector<float> one = interleaved_frames(1, 1.0f);
    writer.write(one, 1);
    EXPECT_EQ(ends.consumer.available(), 12000u);  // dropped: the ring is full
    // Once the worker has drained the ring, periods are written again.
    TapAnalyzer analyzer(std::move(ends.consumer));
    drain_tap(analyzer);
    EXPECT_EQ(analyzer.left.size(), tap_history_samples);
    writer.write(one, 1);
    EXPECT_EQ(analyzer.tap.available(), 1u);
}

TEST(TapRingWriter, AStreamMixOfSevenSamplesWritesThreeFrames) {
    visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
    VisualizerMixTap tap(std::move(ends.producer));
    const std::vector<float> samples{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    tap.take(samples, std::chrono::nanoseconds(0));
    EXPECT_EQ(ends.consumer.available(), 3u);
}

TEST(TapRingWriter, APartlyFullRingTakesNoPartOfAPeriodTooLong) {
    visualizer::SampleRingEnds ends = visualizer::make_sample_ring(tap_ring_frames);
    TapRingWriter writer(std::move(ends.producer));
    const std::vector<float> most = interleaved_frames(11000, 0.25f);
    writer.write(most, 11000);
    const std::vector<float> block = interleaved_frames(1001, 0.5f);
    writer.write(block, 1001);
    EXPECT_EQ(ends.consumer.available(), 11000u);
    writer.write(block, 1000);
    EXPECT_EQ(ends.consumer.available(), 12000u);
}

}  // namespace
}  // namespace tandra
