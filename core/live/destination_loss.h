#pragma once
// What a live destination's viewers lose on the way to its server: the frames its stream
// dropped, kept as the most it ever counted (so a status read after its stream has gone still
// counts them), and a note while it drops more than 5 % of its frames three checks in a row,
// taken away by ten calm ones. It is looked at whenever the destination's status is read, at
// most once in `destination_loss_interval` (the window reads it once a second). A stream that
// falls behind drops its pictures a run at a time, up to the next key picture, with seconds of
// sending between: each check measures the share over two key picture intervals, so that a
// steady loss shows at every check.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/named_lock.h"
#include "live/engine/linked_encode.h"
#include "output/health_watch/loss_watch.h"

namespace tandra::live {

// A little under a second, so that a reader polling once a second checks every time.
inline constexpr std::chrono::milliseconds destination_loss_interval{900};

// "12.0% of frames dropped on the way to the server"
std::string network_loss_words(float percent);

struct DestinationLoss {
    DestinationLoss() { watch.words = network_loss_words; }
    output::LossWatch watch;
    uint64_t frames_dropped = 0;  // the most the stream has counted
    // The pictures its canvas didn't draw in time, skipped or held alike: its note's words tell
    // the rate the canvas reached ("the canvas drew only 6 of 60 fps").
    output::LossWatch canvas;
    std::optional<std::string> canvas_note;
};

using SharedDestinationLoss = std::shared_ptr<NamedLock<DestinationLoss>>;
SharedDestinationLoss make_destination_loss();

struct DestinationLossReading {
    uint64_t frames_dropped = 0;      // over the whole run so far
    std::optional<std::string> note;  // while the stream drops too many frames
};

// What each check of a stream of `ask` looks back over: two of its key picture intervals (the
// x264 options' interval in frames when they set one, else the ask's; at most 10 s each, as the
// encoders keep it).
std::chrono::nanoseconds destination_loss_span(const EncodeAsk& ask);

// One look at the stream's counts (`sent`: its video frames sent; `dropped`: the video frames it
// dropped), none when its stream is gone: then the counts and the note it had stay. Each check
// measures over `span` (zero: since the check before).
DestinationLossReading destination_loss_step(DestinationLoss& loss, std::chrono::nanoseconds now,
                                             std::optional<uint64_t> sent,
                                             std::optional<uint64_t> dropped,
                                             std::chrono::nanoseconds span = {});

// "the canvas drew only 6 of 60 fps" (the rate drawn to three figures, the asked one to four).
std::string canvas_loss_words(double drawn, double rate);

// One look at the encode's pictures (`drawn`: those the program drew and the encoder took;
// `not_drawn`: the frame steps the program didn't draw in time, skipped or held) at the encode's
// `rate`: the note while the canvas draws more than 5 % too few three checks in a row, with the
// rate reached at the last such check, until ten calm checks.
std::optional<std::string> canvas_loss_step(DestinationLoss& loss, std::chrono::nanoseconds now,
                                            uint64_t drawn, uint64_t not_drawn, double rate);

}  // namespace tandra::live
