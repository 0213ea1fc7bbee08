#include "clock/windows/surface_presence.h"

#include <gtest/gtest.h>

namespace tandra::clock {
namespace {

SurfacePresence presence(std::optional<std::string> error, bool presented, PresenterReport report) {
    return SurfacePresence{std::move(error), presented, report, {}};
}

struct StateCase {
    const char* name;
    uint32_t number;
    SurfacePresences bound;
    int expected;
};

TEST(SurfacePresence, StateNumbersFollowTheBoundPresenter) {
    const SurfaceKey vertical{SurfaceKey::Kind::Vertical, 0};
    const SurfaceKey projector7{SurfaceKey::Kind::Projector, 7};
    const StateCase cases[] = {
        {"a number naming no surface", 3, {}, -1},
        {"the projector border number itself", 1000, {}, -1},
        {"a preview with nothing bound", 1, {}, 0},
        {"bound, no picture yet", 1, {{vertical, presence({}, false, PresenterReport::None)}}, 0},
        {"shown", 1, {{vertical, presence({}, true, PresenterReport::None)}}, 1},
        {"shown wins over a later report", 1,
         {{vertical, presence({}, true, PresenterReport::NotVisible)}}, 1},
        {"alive", 1, {{vertical, presence({}, false, PresenterReport::Alive)}}, 2},
        {"not visible", 1, {{vertical, presence({}, false, PresenterReport::NotVisible)}}, 3},
        {"failed after showing", 1,
         {{vertical, presence("Device lost: gone", true, PresenterReport::Alive)}}, -1},
        {"another surface's failure", 0,
         {{vertical, presence("Device lost: gone", false, PresenterReport::None)}}, 0},
        {"a projector by its number", 1007,
         {{projector7, presence({}, true, PresenterReport::None)}}, 1},
        {"another projector", 1008,
         {{projector7, presence({}, true, PresenterReport::None)}}, 0},
    };
    for (const StateCase& row : cases) {
        EXPECT_EQ(surface_state_number(row.bound, row.number), row.expected) << row.name;
    }
}

TEST(SurfacePresence, FindsThePresenceBoundUnderItsKey) {
    const SurfaceKey studio{SurfaceKey::Kind::Studio, 0};
    SurfacePresences bound{{SurfaceKey{SurfaceKey::Kind::Main, 0}, {}},
                           {studio, SurfacePresence{{}, false, PresenterReport::None, "waiting"}}};
    const SurfacePresence* found = find_presence(bound, studio);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->status, "waiting");
    EXPECT_EQ(find_presence(bound, SurfaceKey{SurfaceKey::Kind::Vertical, 0}), nullptr);
}

}  // namespace
}  // namespace tandra::clock
