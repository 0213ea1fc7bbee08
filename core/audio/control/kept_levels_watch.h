#pragma once
// The application captures that keep their level whatever the application's own volume says, as
// app_volume_ignored_source_ids lists them, worked out again each cycle only for the source
// records that changed: a record no edit touched is the same shared record in the next snapshot,
// and its answer is the one worked out before.

#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

class KeptLevelsWatch {
  public:
    // The sources' id texts, sorted; the same as app_volume_ignored_source_ids(state).
    const std::set<std::string>& update(const ModelState& state);
    // How many records the last update read anew (added or changed since the one before).
    std::size_t read_last() const { return read_last_; }

  private:
    struct Seen {
        Uuid id;
        Shared<Source> record;  // held, so an unchanged record is known by its address
        bool kept = false;
    };
    std::vector<Seen> seen_;  // in the collection's key order
    std::set<std::string> ids_;
    std::size_t read_last_ = 0;
};

}  // namespace tandra
