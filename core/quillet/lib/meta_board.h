#pragma once
// The studio's current details of one Quillet output's audio tracks, behind the lock "meta
// board": a details worker publishes them, the sink takes them when their version changed.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/named_lock.h"
#include "quillet/session/track_details.h"

namespace tandra::quillet {

using DetailsEntries = std::vector<std::pair<std::string, TrackDetails>>;

class MetaBoard {
  public:
    void publish_details(DetailsEntries entries);
    // The entries when their version differs from `seen` (which then takes it), else nothing.
    std::optional<DetailsEntries> take_details_if_changed(uint64_t& seen);

  private:
    struct Board {
        uint64_t version = 0;
        DetailsEntries entries;
    };
    NamedLock<Board> board_{"meta board"};
};

}  // namespace tandra::quillet
