#include "base/swap_cell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace tandra {
namespace {

// A value whose parts must always agree: a torn or freed value shows as a mismatch or, under
// AddressSanitizer, as a use after free.
struct Snapshot {
    int version = 0;
    std::vector<int> items;  // `version` copies of `version`
};

std::shared_ptr<const Snapshot> make_snapshot(int version) {
    return std::make_shared<const Snapshot>(Snapshot{version, std::vector<int>(version, version)});
}

bool is_whole(const Snapshot& s) {
    if (s.items.size() != static_cast<size_t>(s.version))
        return false;
    for (int item : s.items) {
        if (item != s.version)
            return false;
    }
    return true;
}

TEST(SwapCell, ExchangeGivesThePreviousValueAndReadersKeepTheirs) {
    SwapCell<Snapshot> cell;
    EXPECT_EQ(cell.load(), nullptr);

    cell.store(make_snapshot(1));
    std::shared_ptr<const Snapshot> held = cell.load();
    std::shared_ptr<const Snapshot> previous = cell.exchange(make_snapshot(2));
    EXPECT_EQ(previous, held);
    previous.reset();
    cell.store(make_snapshot(3));

    EXPECT_EQ(held->version, 1);  // still alive after two replacements
    EXPECT_TRUE(is_whole(*held));
    EXPECT_EQ(cell.load()->version, 3);
}

TEST(SwapCell, ConcurrentReadersAlwaysSeeWholeValuesInPublishingOrder) {
    constexpr int versions = 2000;
    SwapCell<Snapshot> cell(make_snapshot(0));
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::atomic<int> went_back = 0;

    std::vector<std::jthread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&] {
            int last = 0;
            // Read once more after the writer is done, so every reader sees the final value.
            for (bool finished = false; !finished;) {
                finished = done.load();
                std::shared_ptr<const Snapshot> s = cell.load();
                if (!is_whole(*s))
                    ++torn;
                if (s->version < last)
                    ++went_back;
                last = s->version;
            }
            EXPECT_EQ(last, versions);
        });
    }
    std::jthread writer([&] {
        for (int v = 1; v <= versions; ++v) {
            if (v % 2 == 0) {
                cell.store(make_snapshot(v));
            } else {
                EXPECT_EQ(cell.exchange(make_snapshot(v))->version, v - 1);
            }
        }
        done = true;
    });
    writer.join();
    readers.clear();

    EXPECT_EQ(torn, 0);
    EXPECT_EQ(went_back, 0);
}

}  // namespace
}  // namespace tandra
