#pragma once
// What one evaluation of a picture or word detector takes and gives: the job the engine's runner
// builds for a due detector (its state moved in, the sources paused off air), the newest frames of
// the watched sources, and the outcome per watched source with the state changes to act on.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "detect/matcher/match_reference.h"
#include "model/automation/detector.h"

namespace tandra::detect {

// A watched source's newest frame: shared pixels, four bytes a pixel.
struct FrameView {
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    uint64_t sequence = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool bgra = false;
};
using FrameTable = std::map<Uuid, FrameView>;

// A reference picture as last loaded: reused while the file, its write time and the source height
// are the same.
struct PictureCacheEntry {
    std::optional<std::string> path;
    std::optional<std::filesystem::file_time_type> written;
    uint32_t source_height = 0;
    std::shared_ptr<MatchReference> reference;
    std::optional<std::string> error;
};

enum class WatchState : uint8_t { undecided = 0, off = 1, on = 2 };

struct SourceCounters {
    bool has_sample = false;
    int64_t last_sample_at = 0;  // ms since 1970
    bool has_score = false;
    float score = 0;
    uint32_t enter_streak = 0;
    uint32_t exit_streak = 0;
    WatchState state = WatchState::undecided;
};

// Kept by the runner between passes, one a detector.
struct DetectorState {
    std::vector<PictureCacheEntry> pictures;  // one a reference
    std::map<Uuid, SourceCounters> counters;
    std::map<Uuid, uint64_t> last_frame;       // the sequence last sampled
    std::map<Uuid, int64_t> last_words_error;  // when a reading error last forced a sample
};

struct DetectorJob {
    DetectorState state;
    Detector detector;
    std::set<Uuid> paused;
};

struct ReferenceScore {
    bool produced = false;
    float score = 0;
};
struct ReferenceMatch {
    bool found = false;
    std::array<double, 4> box{};
};

struct WatchResult {
    std::optional<std::string> role;
    std::optional<std::string> read;  // the words read this pass
    bool has_score = false;
    float score = 0;
    Uuid source;
    bool paused = false;
    WatchState state = WatchState::undecided;
};

struct WatchDetail {
    std::vector<ReferenceScore> scores;  // by reference
    std::vector<ReferenceMatch> matches;
    std::optional<FrameView> frame;  // the frame sampled, if one was
    std::optional<std::pair<WatchState, WatchState>> change;
};

struct DetectorOutcome {
    std::vector<WatchState> states;  // in watch order
    std::vector<WatchResult> watches;
    std::optional<std::string> error;  // the pass's first
    Uuid detector;
    std::vector<WatchDetail> details;
};

// The detector's "reference" followed by its "also" entries.
std::vector<Reference> reference_list(const Detector& detector);

}  // namespace tandra::detect
