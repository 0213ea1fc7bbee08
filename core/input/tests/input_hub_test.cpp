#include "input/input_hub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "json/write.h"

namespace tandra::input {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A hub on a clock the test moves, whose input source is a thread that waits to be stopped.
struct Rig {
    Clock::time_point now = Clock::time_point() + 1000s;
    std::shared_ptr<std::atomic<int>> running = std::make_shared<std::atomic<int>>(0);
    InputHub hub{[running = running](InputHub&, std::shared_ptr<std::atomic<bool>> stop) {
                     ++*running;
                     return std::optional<std::thread>(std::thread([running, stop] {
                         while (!stop->load()) {
                             std::this_thread::sleep_for(1ms);
                         }
                         --*running;
                     }));
                 },
                 [this] { return now; }};

    void press(uint16_t legacy, bool down) { hub.press_key(legacy, down); }
};

const SubscriberId one{1, 0};
const SubscriberId two{2, 0};
constexpr uint16_t legacy_a = 0x001E, legacy_b = 0x0030;  // overlay keys 48, 49

PadState pad(std::string id, std::string name = {}, uint8_t player = 0, float left_x = 0,
             uint32_t buttons = 0) {
    PadState p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.player = player;
    p.left_x = left_x;
    p.buttons = buttons;
    return p;
}

InputInterest keys(std::set<uint16_t> k, bool mouse = false, bool pads = false) {
    return {std::move(k), mouse, pads};
}

TEST(InputHub, TheThreadRunsWhileAnyoneWatchesAndItsEndForgetsEveryInput) {
    Rig rig;
    EXPECT_EQ(json::to_compact_text(rig.hub.status_report()),
              R"({"gamepads":"ok","gamepads_note":null,"keyboard":"ok","keyboard_note":null,)"
              R"("mouse":"ok","mouse_note":null,"running":false,"via":"Raw Input, XInput"})");
    rig.hub.set_interest(one, keys({48}, true, true));
    EXPECT_EQ(*rig.running, 1);
    // Until the source reports, a running hub says nothing was checked.
    EXPECT_EQ(json::to_compact_text(rig.hub.status_report()),
              R"({"gamepads":"unavailable","gamepads_note":"Not checked yet",)"
              R"("keyboard":"unavailable","keyboard_note":"Not checked yet",)"
              R"("mouse":"unavailable","mouse_note":"Not checked yet","running":true,"via":""})");
    const uint64_t before = rig.hub.generation();
    rig.hub.set_interest(one, keys({48}, true, true));  // the same: nothing moves
    EXPECT_EQ(rig.hub.generation(), before);
    EXPECT_EQ(*rig.running, 1);

    rig.press(legacy_a, true);
    rig.hub.press_button(1, true);
    rig.hub.turn_wheel(1);
    rig.hub.move_pointer(5, 0);
    rig.hub.update_pad(pad("pad:0", "Pad 1"));
    EXPECT_EQ(rig.hub.snapshot().keys, (std::set<uint16_t>{48}));

    rig.hub.set_interest(one, {});
    EXPECT_EQ(*rig.running, 0);  // stopped and joined
    const InputSnapshot after = rig.hub.snapshot();
    EXPECT_TRUE(after.keys.empty());
    EXPECT_TRUE(after.pads.empty());
    EXPECT_EQ(after.buttons, 0);
    EXPECT_EQ(after.wheel, 0);
    EXPECT_FALSE(after.last_direction);
    EXPECT_FALSE(*rig.hub.status_report().find("running")->if_bool());

    // Removing an id never registered still counts as a change.
    const uint64_t idle = rig.hub.generation();
    rig.hub.set_interest(two, {});
    EXPECT_EQ(rig.hub.generation(), idle + 1);
}

TEST(InputHub, OnlyWatchedKeysAreHeldAndAKeyNoLongerWatchedIsLetGoAtOnce) {
    Rig rig;
    rig.hub.set_interest(one, keys({48}));
    rig.press(legacy_b, true);  // not watched
    EXPECT_TRUE(rig.hub.snapshot().keys.empty());
    rig.hub.set_interest(two, keys({49}));
    EXPECT_TRUE(rig.hub.snapshot().keys.empty());  // already down: seen from its next press
    rig.press(legacy_b, true);
    rig.press(legacy_a, true);
    EXPECT_EQ(rig.hub.snapshot().keys, (std::set<uint16_t>{48, 49}));

    const uint64_t held = rig.hub.generation();
    rig.press(legacy_a, true);  // held already
    rig.press(0x0E48, true);    // no key
    EXPECT_EQ(rig.hub.generation(), held);

    rig.hub.set_interest(one, keys({50}));
    EXPECT_EQ(rig.hub.snapshot().keys, (std::set<uint16_t>{49}));
    rig.hub.retain_subscribers([](const SubscriberId& id) { return id == one; });
    EXPECT_TRUE(rig.hub.snapshot().keys.empty());
    EXPECT_EQ(*rig.running, 1);  // one still watches
}

TEST(InputHub, PointerMovementShowsForFiftyMillisecondsAndItsDirectionStays) {
    Rig rig;
    rig.hub.set_interest(one, keys({}, true));
    rig.hub.move_pointer(1, 1);  // a length below 2: no direction
    EXPECT_FALSE(rig.hub.snapshot().last_direction);
    rig.now += 60ms;
    rig.hub.move_pointer(2, 0);  // alone within 50 ms
    InputSnapshot shot = rig.hub.snapshot();
    EXPECT_EQ(shot.last_direction, (std::pair<float, float>{2, 0}));
    EXPECT_FLOAT_EQ(shot.motion.first, 2 * 0.3333333f);

    rig.now += 90ms;
    EXPECT_TRUE(rig.hub.recently_active());
    rig.now += 20ms;
    EXPECT_FALSE(rig.hub.recently_active());
    shot = rig.hub.snapshot();
    EXPECT_EQ(shot.motion, (std::pair<float, float>{0, 0}));
    EXPECT_EQ(shot.last_direction, (std::pair<float, float>{2, 0}));

    // 257 movements at one moment: the oldest (the only one to the left) is pushed out.
    rig.hub.move_pointer(-3, 0);
    for (int i = 0; i < 256; ++i) {
        rig.hub.move_pointer(0, 1);
    }
    shot = rig.hub.snapshot();
    EXPECT_FLOAT_EQ(shot.motion.first, 0);
    EXPECT_FLOAT_EQ(shot.motion.second, 256 * 0.3333333f);
}

TEST(InputHub, WheelAndButtonsAreKeptForTheMouseOnlyWhileItIsWatched) {
    Rig rig;
    rig.hub.turn_wheel(-120);  // nobody watches
    EXPECT_EQ(rig.hub.snapshot().wheel, 0);
    rig.hub.set_interest(one, keys({}, true));
    rig.hub.set_interest(two, keys({48}));
    rig.hub.turn_wheel(-120);
    rig.now += 249ms;
    EXPECT_EQ(rig.hub.snapshot().wheel, -1);
    EXPECT_TRUE(rig.hub.recently_active());
    rig.now += 1ms;
    EXPECT_EQ(rig.hub.snapshot().wheel, 0);

    const uint64_t before = rig.hub.generation();
    rig.hub.press_button(0, true);
    rig.hub.press_button(9, true);
    rig.hub.turn_wheel(0);
    rig.hub.move_pointer(0, 0);
    EXPECT_EQ(rig.hub.generation(), before);
    rig.hub.press_button(8, true);
    rig.hub.press_button(2, true);
    EXPECT_EQ(rig.hub.snapshot().buttons, 0x82);
    rig.hub.move_pointer(3, 4);

    rig.hub.set_interest(one, {});  // the last mouse watcher goes, the thread stays
    EXPECT_EQ(*rig.running, 1);
    const InputSnapshot shot = rig.hub.snapshot();
    EXPECT_EQ(shot.buttons, 0);
    EXPECT_FALSE(shot.last_direction);
    EXPECT_FALSE(rig.hub.recently_active());
}

TEST(InputHub, PadsAndStatusStepTheGenerationOnlyWhenTheyChange) {
    Rig rig;
    rig.hub.update_pad(pad("pad:1"));  // pads not watched
    EXPECT_EQ(json::to_compact_text(rig.hub.pads_report()), "[]");
    rig.hub.set_interest(one, keys({}, false, true));
    rig.hub.update_pad(pad("pad:1", "Controller 2", 1));
    rig.hub.update_pad(pad("pad:0", "Controller 1", 0, 0.5f));
    uint64_t g = rig.hub.generation();
    rig.hub.update_pad(pad("pad:0", "Controller 1", 0, 0.5f));
    EXPECT_EQ(rig.hub.generation(), g);
    rig.hub.update_pad(pad("pad:0", "Controller 1", 0, 0.5f, 1));
    EXPECT_EQ(rig.hub.generation(), g + 1);
    EXPECT_EQ(json::to_compact_text(rig.hub.pads_report()),
              R"([{"id":"pad:0","name":"Controller 1","player":0},)"
              R"({"id":"pad:1","name":"Controller 2","player":1}])");
    EXPECT_EQ(rig.hub.snapshot().pads.front().buttons, 1u);

    g = rig.hub.generation();
    rig.hub.remove_pad("pad:9");
    EXPECT_EQ(rig.hub.generation(), g);
    rig.hub.remove_pad("pad:1");
    EXPECT_EQ(rig.hub.generation(), g + 1);

    const InputStatus status{"X Input Extension",
                             {DeviceState::ok, {}},
                             {DeviceState::needs_permission, {}},
                             {DeviceState::unavailable, "No game pads here"}};
    rig.hub.report_status(status);
    g = rig.hub.generation();
    rig.hub.report_status(status);
    EXPECT_EQ(rig.hub.generation(), g);
    EXPECT_EQ(json::to_compact_text(rig.hub.status_report()),
              R"({"gamepads":"unavailable","gamepads_note":"No game pads here","keyboard":"ok",)"
              R"("keyboard_note":null,"mouse":"needs_permission","mouse_note":null,)"
              R"("running":true,"via":"X Input Extension"})");
}

}  // namespace
}  // namespace tandra::input
