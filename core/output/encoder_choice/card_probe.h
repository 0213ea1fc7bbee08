#pragma once
// Whether a graphics card's own H.264 encoder opens at all: tried once per card identity and
// remembered for the rest of the run, for the hardware-encoder lists of the C interface.

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"
#include "output/encoder_choice/encode_card.h"

namespace tandra::output {

struct CardProbe {
    bool failed = false;
    std::string text;  // the encoder that opened, or why none did
    friend bool operator==(const CardProbe&, const CardProbe&) = default;
};

struct CardProbeServices {
    std::function<Result<EncodeCard>(const gpu::AdapterId&)> resolve;
    // Opens the card's own encoder through memory and closes it again.
    std::function<Result<void>(const EncodeCard&)> open;
};

// The system's: `resolve_encode_card`, and the card's encoder opened at 1280x720, 60 frames per
// second, 4000 kb/s with a 2 s keyframe interval.
CardProbeServices system_probe_services();

// The answers so far. A card asked for again gets its first answer, a failure too; two probes of
// one card at once may both open it, and later look-ups find the first answer. The lock is held
// only to look up and to add, never while an encoder opens.
class CardProbeCache {
  public:
    CardProbe probe(const gpu::AdapterId& card, const CardProbeServices& services);

  private:
    std::mutex lock_;
    std::vector<std::pair<gpu::AdapterId, CardProbe>> answers_;
};

// With the process's cache and the system's services. A failure reads "{encoder} {card} wouldn't
// open: {why}", with " (FFmpeg: {its errors joined with "; "})" when FFmpeg logged any on this
// thread while it opened; a card without an encoder fails with the resolver's text.
CardProbe probe_hardware_encoder(const gpu::AdapterId& card);

}  // namespace tandra::output
