#pragma once
// One pass of one detector: every watched source's newest frame scored against the detector's
// references (pictures by the matcher, words through the word-reading service), the scores folded
// into one per source, and a state machine per source moved between undecided, off and on with
// hysteresis. Never fails: problems come back as the outcome's error text.

#include <cstdint>

#include "detect/evaluation/detector_job.h"
#include "words/words_service.h"

namespace tandra::detect {

// A source without a new sample keeps its state this long after its last one.
inline constexpr int64_t sample_hold_ms = 2000;

DetectorOutcome evaluate_detector(DetectorJob& job, const FrameTable& frames,
                                  words::WordsService& words, int64_t now);

}  // namespace tandra::detect
