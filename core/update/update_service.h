#pragma once
// The core's one owner of the studio's self-update: what is known about the newest release, the
// update on offer and a downloaded, verified file waiting to be installed. The slow work runs
// on threads of its own, each named "tandra-update": a check, a download, and a wait for the
// studio to stop being busy. While the studio is live, recording or keeping a replay buffer no
// update is downloaded or installed. The service never installs anything itself: `apply`
// answers the step the front end carries out.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/named_lock.h"
#include "clock/supervisor/update_records.h"
#include "clock/supervisor/update_request.h"
#include "update/update_client.h"
#include "update/update_clock.h"
#include "update/update_download.h"
#include "update/update_error.h"

namespace tandra::update {

// An activity word ("live", "recording", "replay buffer") or none.
using BusyCheck = std::function<std::optional<std::string>()>;

inline constexpr std::chrono::seconds default_busy_poll{2};

class UpdateService : public std::enable_shared_from_this<UpdateService> {
  public:
    static std::shared_ptr<UpdateService> create(
        UpdateConfig config, std::chrono::nanoseconds busy_poll = default_busy_poll,
        std::shared_ptr<UpdateClock> clock = system_update_clock());

    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    void set_busy_check(BusyCheck check);
    std::optional<std::string> busy_reason();

    UpdaterStatus status();
    UpdateConfig client_config();
    // Keeps the work when only the sequence (or the token source, keys ...) changed; otherwise
    // drops every result in flight and starts over from the new configuration's status.
    void reconfigure(UpdateConfig config);

    // Starts a check unless one or a download runs, an update is downloading or ready, or an
    // install waits; answers the status after the call.
    UpdaterStatus check();
    // Downloads the offer now, or once the studio is free (refused with the busy notice when
    // `now`). A copy its package manager updates is refused.
    std::expected<UpdaterStatus, UpdateError> install(bool now);
    // The step that installs the downloaded file, after its digest is checked again.
    std::expected<InstallAction, UpdateError> apply();
    // Stops a download at its next look and forgets a pending install.
    void cancel();
    // Waits while a check (with its notes) or a download runs, at most `timeout`.
    UpdaterStatus wait_idle(std::chrono::nanoseconds timeout);
    bool working();

  private:
    UpdateService(UpdateConfig config, std::chrono::nanoseconds busy_poll,
                  std::shared_ptr<UpdateClock> clock);

    using Client = std::shared_ptr<const UpdateClient>;
    using CheckResult = std::expected<CheckOutcome, UpdateError>;
    using DownloadResult = std::expected<ReadyUpdate, UpdateError>;

    Client client();
    bool try_begin();
    void end_work();
    void run_check(Client client, uint64_t generation);
    void finish_check(uint64_t generation, const CheckResult& result);
    void wait_then_install(std::string word);
    void run_wait(uint64_t generation);
    void start_download(UpdateOffer offer);
    void run_download(Client client, uint64_t generation, UpdateOffer offer);
    void on_download_progress(uint64_t generation, uint64_t done, uint64_t total,
                              std::chrono::nanoseconds& last_busy_check);
    void finish_download(uint64_t generation, const DownloadResult& result);
    std::optional<ReleaseRecord> cached_notes(const std::string& version);
    UpdaterStatus initial_status(const UpdateConfig& config) const;

    const std::chrono::nanoseconds busy_poll_;
    const std::shared_ptr<UpdateClock> clock_;
    NamedLock<Client> updater_;
    NamedLock<UpdaterStatus> status_;
    NamedLock<std::optional<UpdateOffer>> offer_;
    NamedLock<std::optional<ReadyUpdate>> ready_;
    NamedLock<std::shared_ptr<const BusyCheck>> busy_;
    NamedLock<std::unordered_map<std::string, ReleaseRecord>> notes_;
    std::mutex working_lock_;  // "working"
    std::condition_variable working_changed_;
    bool working_ = false;
    std::atomic<uint64_t> generation_{0};
    std::atomic<bool> cancel_{false};
    std::atomic<bool> busy_stop_{false};
};

// The service as the C interface's update request drives it.
std::unique_ptr<Updater> service_updater(std::shared_ptr<UpdateService> service);

}  // namespace tandra::update
