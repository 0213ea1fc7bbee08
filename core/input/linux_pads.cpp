#include "input/linux_pads.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace tandra::input {
namespace {

constexpr uint32_t rescan_passes = 125;  // about a second of the input thread's 8 ms passes

// The pad button bits by Linux button number; X (left) and Y (top) as pads of the XInput kind
// report them.
constexpr std::array<std::pair<uint16_t, uint8_t>, 15> button_bits{{
    {BTN_SOUTH, 0},
    {BTN_EAST, 1},
    {BTN_X, 2},
    {BTN_Y, 3},
    {BTN_SELECT, 4},
    {BTN_MODE, 5},
    {BTN_START, 6},
    {BTN_THUMBL, 7},
    {BTN_THUMBR, 8},
    {BTN_TL, 9},
    {BTN_TR, 10},
    {BTN_DPAD_UP, 11},
    {BTN_DPAD_DOWN, 12},
    {BTN_DPAD_LEFT, 13},
    {BTN_DPAD_RIGHT, 14},
}};
constexpr uint8_t dpad_up = 11, dpad_down = 12, dpad_left = 13, dpad_right = 14;

constexpr std::array<uint16_t, 8> pad_axes{ABS_X, ABS_Y,  ABS_RX,    ABS_RY,
                                           ABS_Z, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};

PadAxisRange usual_range(uint16_t axis) {
    if (axis == ABS_Z || axis == ABS_RZ) {
        return {0, 255};
    }
    if (axis == ABS_HAT0X || axis == ABS_HAT0Y) {
        return {-1, 1};
    }
    return {-32768, 32767};
}

PadAxisRange range_of(const PadAxisRanges& ranges, uint16_t axis) {
    const auto found = ranges.find(axis);
    return found != ranges.end() && found->second.max > found->second.min ? found->second
                                                                          : usual_range(axis);
}

// The range's middle is its rest position (0 of -32768 to 32767, 512 of 0 to 1023); each side is
// scaled apart, so the rest reads exactly 0 and both ends reach 1.
float stick_value(PadAxisRange range, int32_t value) {
    const int64_t centre = range.min + (int64_t{range.max} - range.min + 1) / 2;
    const int64_t offset = value - centre;
    const int64_t side = offset < 0 ? centre - range.min : int64_t{range.max} - centre;
    if (side <= 0) {
        return 0;
    }
    return static_cast<float>(
        std::clamp(static_cast<double>(offset) / static_cast<double>(side), -1.0, 1.0));
}

float trigger_value(PadAxisRange range, int32_t value) {
    const double span = static_cast<double>(range.max) - range.min;
    return static_cast<float>(
        std::clamp((value - static_cast<double>(range.min)) / span, 0.0, 1.0));
}

void set_bit(uint32_t& bits, uint8_t bit, bool on) {
    bits = on ? bits | (1u << bit) : bits & ~(1u << bit);
}

std::string first_line(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Whether a device's key capabilities (sysfs' hexadecimal words, the highest first) hold the
// pad's first button.
bool reports_pad_buttons(const std::filesystem::path& device) {
    std::istringstream words(first_line(device / "capabilities" / "key"));
    std::vector<std::string> list;
    for (std::string word; words >> word;) {
        list.push_back(word);
    }
    constexpr size_t word_bits = sizeof(unsigned long) * 8;
    const size_t index = BTN_GAMEPAD / word_bits;
    if (index >= list.size()) {
        return false;
    }
    const std::string& word = list[list.size() - 1 - index];
    unsigned long value = 0;
    try {
        value = std::stoul(word, nullptr, 16);
    } catch (const std::exception&) {
        return false;
    }
    return (value >> (BTN_GAMEPAD % word_bits)) & 1u;
}

// The pad's ranges and its axes' values now, asked of the device (nothing for a file that is no
// device).
void read_axes(int fd, PadState& pad, PadAxisRanges& ranges) {
    for (const uint16_t axis : pad_axes) {
        input_absinfo info{};
        if (ioctl(fd, EVIOCGABS(axis), &info) == 0) {
            ranges[axis] = {info.minimum, info.maximum};
            apply_pad_event(pad, ranges, EV_ABS, axis, info.value);
        }
    }
    std::array<unsigned char, KEY_MAX / 8 + 1> keys{};
    if (ioctl(fd, EVIOCGKEY(keys.size()), keys.data()) >= 0) {
        for (const auto& [code, bit] : button_bits) {
            apply_pad_event(pad, ranges, EV_KEY, code, (keys[code / 8] >> (code % 8)) & 1);
        }
    }
}

}  // namespace

void apply_pad_event(PadState& pad, const PadAxisRanges& ranges, uint16_t type, uint16_t code,
                     int32_t value) {
    if (type == EV_KEY) {
        for (const auto& [button, bit] : button_bits) {
            if (button == code) {
                set_bit(pad.buttons, bit, value != 0);
            }
        }
        if (code == BTN_TL2) {
            pad.left_trigger = value != 0 ? 1.0f : 0.0f;
        } else if (code == BTN_TR2) {
            pad.right_trigger = value != 0 ? 1.0f : 0.0f;
        }
        return;
    }
    if (type != EV_ABS) {
        return;
    }
    const PadAxisRange range = range_of(ranges, code);
    switch (code) {
        case ABS_X:
            pad.left_x = stick_value(range, value);
            break;
        case ABS_Y:
            pad.left_y = stick_value(range, value);
            break;
        case ABS_RX:
            pad.right_x = stick_value(range, value);
            break;
        case ABS_RY:
            pad.right_y = stick_value(range, value);
            break;
        case ABS_Z:
            pad.left_trigger = trigger_value(range, value);
            break;
        case ABS_RZ:
            pad.right_trigger = trigger_value(range, value);
            break;
        case ABS_HAT0X:
            set_bit(pad.buttons, dpad_left, value < 0);
            set_bit(pad.buttons, dpad_right, value > 0);
            break;
        case ABS_HAT0Y:
            set_bit(pad.buttons, dpad_up, value < 0);
            set_bit(pad.buttons, dpad_down, value > 0);
            break;
        default:
            break;
    }
}

LinuxPads::LinuxPads(std::filesystem::path sys_input, std::filesystem::path dev_input)
    : sys_input_(std::move(sys_input)), dev_input_(std::move(dev_input)) {}

LinuxPads::~LinuxPads() {
    close_all();
}

uint8_t LinuxPads::free_player() const {
    for (unsigned player = 0; player < 255; ++player) {
        const bool taken = std::ranges::any_of(
            pads_, [&](const auto& entry) { return entry.second.state.player == player; });
        if (!taken) {
            return static_cast<uint8_t>(player);
        }
    }
    return 255;
}

void LinuxPads::remove(const std::string& node, InputHub* hub) {
    const auto found = pads_.find(node);
    if (found == pads_.end()) {
        return;
    }
    close(found->second.fd);
    if (hub) {
        hub->remove_pad(found->second.state.id);
    }
    pads_.erase(found);
}

void LinuxPads::scan(InputHub* hub) {
    std::error_code error;
    std::filesystem::directory_iterator entries(sys_input_, error);
    if (error) {
        status_ = {DeviceState::unavailable,
                   "This system lists no input devices, so Studio can't read game pads."};
        for (auto it = pads_.begin(); it != pads_.end();) {
            remove((it++)->first, hub);
        }
        return;
    }
    bool refused = false;
    std::vector<std::string> present;
    for (const auto& entry : entries) {
        const std::string node = entry.path().filename().string();
        if (!node.starts_with("event") || !reports_pad_buttons(entry.path() / "device")) {
            continue;
        }
        present.push_back(node);
        if (pads_.contains(node)) {
            continue;
        }
        const std::filesystem::path device_file = dev_input_ / node;
        const int fd = open(device_file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            refused = refused || errno == EACCES || errno == EPERM;
            continue;
        }
        OpenPad pad;
        pad.fd = fd;
        const std::string phys = first_line(entry.path() / "device" / "phys");
        pad.state.id = "evdev:" + (phys.empty() ? node : phys);
        pad.state.player = free_player();
        pad.state.name = first_line(entry.path() / "device" / "name");
        if (pad.state.name.empty()) {
            pad.state.name = "Controller " + std::to_string(pad.state.player + 1);
        }
        read_axes(fd, pad.state, pad.ranges);
        pads_.emplace(node, std::move(pad));
    }
    for (auto it = pads_.begin(); it != pads_.end();) {
        const std::string node = (it++)->first;
        if (std::ranges::find(present, node) == present.end()) {
            remove(node, hub);
        }
    }
    status_ = refused ? DeviceStatus{DeviceState::needs_permission, {}}
                      : DeviceStatus{DeviceState::ok, {}};
}

void LinuxPads::poll(InputHub& hub) {
    if (passes_++ % rescan_passes == 0) {
        scan(&hub);
    }
    std::vector<std::string> gone;
    for (auto& [node, pad] : pads_) {
        input_event events[64];
        for (;;) {
            const ssize_t got = read(pad.fd, events, sizeof events);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && errno != EAGAIN) {
                gone.push_back(node);  // unplugged: ENODEV
            }
            if (got <= 0) {
                break;
            }
            const size_t count = static_cast<size_t>(got) / sizeof(input_event);
            for (size_t i = 0; i < count; ++i) {
                apply_pad_event(pad.state, pad.ranges, events[i].type, events[i].code,
                                events[i].value);
            }
        }
        hub.update_pad(pad.state);  // unchanged records change nothing in the hub
    }
    for (const std::string& node : gone) {
        remove(node, &hub);
    }
}

void LinuxPads::close_all() {
    for (auto& [node, pad] : pads_) {
        close(pad.fd);
    }
    pads_.clear();
    passes_ = 0;  // the next poll looks for pads at once
}

}  // namespace tandra::input
