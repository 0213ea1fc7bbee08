#pragma once
// The process's input hub for input overlays: the keys held, the mouse's buttons, wheel and
// movement, and the game pads, kept only for inputs some overlay watches. Overlays register what
// they want to see under a subscriber id; while anyone is registered an input thread (started by
// the platform's input source) feeds the hub, and when the last one goes the thread is stopped and
// every input state forgotten. Readers follow the generation, which rises after every change they
// can see, and take copies.
//
// Locks: the state lock, and the thread lock around starting and stopping the thread; only the
// thread lock is ever held while the state lock is taken. The input thread never takes the
// thread lock, so stopping it never waits on a lock it needs.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/layout_inputs.h"
#include "json/value.h"

namespace tandra::input {

struct SubscriberId {
    uint64_t first = 0;
    uint64_t second = 0;
    friend bool operator==(const SubscriberId&, const SubscriberId&) = default;
};

struct SubscriberIdHash {
    size_t operator()(const SubscriberId& id) const {
        return std::hash<uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
    }
};

enum class DeviceState : uint8_t { ok, needs_permission, unavailable };

struct DeviceStatus {
    DeviceState state = DeviceState::unavailable;
    std::string note;  // why, when unavailable
    friend bool operator==(const DeviceStatus&, const DeviceStatus&) = default;
};

struct InputStatus {
    std::string via;  // the interfaces in use
    DeviceStatus keyboard{DeviceState::unavailable, "Not checked yet"};
    DeviceStatus mouse{DeviceState::unavailable, "Not checked yet"};
    DeviceStatus gamepads{DeviceState::unavailable, "Not checked yet"};
    friend bool operator==(const InputStatus&, const InputStatus&) = default;
};

struct PadState {
    std::string id;  // unique per pad
    std::string name;
    float left_x = 0, left_y = 0, right_x = 0, right_y = 0;  // -1 to 1, y downward
    float left_trigger = 0, right_trigger = 0;               // 0 to 1
    uint32_t buttons = 0;                                    // bit 0 A ... 14 d-pad right
    uint8_t player = 0;
    friend bool operator==(const PadState&, const PadState&) = default;  // NaN never equal
};

struct InputSnapshot {
    std::vector<PadState> pads;  // by id
    std::set<uint16_t> keys;     // held, overlay key codes
    std::pair<float, float> motion{0, 0};
    std::optional<std::pair<float, float>> last_direction;
    uint8_t buttons = 0;  // bit n-1 while mouse button n is held
    int8_t wheel = 0;     // the direction of a wheel turn within 250 ms
};

class InputHub;
using MonotonicNow = std::function<std::chrono::steady_clock::time_point()>;
// Starts the thread that feeds the hub until `stop` is set; none when it can't be started.
using StartInputThread = std::function<std::optional<std::thread>(
    InputHub& hub, std::shared_ptr<std::atomic<bool>> stop)>;

class InputHub {
  public:
    explicit InputHub(
        StartInputThread start = {},
        MonotonicNow now = [] { return std::chrono::steady_clock::now(); });
    ~InputHub();
    InputHub(const InputHub&) = delete;
    InputHub& operator=(const InputHub&) = delete;

    // Readers.
    void set_interest(const SubscriberId& id, InputInterest interest);
    void retain_subscribers(const std::function<bool(const SubscriberId&)>& keep);
    InputSnapshot snapshot();
    uint64_t generation() const { return generation_.load(); }
    bool recently_active();
    json::Value status_report();
    json::Value pads_report();

    // The input source, on its thread.
    struct Watched {
        std::set<uint16_t> keys;
        bool mouse = false;
        bool pads = false;
    };
    Watched watched_input();
    void report_status(InputStatus status);
    void press_button(uint8_t button, bool down);
    void press_key(uint16_t legacy_code, bool down);
    void turn_wheel(float amount);
    void move_pointer(float dx, float dy);
    void update_pad(PadState pad);
    void remove_pad(const std::string& id);

  private:
    struct Motion {
        std::chrono::steady_clock::time_point at;
        float dx = 0, dy = 0;
    };
    struct InputThread {
        std::shared_ptr<std::atomic<bool>> stop;
        std::thread handle;
    };

    void clear_mouse_locked();
    void drop_old_motion_locked(std::chrono::steady_clock::time_point now);
    void bump() { generation_.fetch_add(1); }

    StartInputThread start_;
    MonotonicNow now_;

    std::mutex state_lock_;
    std::deque<Motion> motion_;
    InputStatus status_;
    int8_t wheel_direction_ = 0;
    std::optional<std::chrono::steady_clock::time_point> wheel_at_;
    Watched watched_;
    std::unordered_map<SubscriberId, InputInterest, SubscriberIdHash> subscribers_;
    std::set<uint16_t> held_keys_;
    std::map<std::string, PadState> pads_;
    std::optional<std::pair<float, float>> last_direction_;
    uint8_t buttons_ = 0;

    std::mutex thread_lock_;
    std::optional<InputThread> thread_;

    std::atomic<uint64_t> generation_{1};
};

// The platform's input source for the process's hub, replacing the X11 reader of $DISPLAY; set
// before the hub's first use. None: the hub runs no input thread (its report says it is not
// running).
void set_input_source(StartInputThread start);

// The process's hub, made at first use.
InputHub& input_hub();

}  // namespace tandra::input
