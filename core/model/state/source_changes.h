#pragma once
// The sources that came, changed or went from one snapshot to the next. An edit leaves every
// record it did not touch the same shared record in the next snapshot, so a record is known
// unchanged by its address, and one walk of the collection tells every watch what to read again.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

class SourceChanges {
  public:
    // Compares the sources of `state` with those of the update before; at the first update,
    // every source has come.
    void update(const ModelState& state);
    // The sources added or changed since the update before, in the collection's key order.
    const std::vector<std::pair<Uuid, Shared<Source>>>& read() const { return read_; }
    // The sources removed since the update before, in key order.
    const std::vector<Uuid>& gone() const { return gone_; }
    // How many updates there have been: a watch fed from this one knows it missed none.
    uint64_t updates() const { return updates_; }

  private:
    IdMap<Source> seen_;  // the sources of the update before, held: a copy shares every node
    std::vector<std::pair<Uuid, Shared<Source>>> read_;
    std::vector<Uuid> gone_;
    uint64_t updates_ = 0;
};

}  // namespace tandra
