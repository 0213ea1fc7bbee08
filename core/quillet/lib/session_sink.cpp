#include "quillet/lib/session_sink.h"

#include <span>
#include <utility>

namespace tandra::quillet {

int32_t SessionFrameSink::publish(int32_t track, const uint8_t* data, uint64_t length,
                                  uint64_t timestamp_us, bool keyframe) {
    return session_->publish_frame(track, std::span<const uint8_t>(data, length), timestamp_us,
                                   keyframe);
}

void attach_session(FramePacer& pacer, std::shared_ptr<QuilletSession> session) {
    pacer.set_sink(session ? std::make_shared<SessionFrameSink>(std::move(session)) : nullptr);
}

}  // namespace tandra::quillet
