#pragma once
// The update request of the C interface, answered against an updater. Every answer is one JSON
// object; its members come out in byte order of their keys.

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "clock/supervisor/update_records.h"
#include "json/value.h"

namespace tandra {

class Updater {
  public:
    virtual ~Updater() = default;
    virtual UpdaterStatus status() const = 0;  // a snapshot taken under the "status" lock
    virtual void start_check() = 0;            // on the updater's worker thread
    virtual bool working() const = 0;          // a check or a download runs
    // Waits while working, at most `limit`.
    virtual void wait_while_working(std::chrono::milliseconds limit) = 0;
    virtual void cancel() = 0;  // stops a download and forgets a pending install
    // Downloads and installs the offer; kept pending while `busy`, or refused with the kind busy
    // when `now`. A copy its package manager updates is refused with the kind package_manager.
    virtual std::expected<void, UpdaterError> install(bool now,
                                                      std::optional<std::string> busy) = 0;
    virtual std::expected<InstallAction, UpdaterError> apply() = 0;
};

struct UpdateRequestContext {
    Updater* updater = nullptr;  // none: updates aren't set up
    // "live", "recording", "replay buffer" or none: the first active output, in that order.
    std::function<std::optional<std::string>()> busy;
    std::string base;  // the address the updater fetches from
    std::function<void()> notify_remote_control;
};

// How long "wait" waits: decimal milliseconds with one optional "+", else 30000; at most 60000.
std::chrono::milliseconds update_wait_limit(std::string_view data);

json::Value answer_update_request(const UpdateRequestContext& context, std::string_view request,
                                  std::string_view data);

}  // namespace tandra
