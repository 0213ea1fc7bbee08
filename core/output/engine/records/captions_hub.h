#pragma once
// The captions side of one encode: whether captions are produced at all, and whether some output
// of the encode takes them (written by the encode thread). The captions queue joins it with the
// captions themselves.

#include <atomic>

namespace tandra::output {

struct CaptionsHub {
    std::atomic<bool> captions_on{false};
    std::atomic<bool> captions_taken{false};
};

}  // namespace tandra::output
