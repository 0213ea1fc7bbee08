#pragma once
// The link's pacers are the Quillet library's frame pacers; what they publish through is the
// current session: attaching gives each pacer the session as its frame sink, detaching (none)
// empties its queue.

#include <memory>

#include "quillet/pace/frame_pacer.h"
#include "quillet/session/quillet_session.h"

namespace tandra::quillet {

// A session as a pacer's frame sink: every frame goes to its `publish_frame`.
class SessionFrameSink final : public FrameSink {
  public:
    explicit SessionFrameSink(std::shared_ptr<QuilletSession> session)
        : session_(std::move(session)) {}

    int32_t publish(int32_t track, const uint8_t* data, uint64_t length, uint64_t timestamp_us,
                    bool keyframe) override;

  private:
    std::shared_ptr<QuilletSession> session_;
};

// The pacer publishes through `session` from now on, or through nothing (its queue dropped) when
// it is none; a video pacer then waits for a keyframe.
void attach_session(FramePacer& pacer, std::shared_ptr<QuilletSession> session);

}  // namespace tandra::quillet
