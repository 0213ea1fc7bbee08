#include "clock/media_link.h"

#include <string>
#include <utility>

namespace tandra::clock {

void call_source_callback(const SourceCallback& callback, const Uuid& source) {
    if (callback.function) {
        const std::string text = uuid_text(source);
        callback.function(callback.context, text.c_str());
    }
}

void on_media_change(const std::weak_ptr<ClockShared>& shared, const Uuid& source,
                     const std::function<void()>& wake_remote) {
    if (wake_remote) {
        wake_remote();
    }
    const std::shared_ptr<ClockShared> alive = shared.lock();
    if (!alive) {
        return;
    }
    // Called under its own lock and no other: a setter waits for a running call, so a front end
    // that clears its callback may free the callback's context at once.
    auto callback = alive->media_callback.strict();
    call_source_callback(*callback, source);
}

void attach_media(const std::shared_ptr<ClockShared>& shared,
                  std::shared_ptr<MediaRegistry> registry) {
    if (!shared) {
        return;
    }
    const std::weak_ptr<ClockShared> weak = shared;
    // Taken now: the remote control is woken even after the shared state is gone.
    const std::function<void()> wake = *shared->remote_wake.lenient();
    if (registry) {
        registry->set_listener(
            [weak, wake](const Uuid& source) { on_media_change(weak, source, wake); });
    }
    *shared->media.strict() = std::move(registry);
}

}  // namespace tandra::clock
