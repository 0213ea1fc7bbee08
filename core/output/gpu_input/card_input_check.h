#pragma once
// A driver that copies or scales the card's pictures wrongly would go unnoticed until viewers see
// it: now and then the pictures on the card are brought back and compared with the picture sent,
// the main picture byte by byte, each rung against the same picture scaled on the CPU. The first
// check that passes on a picture with content ends the checking for that input.

#include <optional>
#include <vector>

#include "base/error.h"
#include "output/ffmpeg_owners/ffmpeg_owners.h"
#include "output/gpu_input/card_input.h"

struct AVFrame;

namespace tandra::output {

// Checks on call 0 and then every 30th call until trusted; other calls only count. `sent` is the
// NV12 picture in memory the latest upload came from; `rungs` holds, in rung order, the card
// pictures scaled for it this time (none for a rung not scaled now). The failure says what was
// wrong; the check logs nothing.
Result<void> check_card_input(CardInput& input, const AVFrame& sent,
                              const std::vector<const AVFrame*>& rungs);

// One picture's way onto the card: the upload when the picture changed or none is on the card
// yet, the scale for every rung due (`due` in rung order), then the check. The scaled pictures
// are returned in rung order (none for a rung not due); the main one is `input.picture`.
Result<std::vector<std::optional<FramePtr>>> card_input_feed(CardInput& input, const AVFrame& sent,
                                                             bool changed,
                                                             const std::vector<bool>& due);

}  // namespace tandra::output
