// Game pads read from event devices: values scaled as overlays draw them, and pads found, read
// and lost through a sysfs and device folder the test lays out (a device file holding the
// events a pad would send).

#include "input/linux_pads.h"

#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace tandra::input {
namespace {

namespace fs = std::filesystem;

TEST(LinuxPads, EventsSetSticksTriggersAndButtons) {
    const PadAxisRanges ranges{{ABS_X, {0, 1023}}};
    PadState pad;
    const struct {
        uint16_t type, code;
        int32_t value;
        std::function<bool(const PadState&)> holds;
        const char* what;
    } cases[] = {
        {EV_ABS, ABS_X, 1023, [](const PadState& p) { return p.left_x == 1; }, "own range"},
        {EV_ABS, ABS_X, 0, [](const PadState& p) { return p.left_x == -1; }, "own range low"},
        {EV_ABS, ABS_Y, -32768, [](const PadState& p) { return p.left_y == -1; }, "up is -1"},
        {EV_ABS, ABS_RY, 32767, [](const PadState& p) { return p.right_y == 1; }, "down is 1"},
        {EV_ABS, ABS_RX, 0, [](const PadState& p) { return p.right_x == 0; }, "centre"},
        {EV_ABS, ABS_Z, 255, [](const PadState& p) { return p.left_trigger == 1; }, "trigger"},
        {EV_ABS, ABS_RZ, 1000, [](const PadState& p) { return p.right_trigger == 1; },
         "beyond the range clamps"},
        {EV_KEY, BTN_SOUTH, 1, [](const PadState& p) { return p.buttons == 0b1; }, "A"},
        {EV_KEY, BTN_Y, 1, [](const PadState& p) { return p.buttons == 0b1001; }, "and Y"},
        {EV_KEY, BTN_SOUTH, 0, [](const PadState& p) { return p.buttons == 0b1000; }, "A up"},
        {EV_ABS, ABS_HAT0X, -1, [](const PadState& p) { return p.buttons == (0b1000 | 1 << 13); },
         "d-pad left"},
        {EV_ABS, ABS_HAT0X, 1, [](const PadState& p) { return p.buttons == (0b1000 | 1 << 14); },
         "left gives way to right"},
        {EV_ABS, ABS_HAT0X, 0, [](const PadState& p) { return p.buttons == 0b1000; },
         "d-pad back in the middle"},
        {EV_KEY, BTN_TL2, 1, [](const PadState& p) { return p.left_trigger == 1; },
         "a trigger that is a button"},
        {EV_KEY, BTN_TL2, 0, [](const PadState& p) { return p.left_trigger == 0; }, "released"},
        {EV_REL, REL_X, 5, [](const PadState& p) { return p.buttons == 0b1000; }, "no pad event"},
    };
    for (const auto& c : cases) {
        apply_pad_event(pad, ranges, c.type, c.code, c.value);
        EXPECT_TRUE(c.holds(pad)) << c.what;
    }
}

// A sysfs folder and a device folder with one pad, "event3", whose device file holds events.
struct PadFolders {
    fs::path root =
        fs::temp_directory_path() /
        ("tandra-pads-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path sys = root / "sys";
    fs::path dev = root / "dev";

    PadFolders() {
        fs::remove_all(root);
        fs::create_directories(dev);
    }
    ~PadFolders() { fs::remove_all(root); }

    void add_device(const std::string& node, const std::string& key_words, const std::string& name,
                    const std::vector<input_event>& events) {
        const fs::path device = sys / node / "device";
        fs::create_directories(device / "capabilities");
        std::ofstream(device / "capabilities" / "key") << key_words << "\n";
        std::ofstream(device / "name") << name << "\n";
        std::ofstream(device / "phys") << "usb-1/" << node << "\n";
        std::ofstream out(dev / node, std::ios::binary);
        out.write(reinterpret_cast<const char*>(events.data()),
                  static_cast<std::streamsize>(events.size() * sizeof(input_event)));
    }
};

input_event event(uint16_t type, uint16_t code, int32_t value) {
    input_event e{};
    e.type = type;
    e.code = code;
    e.value = value;
    return e;
}

// The pad buttons' word (bit 0x130 = 304 lies in the fifth 64-bit word from the lowest).
const std::string pad_keys = "7cdb000000000000 0 0 0 0";
const std::string keyboard_keys = "fffffffffffffffe";

TEST(LinuxPads, PadsAreFoundReadAndRemovedWhenTheyGo) {
    PadFolders folders;
    folders.add_device(
        "event3", pad_keys, "Test Pad",
        {event(EV_KEY, BTN_SOUTH, 1), event(EV_ABS, ABS_Y, -32768), event(EV_SYN, SYN_REPORT, 0)});
    folders.add_device("event1", keyboard_keys, "Keyboard", {event(EV_KEY, KEY_A, 1)});
    InputHub hub;
    hub.set_interest({1, 0}, {{}, false, true});
    LinuxPads pads(folders.sys, folders.dev);
    pads.poll(hub);  // the first pass looks for pads

    EXPECT_EQ(pads.status(), (DeviceStatus{DeviceState::ok, {}}));
    const auto shot = hub.snapshot();
    ASSERT_EQ(shot.pads.size(), 1u) << "the keyboard is no pad";
    EXPECT_EQ(shot.pads[0].id, "evdev:usb-1/event3");
    EXPECT_EQ(shot.pads[0].name, "Test Pad");
    EXPECT_EQ(shot.pads[0].player, 0);
    EXPECT_EQ(shot.pads[0].buttons, 0b1u);
    EXPECT_EQ(shot.pads[0].left_y, -1);

    folders.add_device("event4", pad_keys, "", {});
    pads.scan(&hub);
    pads.poll(hub);
    ASSERT_EQ(hub.snapshot().pads.size(), 2u);
    EXPECT_EQ(hub.snapshot().pads[1].name, "Controller 2") << "a pad without a name";
    EXPECT_EQ(hub.snapshot().pads[1].player, 1);

    fs::remove_all(folders.sys / "event3");
    const uint64_t before = hub.generation();
    pads.scan(&hub);
    ASSERT_EQ(hub.snapshot().pads.size(), 1u);
    EXPECT_EQ(hub.snapshot().pads[0].id, "evdev:usb-1/event4");
    EXPECT_EQ(hub.generation(), before + 1);
}

// A pad whose device file this user may not open asks for permission and opens nothing; the pad
// beside it that may be opened is still read. Root opens any file, so then the scan runs in a
// child that has given root up.
TEST(LinuxPads, APadThatMayNotBeOpenedAsksForPermission) {
    PadFolders folders;
    folders.add_device("event3", pad_keys, "Locked Pad", {event(EV_KEY, BTN_SOUTH, 1)});
    folders.add_device("event5", pad_keys, "Open Pad", {event(EV_KEY, BTN_SOUTH, 1)});
    fs::permissions(folders.dev / "event3", fs::perms::none);
    fs::permissions(folders.dev / "event5", fs::perms::all);
    fs::permissions(folders.root, fs::perms::all);
    fs::permissions(folders.dev, fs::perms::all);
    // 0: as expected; 1: wrong status; 2: wrong pads; 3: root could not be given up.
    const auto scan_as_this_user = [&]() -> int {
        if (geteuid() == 0 && setresgid(65534, 65534, 65534) != 0) {
            return 3;
        }
        if (geteuid() == 0 && setresuid(65534, 65534, 65534) != 0) {
            return 3;
        }
        InputHub hub;
        hub.set_interest({1, 0}, {{}, false, true});
        LinuxPads pads(folders.sys, folders.dev);
        pads.poll(hub);
        if (pads.status() != DeviceStatus{DeviceState::needs_permission, {}}) {
            return 1;
        }
        const auto shot = hub.snapshot();
        return shot.pads.size() == 1 && shot.pads[0].name == "Open Pad" ? 0 : 2;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(scan_as_this_user());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not needs_permission, 2: wrong pads, 3: setresuid";
}

TEST(LinuxPads, WithoutTheDeviceListPadsAreUnavailable) {
    PadFolders folders;
    LinuxPads pads(folders.root / "nothing", folders.dev);
    pads.scan();
    EXPECT_EQ(
        pads.status(),
        (DeviceStatus{DeviceState::unavailable,
                      "This system lists no input devices, so Studio can't read game pads."}));
}

}  // namespace
}  // namespace tandra::input
