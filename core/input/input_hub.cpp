#include "input/input_hub.h"

#include "input/key_codes.h"
#include "input/x11_input_reader.h"

namespace tandra::input {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// now - at, 0 for a time later than now.
Clock::duration age(Clock::time_point now, Clock::time_point at) {
    return at > now ? Clock::duration::zero() : now - at;
}

const char* state_name(DeviceState state) {
    switch (state) {
        case DeviceState::ok:
            return "ok";
        case DeviceState::needs_permission:
            return "needs_permission";
        case DeviceState::unavailable:
            break;
    }
    return "unavailable";
}

json::Value note_of(const DeviceStatus& status) {
    return status.state == DeviceState::unavailable ? json::Value(status.note) : json::Value();
}

std::mutex& source_lock() {
    static std::mutex lock;
    return lock;
}

StartInputThread& installed_source() {
    static StartInputThread start = x11_input_source();
    return start;
}

}  // namespace

InputHub::InputHub(StartInputThread start, MonotonicNow now)
    : start_(std::move(start)), now_(std::move(now)) {}

InputHub::~InputHub() {
    std::lock_guard guard(thread_lock_);
    if (thread_) {
        thread_->stop->store(true);
        if (thread_->handle.joinable()) {
            thread_->handle.join();
        }
    }
}

void InputHub::clear_mouse_locked() {
    buttons_ = 0;
    wheel_at_.reset();
    motion_.clear();
    last_direction_.reset();
}

void InputHub::drop_old_motion_locked(Clock::time_point now) {
    while (!motion_.empty() && age(now, motion_.front().at) > milliseconds(50)) {
        motion_.pop_front();
    }
}

void InputHub::set_interest(const SubscriberId& id, InputInterest interest) {
    size_t subscribers = 0;
    {
        std::lock_guard guard(state_lock_);
        if (interest.empty()) {
            subscribers_.erase(id);
        } else {
            const auto found = subscribers_.find(id);
            if (found != subscribers_.end() && found->second == interest) {
                return;  // nothing changes
            }
            subscribers_.insert_or_assign(id, std::move(interest));
        }
        Watched joined;
        for (const auto& [key, wanted] : subscribers_) {
            joined.keys.insert(wanted.keys.begin(), wanted.keys.end());
            joined.mouse = joined.mouse || wanted.mouse;
            joined.pads = joined.pads || wanted.pads;
        }
        std::erase_if(held_keys_, [&](uint16_t key) { return !joined.keys.contains(key); });
        if (!joined.mouse) {
            clear_mouse_locked();
        }
        if (!joined.pads) {
            pads_.clear();
        }
        watched_ = std::move(joined);
        subscribers = subscribers_.size();
    }
    bump();

    std::lock_guard thread_guard(thread_lock_);
    if (subscribers > 0 && !thread_ && start_) {
        auto stop = std::make_shared<std::atomic<bool>>(false);
        if (std::optional<std::thread> started = start_(*this, stop)) {
            thread_ = InputThread{std::move(stop), std::move(*started)};
        }
    } else if (subscribers == 0 && thread_) {
        InputThread ending = std::move(*thread_);
        thread_.reset();
        ending.stop->store(true);
        if (ending.handle.joinable()) {
            ending.handle.join();
        }
        std::lock_guard guard(state_lock_);
        held_keys_.clear();
        clear_mouse_locked();
        pads_.clear();
    }
}

void InputHub::retain_subscribers(const std::function<bool(const SubscriberId&)>& keep) {
    std::vector<SubscriberId> dropped;
    {
        std::lock_guard guard(state_lock_);
        for (const auto& [id, interest] : subscribers_) {
            if (!keep(id)) {
                dropped.push_back(id);
            }
        }
    }
    for (const SubscriberId& id : dropped) {
        set_interest(id, {});
    }
}

InputSnapshot InputHub::snapshot() {
    std::lock_guard guard(state_lock_);
    const Clock::time_point now = now_();
    drop_old_motion_locked(now);
    InputSnapshot shot;
    float x = 0, y = 0;
    for (const Motion& m : motion_) {
        x += m.dx;
        y += m.dy;
    }
    constexpr float third = 0.3333333f;
    shot.motion = {x * third, y * third};
    shot.wheel = wheel_at_ && age(now, *wheel_at_) < milliseconds(250) ? wheel_direction_ : 0;
    shot.keys = held_keys_;
    shot.last_direction = last_direction_;
    shot.buttons = buttons_;
    for (const auto& [id, pad] : pads_) {
        shot.pads.push_back(pad);
    }
    return shot;
}

bool InputHub::recently_active() {
    std::lock_guard guard(state_lock_);
    const Clock::time_point now = now_();
    if (wheel_at_ && age(now, *wheel_at_) < milliseconds(250)) {
        return true;
    }
    return !motion_.empty() && age(now, motion_.back().at) < milliseconds(100);
}

json::Value InputHub::status_report() {
    bool running = false;
    {
        std::lock_guard guard(thread_lock_);
        running = thread_.has_value();
    }
    InputStatus status;
    if (running) {
        std::lock_guard guard(state_lock_);
        status = status_;
    } else {
        status = {"Raw Input, XInput",
                  {DeviceState::ok, {}},
                  {DeviceState::ok, {}},
                  {DeviceState::ok, {}}};
    }
    json::Object report;
    report.emplace("gamepads", state_name(status.gamepads.state));
    report.emplace("gamepads_note", note_of(status.gamepads));
    report.emplace("keyboard", state_name(status.keyboard.state));
    report.emplace("keyboard_note", note_of(status.keyboard));
    report.emplace("mouse", state_name(status.mouse.state));
    report.emplace("mouse_note", note_of(status.mouse));
    report.emplace("running", running);
    report.emplace("via", status.via);
    return json::Value(std::move(report));
}

json::Value InputHub::pads_report() {
    std::lock_guard guard(state_lock_);
    json::Array pads;
    for (const auto& [id, pad] : pads_) {
        json::Object entry;
        entry.emplace("id", pad.id);
        entry.emplace("name", pad.name);
        entry.emplace("player", static_cast<uint64_t>(pad.player));
        pads.emplace_back(std::move(entry));
    }
    return json::Value(std::move(pads));
}

InputHub::Watched InputHub::watched_input() {
    std::lock_guard guard(state_lock_);
    return watched_;
}

void InputHub::report_status(InputStatus status) {
    {
        std::lock_guard guard(state_lock_);
        if (status_ == status) {
            return;
        }
        status_ = std::move(status);
    }
    bump();
}

void InputHub::press_button(uint8_t button, bool down) {
    if (button < 1 || button > 8) {
        return;
    }
    {
        std::lock_guard guard(state_lock_);
        if (!watched_.mouse) {
            return;
        }
        const uint8_t bit = static_cast<uint8_t>(1u << (button - 1));
        const uint8_t before = buttons_;
        buttons_ =
            down ? static_cast<uint8_t>(buttons_ | bit) : static_cast<uint8_t>(buttons_ & ~bit);
        if (buttons_ == before) {
            return;
        }
    }
    bump();
}

void InputHub::press_key(uint16_t legacy_code, bool down) {
    const std::optional<uint16_t> key = key_from_legacy(legacy_code);
    if (!key) {
        return;
    }
    {
        std::lock_guard guard(state_lock_);
        if (!watched_.keys.contains(*key)) {
            return;
        }
        const bool changed = down ? held_keys_.insert(*key).second : held_keys_.erase(*key) > 0;
        if (!changed) {
            return;
        }
    }
    bump();
}

void InputHub::turn_wheel(float amount) {
    if (amount == 0) {
        return;
    }
    {
        std::lock_guard guard(state_lock_);
        if (!watched_.mouse) {
            return;
        }
        wheel_direction_ = amount > 0 ? 1 : -1;
        wheel_at_ = now_();
    }
    bump();
}

void InputHub::move_pointer(float dx, float dy) {
    if (dx == 0 && dy == 0) {
        return;
    }
    {
        std::lock_guard guard(state_lock_);
        if (!watched_.mouse) {
            return;
        }
        const Clock::time_point now = now_();
        motion_.push_back({now, dx, dy});
        while (motion_.size() > 256) {
            motion_.pop_front();
        }
        drop_old_motion_locked(now);
        float x = 0, y = 0;
        for (const Motion& m : motion_) {
            x += m.dx;
            y += m.dy;
        }
        if (x * x + y * y >= 4.0f) {
            last_direction_ = std::pair{x, y};
        }
    }
    bump();
}

void InputHub::update_pad(PadState pad) {
    {
        std::lock_guard guard(state_lock_);
        if (!watched_.pads) {
            return;
        }
        const auto found = pads_.find(pad.id);
        if (found != pads_.end() && found->second == pad) {
            return;
        }
        std::string id = pad.id;
        pads_.insert_or_assign(std::move(id), std::move(pad));
    }
    bump();
}

void InputHub::remove_pad(const std::string& id) {
    {
        std::lock_guard guard(state_lock_);
        if (pads_.erase(id) == 0) {
            return;
        }
    }
    bump();
}

void set_input_source(StartInputThread start) {
    std::lock_guard guard(source_lock());
    installed_source() = std::move(start);
}

InputHub& input_hub() {
    static InputHub* hub = [] {
        std::lock_guard guard(source_lock());
        return new InputHub(installed_source());  // lives as long as the process
    }();
    return *hub;
}

}  // namespace tandra::input
