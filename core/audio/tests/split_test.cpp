#include "audio/engine/split.h"

#include <gtest/gtest.h>

#include <memory>

#include "audio/engine/mixer.h"
#include "mixer_fixture.h"

namespace tandra::audio {
namespace {

// A splitter that tells the test when it is released.
struct Marked final : Splitter {
    explicit Marked(std::shared_ptr<int> released) : released(std::move(released)) {}
    ~Marked() override { ++*released; }
    std::shared_ptr<int> released;
};

SplitEntry entry(std::string source, uint64_t kind, Splitter* splitter = nullptr,
                 uint64_t stems = 4) {
    SplitEntry split;
    split.source = std::move(source);
    split.kind = kind;
    split.stems = stems;
    split.splitter.reset(splitter);
    return split;
}

TEST(Splits, APendingSplitterPassesToTheDefinitionThatReplacesIt) {
    auto released = std::make_shared<int>(0);
    Marked* same = new Marked(released);
    std::optional<std::vector<SplitEntry>> pending;
    {
        std::vector<SplitEntry> first;
        first.push_back(entry("a", 1, same));
        first.push_back(entry("b", 1, new Marked(released)));
        first.push_back(entry("c", 1, new Marked(released)));
        replace_pending_splits(pending, std::move(first));
    }
    std::vector<SplitEntry> second;
    second.push_back(entry("a", 1));  // same source and kind: takes the pending splitter
    second.push_back(entry("b", 2));  // another kind: does not
    replace_pending_splits(pending, std::move(second));
    ASSERT_TRUE(pending);
    EXPECT_EQ((*pending)[0].splitter.get(), same);
    EXPECT_EQ((*pending)[1].splitter, nullptr);
    EXPECT_EQ(*released, 2);  // b's and c's, released with the old list
}

TEST(Splits, TheMixerTakesPendingDefinitionsAndReportsEveryFiftiethPeriod) {
    testing::MixerFixture mixer;
    auto released = std::make_shared<int>(0);
    mixer.shared.splits.emplace();
    mixer.shared.splits->push_back(entry("a", 3, new Marked(released), 12));
    mixer.shared.splits->push_back(entry("b", 3));  // no splitter: dropped
    mixer.period();
    EXPECT_FALSE(mixer.shared.splits);
    ASSERT_EQ(mixer.state.splits.size(), 1u);
    EXPECT_EQ(mixer.state.splits[0].stems.size(), 8u);
    ASSERT_EQ(mixer.shared.split_stats.size(), 1u);
    EXPECT_EQ(mixer.shared.split_stats[0], (SplitStat{"a", 3, 0, 0, 0}));

    // A busy lock leaves the map as it is until a later period.
    mixer.shared.splits.emplace();
    {
        std::lock_guard busy(mixer.shared.splits_mutex);
        mixer.period();
    }
    EXPECT_EQ(mixer.state.splits.size(), 1u);
    mixer.period();
    EXPECT_TRUE(mixer.state.splits.empty());
    EXPECT_EQ(*released, 0);  // not yet: it is freed off the mixer thread
    mixer.state.retired = Retired{};
    EXPECT_EQ(*released, 1);
}

}  // namespace
}  // namespace tandra::audio
