#pragma once
// media_reached triggers: a rule fires once each time a watched video or sound source, on air,
// reaches its point (a share played, seconds left, its end) on a rising edge the watcher has
// seen. Playback is not an event the model reports, so the "tandra-media-triggers" thread asks
// the host for each watched source's status every 4 ms, and idles at 100 ms while nothing is
// watched.

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "base/thread.h"
#include "base/uuid.h"
#include "model/records/automation/media_point.h"

namespace tandra {

class RuleFiring;
struct ModelState;

// The studio's answer about a media source's playback; none while it is not known.
class MediaStatusHost {
  public:
    virtual ~MediaStatusHost() = default;
    virtual std::optional<MediaSample> media_status(const Uuid& source) = 0;
};

class MediaTriggerWatch {
  public:
    // One pass over the snapshot's enabled media_reached rules; `host` may be null. Returns
    // whether any rule is watched.
    bool pass(const ModelState& snapshot, MediaStatusHost* host, RuleFiring& firing);

  private:
    struct Watched {
        MediaPoint point;
        Uuid source;
        bool reached = false;
    };
    std::map<Uuid, Watched> states_;
};

struct MediaTriggerInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    std::function<std::shared_ptr<MediaStatusHost>()> host;  // copied out of the "host" slot
    RuleFiring* firing = nullptr;
};

NamedThread start_media_triggers(MediaTriggerInputs inputs);

}  // namespace tandra
