#include "render/card/presenters/present_shared.h"

#include <cstdio>

#include <fmt/format.h>

namespace tandra::present {

std::optional<std::string> loss_text(const PresentShared& shared) {
    return shared.device_loss ? shared.device_loss() : std::nullopt;
}

void update_surface_view(PresentShared& shared, const PresentView& view) {
    {
        std::lock_guard lock(shared.state_lock);
        if (!same_view(shared.view, view)) {
            shared.view = view;
            shared.changed = true;
        }
    }
    shared.wake.notify_one();
}

void set_overlay(PresentShared& shared, std::optional<PresentPicture> picture) {
    {
        std::lock_guard lock(shared.state_lock);
        shared.overlay_cleared = !picture.has_value();
        shared.overlay = std::move(picture);
        shared.changed = true;
    }
    shared.wake.notify_one();
}

void set_underlay(PresentShared& shared, std::optional<PresentPicture> picture) {
    {
        std::lock_guard lock(shared.state_lock);
        if (picture) {
            shared.underlay = std::move(*picture);
        } else {
            shared.underlay = UnderlayCleared{};
        }
        shared.changed = true;
    }
    shared.wake.notify_one();
}

void request_redraw(PresentShared& shared) {
    {
        std::lock_guard lock(shared.state_lock);
        shared.changed = true;
    }
    shared.wake.notify_one();
}

uint64_t hand_frame(PresentShared& shared, PresentFrame frame) {
    std::optional<PresentFrame> older;
    uint64_t handed = 0;
    {
        std::lock_guard lock(shared.state_lock);
        older = std::exchange(shared.frame, std::move(frame));
        shared.changed = true;
        handed = ++shared.frames_handed;
    }
    shared.wake.notify_one();
    // The older frame's texture is let go here, outside the lock.
    return handed;
}

std::string last_error(PresentShared& shared) {
    std::lock_guard lock(shared.error_lock);
    return shared.error_text;
}

PresentStats read_stats(PresentShared& shared) {
    std::lock_guard lock(shared.stats_lock);
    return shared.stats;
}

PresentState present_state(const PresentShared& shared) {
    return static_cast<PresentState>(shared.state.load());
}

bool is_occluded(const PresentShared& shared) {
    return shared.occluded.load(std::memory_order_relaxed);
}

uint64_t presented_count(const PresentShared& shared) {
    return shared.presented.load();
}

int32_t folded_present_state(const PresentShared& shared) {
    switch (present_state(shared)) {
        case PresentState::Presenting:
            return 1;
        case PresentState::Failed:
            return -1;
        case PresentState::Nothing:
            break;
    }
    return is_occluded(shared) ? 3 : 0;
}

void report_present_failure(PresentShared& shared, const std::string& text) {
    {
        std::lock_guard lock(shared.error_lock);
        shared.error_text = text;
    }
    shared.state.store(static_cast<int32_t>(PresentState::Failed));
    fmt::print(
        stderr,
        "[present] the preview can't be drawn on the graphics card any more ({}); drawing it "
        "as before\n",
        collapse_whitespace(text));  // one line, however the driver wrote its text
}

bool set_stop(PresentShared& shared) {
    bool already = false;
    {
        std::lock_guard lock(shared.state_lock);
        already = std::exchange(shared.stop, true);
    }
    shared.wake.notify_one();
    return already;
}

}  // namespace tandra::present
