#pragma once
// The index of installed programs the application-audio chooser offers by name: candidates
// found by the readers of the system's lists and of game-store libraries are merged (one entry
// per program however many readers found it), split into well-known audio programs and the
// rest, and sorted by name. The index is built on request and kept for later requests.

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/application/application_listing.h"

namespace tandra::audio {

// One program as one reader found it, before merging.
struct InstalledCandidate {
    std::string name;
    std::string executable;
    std::string icon;
    std::optional<std::string> bundle_id;
    bool game = false;
};

struct InstalledIndex {
    std::vector<ListedApplication> suggested;
    std::vector<ListedApplication> installed;
};

// Whether two identities name one installed program: equal bundle ids when both have one; else
// two paths compared whole ("\" as "/", lower case), or a bare file name against the other's
// last component (ASCII case).
bool same_installed_application(const ApplicationIdentity& a, const ApplicationIdentity& b);

// The index of `candidates`, taken in order. The running-list flags of every entry are false.
InstalledIndex index_installed_candidates(const std::vector<InstalledCandidate>& candidates);

// The index kept for later requests. `build` scans and indexes; `now` reads the monotonic
// clock. A request takes the kept index while it is younger than its maximum age; requests that
// find none wait for one scan and take what it built (one that finished under 3 s ago serves).
class InstalledIndexCache {
  public:
    using Clock = std::chrono::steady_clock;
    InstalledIndexCache(std::function<InstalledIndex()> build,
                        std::function<Clock::time_point()> now = Clock::now);

    InstalledIndex get(std::chrono::nanoseconds max_age);
    // A refresh asks for an index under 60 s old; otherwise any kept index serves.
    InstalledIndex list(bool refresh);

  private:
    struct Kept {
        Clock::time_point made;
        InstalledIndex index;
    };
    std::chrono::nanoseconds age(const Kept& kept) const;

    std::function<InstalledIndex()> build_;
    std::function<Clock::time_point()> now_;
    std::mutex cache_;     // "installed cache": guards `kept_`
    std::mutex indexing_;  // "installed indexing": the right to scan; taken before `cache_`
    std::optional<Kept> kept_;
};

}  // namespace tandra::audio
