#pragma once
// Where the library's status callback puts a session's codes for the link to read: the first
// "ready" (0) and the first code that ends the session. Further "ready" codes are coalesced into
// the one already posted, and codes after an ending one are dropped (the link stops reading at
// it), so at most two codes are ever queued: the channel is bounded by that, and the library's
// loop thread, the one caller, never waits. A receiver that has gone drops the code.

#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/channel.h"

namespace tandra::quillet {

inline constexpr std::size_t status_box_capacity = 2;

class StatusBox {
  public:
    explicit StatusBox(Sender<int32_t> sender) : sender_(std::move(sender)) {}
    StatusBox(const StatusBox&) = delete;
    StatusBox& operator=(const StatusBox&) = delete;

    void post(int32_t status) {
        if (ended_ || (status == 0 && ready_)) {
            return;
        }
        (status == 0 ? ready_ : ended_) = true;
        (void)sender_.try_send(status);
    }

  private:
    Sender<int32_t> sender_;
    bool ready_ = false;
    bool ended_ = false;
};

}  // namespace tandra::quillet
