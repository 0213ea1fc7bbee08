#include "clock/clock_shared.h"

#include <cstdio>
#include <utility>
#include <variant>

namespace tandra::clock {

std::optional<SurfaceKey> surface_key_from_u32(uint32_t value) {
    switch (value) {
        case 0:
            return SurfaceKey{SurfaceKey::Kind::Main, 0};
        case 1:
            return SurfaceKey{SurfaceKey::Kind::Vertical, 0};
        case 2:
            return SurfaceKey{SurfaceKey::Kind::Studio, 0};
        default:
            break;
    }
    if (value > 1000) {
        return SurfaceKey{SurfaceKey::Kind::Projector, value - 1000};
    }
    return std::nullopt;
}

void log_line(ClockShared& shared, std::string_view line) {
    // A log that cannot be written must not end the clock thread (a closed standard error, a
    // listener that fails): the line is lost, the frame goes on.
    try {
        if (shared.log) {
            shared.log(line);
            return;
        }
        (void)std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
    }
}

void feed_and_want_main(ClockShared& shared, std::shared_ptr<ClockFeed> feed, uint32_t width,
                        uint32_t height) {
    {
        auto installed = shared.feed.strict();
        if (!*installed || (*installed)->generation() != feed->generation()) {
            if (const std::shared_ptr<AutomationServiceSlots> engine = feed->automation_services();
                engine && shared.make_shooter) {
                engine->set_shooter(shared.make_shooter());
            }
            *installed = std::move(feed);
            // The detectors start afresh, and no picture of the previous collection is shown.
            shared.fed.strict()->clear();
            shared.mailboxes.strict()->at(static_cast<size_t>(PreviewKey::Main)).reset();
            forget_presented(shared, PreviewKey::Main);
        }
    }
    shared.wants.strict()->at(static_cast<size_t>(PreviewKey::Main)) = Want{width, height};
}

void set_want(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height) {
    shared.wants.strict()->at(static_cast<size_t>(key)) = Want{width, height};
    if (width == 0 && height == 0) {
        shared.mailboxes.strict()->at(static_cast<size_t>(key)).reset();
        if (key == PreviewKey::Vertical) {
            forget_presented(shared, key);
        }
    }
}

bool presented_at_size(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height) {
    auto presented = shared.presented.strict();
    const std::optional<PresentedPicture>& last = presented->at(static_cast<size_t>(key));
    return last && last->width == width && last->height == height;
}

void forget_presented(ClockShared& shared, PreviewKey key) {
    shared.presented.strict()->at(static_cast<size_t>(key)).reset();
}

std::shared_ptr<ClockFeed> frame_feed_snapshot(ClockShared& shared) {
    return *shared.feed.strict();
}

bool preview_needs_frame(ClockShared& shared, PreviewKey key, uint32_t width, uint32_t height,
                         uint64_t program_marker) {
    auto boxes = shared.mailboxes.strict();
    const auto& held = boxes->at(static_cast<size_t>(key));
    return !held || held->program_marker != program_marker || held->width != width ||
           held->height != height;
}

bool put_mailbox_picture(ClockShared& shared, PreviewKey key, MailboxPicture picture) {
    std::optional<MailboxPicture> old;
    {
        auto boxes = shared.mailboxes.strict();
        // The want is read under the mailbox lock: a release (a want of 0 x 0) that came while
        // the picture was drawn has emptied the mailbox before this or finds the picture in it
        // after, and a later reader never sees a picture drawn for a want that was let go.
        if (key != PreviewKey::Main) {
            const Want want = shared.wants.strict()->at(static_cast<size_t>(key));
            if (want.width != picture.width || want.height != picture.height) {
                return false;
            }
        }
        old = std::exchange(boxes->at(static_cast<size_t>(key)), std::move(picture));
        // Raised under the lock, so a copy sees the number of the picture it copies.
        if (key != PreviewKey::Studio) {
            shared.mailbox_sequence[static_cast<size_t>(key)].fetch_add(1);
        }
    }
    call_frame_callback(shared);
    return true;
}

void call_frame_callback(ClockShared& shared) {
    auto callback = shared.callback.strict();
    if (callback->function) {
        callback->function(callback->context);
    }
}

void set_cpu_frames(ClockShared& shared, bool on) {
    if (shared.cpu_frames.exchange(on) != on) {
        for (auto& box : *shared.mailboxes.strict()) {
            box.reset();
        }
    }
}

std::optional<MailboxPicture> copy_mailbox_picture(ClockShared& shared, PreviewKey key) {
    return shared.mailboxes.strict()->at(static_cast<size_t>(key));
}

}  // namespace tandra::clock
