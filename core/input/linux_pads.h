#pragma once
// Game pads on Linux, read through their event devices (/dev/input/eventN): the devices that
// report a pad's buttons are found in sysfs (so a pad the user may not open is still known, and
// the status can say a permission is missing), opened without blocking and read on every pass
// of the input thread, each pad handed to the hub in its own record.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "input/input_hub.h"

namespace tandra::input {

// The range a pad's axis reports, from the device (or the usual one when it says none).
struct PadAxisRange {
    int32_t min = 0;
    int32_t max = 0;
};

// The ranges of one pad's axes, by Linux axis number.
using PadAxisRanges = std::map<uint16_t, PadAxisRange>;

// One event of a pad's device (Linux's type, code and value) applied to its record: sticks to -1
// to 1 with y growing downward, triggers to 0 to 1, buttons and the d-pad to their bits.
void apply_pad_event(PadState& pad, const PadAxisRanges& ranges, uint16_t type, uint16_t code,
                     int32_t value);

class LinuxPads {
  public:
    // The system's folders; tests hand in folders of their own.
    explicit LinuxPads(std::filesystem::path sys_input = "/sys/class/input",
                       std::filesystem::path dev_input = "/dev/input");
    ~LinuxPads();
    LinuxPads(const LinuxPads&) = delete;
    LinuxPads& operator=(const LinuxPads&) = delete;

    // Looks for pads come and gone: new ones are opened, gone ones closed and removed from the
    // hub (when one is given).
    void scan(InputHub* hub = nullptr);
    // Reads what every open pad did since the last call; looks for pads again now and then.
    void poll(InputHub& hub);
    // Closes every pad (nobody watches them; the hub has already dropped them).
    void close_all();
    // ok, needs_permission when a pad is there that may not be opened, unavailable without the
    // folders that list input devices.
    DeviceStatus status() const { return status_; }

  private:
    struct OpenPad {
        int fd = -1;
        PadState state;
        PadAxisRanges ranges;
    };
    void remove(const std::string& node, InputHub* hub);
    uint8_t free_player() const;

    std::filesystem::path sys_input_;
    std::filesystem::path dev_input_;
    std::map<std::string, OpenPad> pads_;  // by device node name ("event5")
    DeviceStatus status_{DeviceState::unavailable, "Not checked yet"};
    uint32_t passes_ = 0;
};

}  // namespace tandra::input
