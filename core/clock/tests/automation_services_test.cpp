// A collection linked with its automation engine hands the engine the studio's screenshot taker,
// once per collection linked (a link of the same collection hands nothing again), and starts
// with nothing fed to the detectors.

#include "clock/automation_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;
using testing::FakeFeed;

class KeptSlots final : public AutomationServiceSlots {
  public:
    void set_shooter(std::shared_ptr<const ShooterHook>) override { ++shooters_given; }
    int shooters_given = 0;
};

TEST(AutomationServices, ANewlyLinkedCollectionsEngineIsHandedTheScreenshotTaker) {
    struct Link {
        uint64_t generation;
        bool with_engine;
    };
    struct Case {
        std::string name;
        std::vector<Link> links;
        bool clock_makes_takers;
        int given;  // to the engine, over all the links
    };
    const std::vector<Case> cases = {
        {"a collection with its engine", {{1, true}}, true, 1},
        {"the same collection linked again", {{1, true}, {1, true}}, true, 1},
        {"a collection opened again", {{1, true}, {2, true}}, true, 2},
        {"a collection without an engine", {{1, false}}, true, 0},
        {"a clock that makes no takers", {{1, true}}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClockRig rig;
        int made = 0;
        if (c.clock_makes_takers) {
            rig.shared.make_shooter = [&made] {
                ++made;
                return std::shared_ptr<const ShooterHook>();
            };
        }
        auto slots = std::make_shared<KeptSlots>();
        for (const Link& link : c.links) {
            auto feed = std::make_shared<FakeFeed>();
            feed->generation_value = link.generation;
            if (link.with_engine) {
                feed->engine_slots = slots;
            }
            feed_and_want_main(rig.shared, feed, 64, 36);
        }
        EXPECT_EQ(slots->shooters_given, c.given);
        EXPECT_EQ(made, c.given) << "a taker made is handed over";
    }
}

TEST(AutomationServices, ACollectionOpenedAgainStartsWithNothingFedToTheDetectors) {
    const Uuid watched{{0x05}};
    for (const uint64_t next_generation : {uint64_t{1}, uint64_t{2}}) {
        SCOPED_TRACE(next_generation == 1 ? "linked again" : "opened again");
        ClockRig rig;
        rig.link();
        (*rig.shared.fed.strict())[watched] = 9;
        auto feed = std::make_shared<FakeFeed>();
        feed->generation_value = next_generation;
        feed_and_want_main(rig.shared, feed, 64, 36);
        EXPECT_EQ(rig.shared.fed.strict()->contains(watched), next_generation == 1);
    }
}

}  // namespace
}  // namespace tandra::clock
