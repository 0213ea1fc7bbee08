// The track-details worker of a Quillet stream: details posted when the collection changes, and
// its end with the link's board or the model.

#include "quillet/golive/details_worker.h"

#include <gtest/gtest.h>

#include <memory>
#include <stop_token>
#include <string>
#include <vector>

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;

// A collection source stepped by the test: each look takes the next entry (the last one repeats).
struct Looks {
    std::vector<std::shared_ptr<const ModelState>> states;
    size_t next = 0;
    std::shared_ptr<const ModelState> take() {
        if (states.empty()) return nullptr;
        std::shared_ptr<const ModelState> state = states[std::min(next, states.size() - 1)];
        ++next;
        return state;
    }
};

DetailsEntries named(const ModelState& state, const std::vector<std::string>& names) {
    DetailsEntries entries;
    for (const std::string& name : names) {
        TrackDetails details;
        details.display_name = name + " of " + std::to_string(state.sources.size());
        entries.emplace_back(name, details);
    }
    return entries;
}

TEST(DetailsWorkerTest, PostsOncePerChangedCollectionAndEndsWithTheBoard) {
    auto board = std::make_shared<MetaBoard>();
    ModelState changed;
    changed.rev = 7;
    auto first = std::make_shared<const ModelState>();
    auto copy = std::make_shared<const ModelState>(*first);  // a drawing copy: the same revision
    auto second = std::make_shared<const ModelState>(changed);
    Looks looks{{first, copy, second, second}};
    int passes = 0;
    int computed = 0;
    std::vector<std::chrono::milliseconds> sleeps;
    uint64_t seen = 0;
    std::vector<DetailsEntries> taken;

    DetailsWork work;
    work.snapshot = [&] { return looks.take(); };
    work.board = board;
    work.cutter_plus = true;
    work.names = {"program", "voice"};
    work.details = [&](const ModelState& state, bool cutter_plus,
                       const std::vector<std::string>& names) {
        EXPECT_TRUE(cutter_plus);
        ++computed;
        return named(state, names);
    };
    work.sleep = [&](std::chrono::milliseconds time) {
        sleeps.push_back(time);
        if (auto entries = board->take_details_if_changed(seen)) taken.push_back(*entries);
        if (++passes == 6) board.reset();  // the stream ends: the link drops its board
    };
    std::weak_ptr<MetaBoard> watch = board;
    run_details_worker(std::stop_token{}, std::move(work));

    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(computed, 2);  // the first collection and the changed one, each once
    ASSERT_EQ(taken.size(), 2u);
    ASSERT_EQ(taken[0].size(), 2u);
    EXPECT_EQ(taken[0][0].first, "program");
    EXPECT_EQ(taken[0][1].first, "voice");
    for (const std::chrono::milliseconds time : sleeps) EXPECT_EQ(time, 400ms);
}

TEST(DetailsWorkerTest, EndsWhenTheModelHasClosed) {
    auto board = std::make_shared<MetaBoard>();
    int looks = 0;
    DetailsWork work;
    work.snapshot = [&]() -> std::shared_ptr<const ModelState> {
        ++looks;
        return nullptr;
    };
    work.board = board;
    work.details = [](const ModelState&, bool, const std::vector<std::string>&) {
        ADD_FAILURE() << "no collection to read";
        return DetailsEntries{};
    };
    work.sleep = [](std::chrono::milliseconds) {};
    run_details_worker(std::stop_token{}, std::move(work));
    EXPECT_EQ(looks, 1);
    uint64_t seen = 0;
    EXPECT_FALSE(board->take_details_if_changed(seen));
}

TEST(DetailsWorkerTest, AStopEndsItWithoutAnotherLook) {
    auto board = std::make_shared<MetaBoard>();
    std::stop_source stop;
    int looks = 0;
    DetailsWork work;
    work.snapshot = [&] {
        ++looks;
        return std::make_shared<const ModelState>();
    };
    work.board = board;
    work.details = [](const ModelState&, bool, const std::vector<std::string>&) {
        return DetailsEntries{};
    };
    work.sleep = [&](std::chrono::milliseconds) {
        if (looks == 2) stop.request_stop();
    };
    run_details_worker(stop.get_token(), std::move(work));
    EXPECT_EQ(looks, 2);
}

TEST(DetailsWorkerTest, StemDetailsOfAnEmptyCollectionNameNoTrackItHasNot) {
    const ModelState state;
    const DetailsEntries entries = stem_track_details(state, false, {"no such track"});
    EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace tandra::quillet
