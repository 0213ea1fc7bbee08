#pragma once
// Where the items of the last drawn main-canvas frame ended up, kept for readers outside the
// clock thread. A reader gets its own copy, so it never holds the slot's lock while it works and
// the clock's next store waits at most for one copy.

#include <optional>
#include <utility>

#include "base/named_lock.h"

namespace tandra::clock {

template <typename Layout>
class FrameLayoutSlot {
  public:
    // The clock thread, after each drawn main-canvas frame; none when nothing was drawn.
    void store(std::optional<Layout> layout) { *slot_.strict() = std::move(layout); }

    // A copy of the last stored layout; none before the first.
    std::optional<Layout> copy() { return *slot_.strict(); }

  private:
    NamedLock<std::optional<Layout>> slot_{"frame layout"};
};

}  // namespace tandra::clock
