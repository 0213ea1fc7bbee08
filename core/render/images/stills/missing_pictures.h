#pragma once
// What the images phase does about each wanted picture that is not on the card: ask the readers
// now or later, finish its pouring at once, read it on the frame, or leave it to the budgeted
// background reads. Pictures wanted only in the background are never read on the frame, and one
// evicted for the budget comes back through the readers, said once.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "render/images/stills/still_budget.h"

namespace tandra::render {

// A still pushed in from memory is named so; it is never watched or read as a file.
inline constexpr std::string_view memory_still_prefix = "tandra-still:";

using StillClock = std::chrono::steady_clock;

inline constexpr std::chrono::seconds failed_read_rest{30};
inline constexpr std::chrono::seconds full_size_retry_every{60};

// A failed read rests for 30 s (or while its instant lies ahead) unless the file changed since:
// its last-write time then and now differ, or it could be read only one of the two times.
bool failed_read_resting(StillClock::time_point failed_at, std::optional<uint64_t> file_time_then,
                         std::optional<uint64_t> file_time_now, StillClock::time_point now);

struct RequestLater {
    std::string path;
};
struct RequestNow {
    std::string path;
};
struct PromoteRead {  // asked already in the "later" queue: moved to the "now" one
    std::string path;
};
struct FinishUpload {
    std::string path;
};
struct ReadOnFrame {
    std::string path;
};
using MissingAction =
    std::variant<RequestLater, RequestNow, PromoteRead, FinishUpload, ReadOnFrame>;

using StillPaths = std::set<std::string, std::less<>>;

struct MissingInputs {
    const StillPaths& all_wanted;
    const StillPaths& on_air_now;
    const StillPaths& slideshow_upcoming;
    const StillPaths& prefetch;  // read ahead within the budget
    const StillPaths& budget_evicted;
    const StillPaths& kept_only;  // kept when loaded, never read ahead (a random pick's others)
    std::function<bool(const std::string&)> stored;
    std::function<bool(const std::string&)> upload_waiting;
    std::function<bool(const std::string&)> resting;  // a failed read that rests
    std::function<bool(const std::string&)> file_readable;
    std::function<std::optional<uint64_t>(const std::string&)> known_bytes;
    bool screenshot = false;
};

struct MissingPlan {
    std::vector<MissingAction> actions;
    std::vector<StillCandidate> budget_candidates;  // for the budgeted background reads
    std::vector<std::string> said;
};

// A picture stored smaller than it is (for lack of room) is read again at full size every 60 s
// while it is wanted and not already being read. Keeps `retries` to `all_wanted`; the due paths
// join `requested` and `rereads` and are returned, to be asked of the readers' "later" queue.
std::vector<std::string> due_full_size_retries(
    std::map<std::string, StillClock::time_point, std::less<>>& retries,
    const StillPaths& all_wanted, StillPaths& requested, StillPaths& rereads,
    StillClock::time_point now);

// `requested` and `told_early` move on with the actions; in the wanted set's order.
MissingPlan plan_missing_pictures(const MissingInputs& in, StillPaths& requested,
                                  StillPaths& told_early);

}  // namespace tandra::render
