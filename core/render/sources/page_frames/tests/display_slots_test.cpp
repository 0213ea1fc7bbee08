#include <gtest/gtest.h>

#include "render/sources/page_frames/display_slots.h"

namespace tandra::render {
namespace {

TEST(DisplaySlots, ASlotIsCopiedOnlyWhenEveryCheckPasses) {
    const DisplayRing ring{7, 3, 100};
    struct Case {
        const char* name;
        std::optional<DisplayRing> ring;
        DisplaySlotRequest request;
        bool taking;
        bool ready;
    };
    const Case cases[] = {
        {"ready", ring, {7, 2, 100, 1920, 1080, 5}, true, true},
        {"the producer is behind: ignored until it catches up",
         ring,
         {7, 2, 101, 1920, 1080, 5},
         true,
         false},
        {"another generation of the ring", ring, {6, 0, 10, 1920, 1080, 5}, true, false},
        {"a slot past the ring", ring, {7, 3, 10, 1920, 1080, 5}, true, false},
        {"no ring", std::nullopt, {7, 0, 10, 1920, 1080, 5}, true, false},
        {"the source takes no frames", ring, {7, 0, 10, 1920, 1080, 5}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(display_slot_ready(c.ring, c.request, c.taking), c.ready) << c.name;
    }
}

}  // namespace
}  // namespace tandra::render
