#pragma once
// The renderer's media playback joined to the rest of the studio: the registry of media sources
// the renderer keeps, given to the clock's shared state with a listener that wakes the remote
// control and tells the front end's media callback which source changed.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "clock/clock_shared.h"
#include "json/value.h"

namespace tandra::clock {

// The renderer's registry of media sources, as the clock sees it.
class MediaRegistry {
  public:
    virtual ~MediaRegistry() = default;
    // Replaces the listener told the id of a media source whose playback changed; it may be
    // called on any thread.
    virtual void set_listener(std::function<void(const Uuid& source)> listener) = 0;
    // The playback status record of one media source; none when it is not one of them.
    virtual std::optional<json::Value> status_of(const Uuid& source) const = 0;
    // The times a media source has come round since it started from its first item (0 on its
    // first pass); none when it is not one of them or its player does not say.
    virtual std::optional<uint64_t> pass_of(const Uuid& /*source*/) const { return std::nullopt; }
    // Every media source it knows, in id order.
    virtual std::vector<Uuid> sources() const = 0;
};

// Registers the listener (holding the shared state weakly, so the registry never keeps it alive,
// and the remote control's wake as it is now) and keeps the registry under "media".
void attach_media(const std::shared_ptr<ClockShared>& shared,
                  std::shared_ptr<MediaRegistry> registry);

// Wakes the remote control, then, while the shared state lives, calls the media callback with
// the source's 36-character id text, holding only the callback's own lock (so clearing the
// callback waits for a running call); the text lives only during the call.
void on_media_change(const std::weak_ptr<ClockShared>& shared, const Uuid& source,
                     const std::function<void()>& wake_remote);

// Calls the callback with the source's id text; nothing for an empty slot.
void call_source_callback(const SourceCallback& callback, const Uuid& source);

}  // namespace tandra::clock
