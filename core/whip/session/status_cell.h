#pragma once
// A WHIP publication's shared status behind the lock "whip status". Every access copies values
// in or out and lets go at once; a lock a failed holder left broken ends the thread that meets
// it, with the lock's name.

#include <memory>
#include <utility>

#include "base/named_lock.h"
#include "output/sink/whip/whip_publisher.h"

namespace tandra::whip {

using output::WhipState;
using output::WhipStateKind;
using output::WhipStatus;

class WhipStatusCell {
  public:
    WhipStatusCell() : lock_("whip status") {}

    // Runs `change` on the record under the lock.
    template <typename F>
    void update(F&& change) {
        auto guard = lock_.strict();
        std::forward<F>(change)(*guard);
    }
    // A deep copy of the record.
    WhipStatus snapshot() {
        auto guard = lock_.strict();
        return *guard;
    }

  private:
    NamedLock<WhipStatus> lock_;
};

using WhipStatusShare = std::shared_ptr<WhipStatusCell>;

}  // namespace tandra::whip
