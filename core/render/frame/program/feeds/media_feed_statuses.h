#pragma once
// The playback of the renderer's media sources as the rest of the studio reads it: each frame's
// source pass tells the table where every media source's player is, and the front end's media
// controls, the media status entry and the remote control read it back. A listener hears of a
// source only when its status changed by more than the running of its clock.

#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "base/uuid.h"
#include "clock/media_link.h"
#include "json/value.h"
#include "render/sources/media_control/media_control.h"

namespace tandra::clock {

class MediaFeedStatuses final : public MediaRegistry {
  public:
    MediaFeedStatuses();

    // Called by the render thread once a frame for each media source it stepped.
    void tell(const Uuid& source, media_control::MediaStatus status);
    // Forgets the sources not in `live`.
    void keep_only(const std::set<Uuid>& live);

    void set_listener(std::function<void(const Uuid& source)> listener) override;
    std::optional<json::Value> status_of(const Uuid& source) const override;
    std::optional<uint64_t> pass_of(const Uuid& source) const override;
    std::vector<Uuid> sources() const override;

  private:
    // The status tables only; the commands reach the players by the renderer's own channel.
    media_control::MediaControl tables_;
};

}  // namespace tandra::clock
