#pragma once
// The outputs' side of a tick in tests: an encoder that keeps every frame it is sent, a group of
// it put in a slot at a size, and the pacing of a clock that starts now.

#include <cstdint>
#include <memory>
#include <vector>

#include "clock_fakes.h"
#include "clock/grid/clock_pacing.h"
#include "clock/delivery/encode_group.h"

namespace tandra::clock::testing {

class KeptFrames final : public EncoderPort {
  public:
    TextureRequest texture_request() override { return {}; }
    void send_frame(EncoderFrame frame) override { frames.push_back(std::move(frame)); }
    void send_textures(std::vector<SharedTexture>, GridInstant, uint64_t) override {}
    std::vector<EncoderFrame> frames;
};

// Puts a group of `width` x `height` in `slot`; the returned encoder keeps what the group sends.
inline std::shared_ptr<KeptFrames> put_group(GroupSlot& slot, uint32_t width, uint32_t height) {
    auto encoder = std::make_shared<KeptFrames>();
    EncodeGroup group;
    group.encoder = encoder;
    group.width = width;
    group.height = height;
    *slot.lenient() = group;
    return encoder;
}

inline ClockPacing fresh_pacing(const FakeTickClock& clock) {
    ClockPacing pacing;
    pacing.start = clock.now();
    return pacing;
}

}  // namespace tandra::clock::testing
