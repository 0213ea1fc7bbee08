#pragma once
// The sound of a Quillet stream's stems: one feed thread per stem that lists its own sources
// ("tandra-quillet-feed" + its feed number), from a tap on those sources into the encode under
// the feed number; the first stem, the program mix, comes with the encode as track 0.

#include <cstddef>
#include <vector>

#include "audio/engine/audio_engine.h"
#include "live/engine/linked_encode.h"
#include "quillet/golive/feed_joins.h"
#include "quillet/golive/quillet_tracks.h"

namespace tandra::quillet {

// A feed the system refuses a thread for is skipped (that stem stays silent) and logged.
void start_stem_feeds(live::LinkedEncode& encode, audio::AudioEngine* engine,
                      const std::vector<QuilletAudioTrack>& tracks);

}  // namespace tandra::quillet
