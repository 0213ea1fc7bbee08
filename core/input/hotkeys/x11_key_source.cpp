#include "input/hotkeys/x11_key_source.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <utility>
#include <vector>

#include "x11/x_connections.h"

namespace tandra {
namespace {

// The modifier state bits of the X protocol.
constexpr uint16_t shift_mask = 1, lock_mask = 2, control_mask = 4, mod1_mask = 8, mod2_mask = 16,
                   mod4_mask = 64;
// Caps Lock and Num Lock change nothing of a combination: each is grabbed with every mix of them.
constexpr std::array<uint16_t, 4> lock_variants = {0, lock_mask, mod2_mask, lock_mask | mod2_mask};
constexpr uint8_t mapping_notify = 34;
constexpr uint8_t bad_access = 10;

uint16_t modifier_mask(HotkeyModifier modifier) {
    switch (modifier) {
        case HotkeyModifier::ctrl: return control_mask;
        case HotkeyModifier::alt: return mod1_mask;
        case HotkeyModifier::shift: return shift_mask;
        case HotkeyModifier::meta: return mod4_mask;
    }
    return 0;
}

// The keysyms of a modifier's keys: left and right, and Meta's older names beside Super's.
std::vector<uint32_t> modifier_keysyms(HotkeyModifier modifier) {
    switch (modifier) {
        case HotkeyModifier::ctrl: return {0xffe3, 0xffe4};
        case HotkeyModifier::alt: return {0xffe9, 0xffea};
        case HotkeyModifier::shift: return {0xffe1, 0xffe2};
        case HotkeyModifier::meta: return {0xffeb, 0xffec, 0xffe7, 0xffe8};
    }
    return {};
}

class X11KeySource final : public KeySource {
  public:
    explicit X11KeySource(xcb_connection_t* connection, xcb_window_t root)
        : connection_(connection), root_(root) {
        read_mapping();
    }
    ~X11KeySource() override {
        release_grabs();
        xcb_disconnect(connection_);
    }
    X11KeySource(const X11KeySource&) = delete;
    X11KeySource& operator=(const X11KeySource&) = delete;

    std::vector<Refusal> watch(const std::vector<Combo>& combos) override {
        release_grabs();
        std::vector<Refusal> refusals;
        for (const Combo& combo : combos) {
            if (std::string why = grab(combo); !why.empty()) {
                refusals.push_back({combo.text, std::move(why)});
            }
        }
        return refusals;
    }

    Result<void> refresh() override {
        // The grabbed keys' events are not read (the state below says what is down); the queue is
        // emptied so it never grows, and a new keyboard mapping is read when the server says so.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const bool remapped = (event->response_type & 0x7f) == mapping_notify;
            std::free(event);
            if (remapped) read_mapping();
        }
        if (xcb_connection_has_error(connection_)) {
            return fail("the connection to the X server was lost");
        }
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (!reply) {
            return fail("the X server did not say which keys are down");
        }
        for (size_t i = 0; i < keys_.size(); ++i) keys_[i] = reply->keys[i];
        std::free(reply);
        return {};
    }

    bool key_down(uint32_t keysym) const override {
        for (xcb_keycode_t code : keycodes_of(keysym)) {
            if (keys_[code / 8] & (1u << (code % 8))) return true;
        }
        return false;
    }

    bool modifier_down(HotkeyModifier modifier) const override {
        for (uint32_t keysym : modifier_keysyms(modifier)) {
            if (key_down(keysym)) return true;
        }
        return false;
    }

  private:
    struct Grab {
        xcb_keycode_t key;
        uint16_t modifiers;
    };

    void read_mapping() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        min_code_ = setup->min_keycode;
        const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, min_code_, count), nullptr);
        mapping_.clear();
        per_code_ = 0;
        if (!reply) return;
        per_code_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
        const int length = xcb_get_keyboard_mapping_keysyms_length(reply);
        mapping_.assign(keysyms, keysyms + length);
        std::free(reply);
    }

    // The keys that give `keysym` without a level key, or with Shift (a letter's capital).
    std::vector<xcb_keycode_t> keycodes_of(uint32_t keysym) const {
        std::vector<xcb_keycode_t> codes;
        if (per_code_ == 0) return codes;
        for (size_t row = 0; row * per_code_ < mapping_.size(); ++row) {
            for (size_t column = 0; column < 2 && column < per_code_; ++column) {
                if (mapping_[row * per_code_ + column] == keysym) {
                    codes.push_back(static_cast<xcb_keycode_t>(min_code_ + row));
                    break;
                }
            }
        }
        return codes;
    }

    // Grabs every key and lock mix of the combination; on any refusal the ones taken are given
    // back and the answer says why. Empty when all were taken.
    std::string grab(const Combo& combo) {
        const std::vector<xcb_keycode_t> codes = keycodes_of(combo.key);
        if (codes.empty()) return "this keyboard has no such key";
        uint16_t modifiers = 0;
        for (HotkeyModifier modifier : combo.modifiers) modifiers |= modifier_mask(modifier);
        std::vector<Grab> taken;
        std::string refused;
        for (xcb_keycode_t code : codes) {
            for (uint16_t locks : lock_variants) {
                const Grab wanted{code, static_cast<uint16_t>(modifiers | locks)};
                xcb_generic_error_t* error = xcb_request_check(
                    connection_,
                    xcb_grab_key_checked(connection_, 1, root_, wanted.modifiers, wanted.key,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                if (error) {
                    refused = error->error_code == bad_access
                                  ? "another application holds it"
                                  : "the X server refused it (error " +
                                        std::to_string(error->error_code) + ")";
                    std::free(error);
                    break;
                }
                taken.push_back(wanted);
            }
            if (!refused.empty()) break;
        }
        if (!refused.empty()) {
            for (const Grab& grab : taken) ungrab(grab);
            xcb_flush(connection_);
            return refused;
        }
        grabs_.insert(grabs_.end(), taken.begin(), taken.end());
        return {};
    }

    void ungrab(const Grab& grab) { xcb_ungrab_key(connection_, grab.key, root_, grab.modifiers); }

    // Waits for the server to have read the ungrabs: the keys are free for other applications
    // once this returns, not some time after.
    void release_grabs() {
        if (grabs_.empty()) return;
        for (const Grab& grab : grabs_) ungrab(grab);
        grabs_.clear();
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_keycode_t min_code_ = 8;
    size_t per_code_ = 0;
    std::vector<xcb_keysym_t> mapping_;
    std::array<uint8_t, 32> keys_{};
    std::vector<Grab> grabs_;
};

}  // namespace

Result<std::unique_ptr<KeySource>> open_x11_key_source(const std::string& display_name) {
    int screen_number = 0;
    xcb_connection_t* connection = x11::connect_xcb(display_name, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        const char* shown = display_name.empty() ? std::getenv("DISPLAY") : display_name.c_str();
        return fail(std::string("no X server answers at ") + (shown ? shown : "(no display)"));
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return fail("the X server has no screen " + std::to_string(screen_number));
    }
    return std::make_unique<X11KeySource>(connection, screens.data->root);
}

}  // namespace tandra
