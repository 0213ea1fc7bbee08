#pragma once
// Once a page has ended on the graphics card road, every page opened later in the process sends
// its pictures through memory; the latch holds why. It never clears.

#include <mutex>
#include <optional>
#include <string>

namespace tandra::render {

class PageMemoryLatch {
  public:
    std::optional<std::string> reason() const;
    // Sets the reason unless one is set; true when this call set it.
    bool latch(std::string reason);

  private:
    mutable std::mutex lock_;
    std::optional<std::string> reason_;
};

// The process's latch.
PageMemoryLatch& page_memory_latch();

}  // namespace tandra::render
