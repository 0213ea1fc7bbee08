#include "update/update_service.h"

#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

#include "base/error.h"
#include "base/thread.h"
#include "update/release_checks.h"
#include "update/update_file.h"
#include "update/update_notice.h"

namespace tandra::update {
namespace {

using namespace update_errors;
using namespace std::chrono_literals;

constexpr std::string_view worker_name = "tandra-update";
constexpr int download_attempts = 4;
constexpr std::chrono::milliseconds retry_step{500};
constexpr std::chrono::milliseconds busy_check_interval{500};

// Runs `body` on a detached thread named for the update service; false when no thread starts.
template <typename F>
bool start_worker(F body) {
    try {
        std::thread([body = std::move(body)]() mutable {
            set_current_thread_name(worker_name);
            body();
        }).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

std::string lossy_path(const std::filesystem::path& path) {
    return path.string();
}

bool same_essentials(const UpdateConfig& a, const UpdateConfig& b) {
    return a.base == b.base && a.channel == b.channel && a.version == b.version &&
           a.platform == b.platform && a.cache_folder == b.cache_folder;
}

UpdaterError updater_error(const UpdateError& error) {
    return UpdaterError{update_error_kind(error), describe_update_error(error)};
}

}  // namespace

std::shared_ptr<UpdateService> UpdateService::create(UpdateConfig config,
                                                     std::chrono::nanoseconds busy_poll,
                                                     std::shared_ptr<UpdateClock> clock) {
    return std::shared_ptr<UpdateService>(
        new UpdateService(std::move(config), busy_poll, std::move(clock)));
}

UpdateService::UpdateService(UpdateConfig config, std::chrono::nanoseconds busy_poll,
                             std::shared_ptr<UpdateClock> clock)
    : busy_poll_(busy_poll),
      clock_(std::move(clock)),
      updater_("updater"),
      status_("status", initial_status(config)),
      offer_("offer"),
      ready_("ready"),
      busy_("busy"),
      notes_("notes") {
    *updater_.strict() = std::make_shared<const UpdateClient>(UpdateClient{std::move(config)});
}

UpdaterStatus UpdateService::initial_status(const UpdateConfig& config) const {
    UpdaterStatus status;
    status.state = UpdateState::idle;
    status.current_version = config.version;
    status.channel = config.channel;
    status.package = std::string(update_package_word(config.platform.package));
    status.updates_itself = config.platform.package == UpdatePackage::flatpak;
    status.sequence = config.minimum_sequence;
    return status;
}

void UpdateService::set_busy_check(BusyCheck check) {
    *busy_.strict() = std::make_shared<const BusyCheck>(std::move(check));
}

std::optional<std::string> UpdateService::busy_reason() {
    const std::shared_ptr<const BusyCheck> check = *busy_.strict();
    if (!check || !*check) {
        return std::nullopt;
    }
    return (*check)();
}

UpdaterStatus UpdateService::status() {
    return *status_.strict();
}

UpdateService::Client UpdateService::client() {
    return *updater_.strict();
}

UpdateConfig UpdateService::client_config() {
    return client()->config;
}

bool UpdateService::try_begin() {
    std::lock_guard guard(working_lock_);
    if (working_) {
        return false;
    }
    working_ = true;
    return true;
}

void UpdateService::end_work() {
    {
        std::lock_guard guard(working_lock_);
        working_ = false;
    }
    working_changed_.notify_all();
}

bool UpdateService::working() {
    std::lock_guard guard(working_lock_);
    return working_;
}

void UpdateService::reconfigure(UpdateConfig config) {
    const UpdateConfig current = client_config();
    const uint64_t sequence = config.minimum_sequence;
    if (same_essentials(current, config)) {
        *updater_.strict() = std::make_shared<const UpdateClient>(UpdateClient{std::move(config)});
        auto status = status_.strict();
        status->sequence = std::max(status->sequence, sequence);
        return;
    }
    ++generation_;
    cancel_ = true;
    UpdaterStatus fresh = initial_status(config);
    *updater_.strict() = std::make_shared<const UpdateClient>(UpdateClient{std::move(config)});
    *offer_.strict() = std::nullopt;
    *ready_.strict() = std::nullopt;
    auto status = status_.strict();
    fresh.last_checked_ms = status->last_checked_ms;
    *status = std::move(fresh);
}

UpdaterStatus UpdateService::check() {
    {
        const UpdaterStatus now = status();
        if (now.state == UpdateState::downloading || now.state == UpdateState::ready ||
            now.install_pending) {
            return now;
        }
    }
    if (!try_begin()) {
        return status();
    }
    const uint64_t generation = generation_.load();
    status_.strict()->state = UpdateState::checking;
    Client current = client();
    auto self = shared_from_this();
    if (!start_worker([self, current, generation] { self->run_check(current, generation); })) {
        finish_check(generation, std::unexpected(Io{"Couldn't start the update check"}));
        end_work();
    }
    return status();
}

void UpdateService::run_check(Client current, uint64_t generation) {
    CheckResult result = [&]() -> CheckResult {
        const Manifest manifest = TRY(fetch_channel_manifest(*current));
        return evaluate_manifest(manifest, current->config.version, current->config.platform);
    }();
    finish_check(generation, result);
    if (result && result->offer) {
        const UpdateOffer& offer = *result->offer;
        EarlierNotes earlier = gather_earlier_notes(
            *current, offer, [this](const std::string& version) { return cached_notes(version); });
        {
            auto notes = notes_.strict();
            for (const ReleaseRecord& record : earlier.releases) {
                notes->insert_or_assign(record.version, record);
            }
        }
        if (generation == generation_.load()) {
            auto status = status_.strict();
            if (status->version && *status->version == offer.version) {
                status->earlier.clear();
                for (ReleaseRecord& record : earlier.releases) {
                    status->earlier.push_back(EarlierRelease{
                        std::move(record.version), std::move(record.date), std::move(record.notes)});
                }
                status->earlier_more = earlier.more;
            }
        }
    }
    end_work();
}

void UpdateService::finish_check(uint64_t generation, const CheckResult& result) {
    if (generation != generation_.load()) {
        return;
    }
    auto status = status_.strict();
    status->last_checked_ms = std::max<int64_t>(clock_->unix_ms(), 0);
    if (!result) {
        status->state = UpdateState::error;
        status->error = describe_update_error(result.error());
        status->error_kind = update_error_kind(result.error());
        return;
    }
    status->error = std::nullopt;
    status->error_kind = std::nullopt;
    status->sequence = std::max(status->sequence, result->sequence);
    if (const std::optional<UpdateOffer>& offer = result->offer) {
        status->state = UpdateState::available;
        if (!status->version || *status->version != offer->version) {
            status->earlier.clear();
            status->earlier_more = 0;
        }
        status->latest = offer->version;
        status->version = offer->version;
        status->date = offer->date;
        status->notes = offer->notes;
        status->size = offer->artifact ? std::optional(offer->artifact->size) : std::nullopt;
        status->replaces_withdrawn = offer->replaces_withdrawn;
        status->progress = std::nullopt;
        status->downloaded_bytes = 0;
        *offer_.strict() = *offer;
        return;
    }
    status->state = UpdateState::idle;
    status->latest = result->latest;
    status->version = std::nullopt;
    status->date = std::nullopt;
    status->notes = std::nullopt;
    status->size = std::nullopt;
    status->earlier.clear();
    status->earlier_more = 0;
    status->replaces_withdrawn = false;
    *offer_.strict() = std::nullopt;
}

std::expected<UpdaterStatus, UpdateError> UpdateService::install(bool now) {
    {
        const UpdaterStatus current = status();
        if (current.state == UpdateState::downloading || current.state == UpdateState::ready) {
            return current;
        }
        if (current.updates_itself) {
            return std::unexpected(PackageManager{});
        }
    }
    std::optional<UpdateOffer> offer = *offer_.strict();
    if (!offer) {
        return std::unexpected(Install{"There's no update to install: check for updates first"});
    }
    if (std::optional<std::string> word = busy_reason()) {
        if (now) {
            return std::unexpected(Busy{update_deferral_notice(*word)});
        }
        wait_then_install(std::move(*word));
        return status();
    }
    start_download(std::move(*offer));
    return status();
}

void UpdateService::wait_then_install(std::string word) {
    {
        auto status = status_.strict();
        if (status->install_pending) {
            return;
        }
        status->install_pending = true;
        status->waiting_for = std::move(word);
        status->state = UpdateState::available;
    }
    const uint64_t generation = generation_.load();
    auto self = shared_from_this();
    (void)start_worker([self, generation] { self->run_wait(generation); });
}

void UpdateService::run_wait(uint64_t generation) {
    while (true) {
        clock_->sleep_for(busy_poll_);
        if (generation != generation_.load() || !status().install_pending) {
            return;
        }
        if (std::optional<std::string> word = busy_reason()) {
            status_.strict()->waiting_for = std::move(*word);
            continue;
        }
        std::optional<UpdateOffer> offer = *offer_.strict();
        {
            auto status = status_.strict();
            status->install_pending = false;
            status->waiting_for = std::nullopt;
        }
        if (offer) {
            start_download(std::move(*offer));
        }
        return;
    }
}

void UpdateService::start_download(UpdateOffer offer) {
    if (!try_begin()) {
        return;
    }
    const uint64_t generation = generation_.load();
    cancel_ = false;
    busy_stop_ = false;
    {
        auto status = status_.strict();
        status->state = UpdateState::downloading;
        status->progress = 0.0;
        status->error = std::nullopt;
        status->error_kind = std::nullopt;
        status->install_pending = false;
        status->waiting_for = std::nullopt;
    }
    Client current = client();
    auto self = shared_from_this();
    if (!start_worker([self, current, generation, offer = std::move(offer)]() mutable {
            self->run_download(current, generation, std::move(offer));
        })) {
        finish_download(generation, std::unexpected(Io{"Couldn't start the download"}));
        end_work();
    }
}

void UpdateService::run_download(Client current, uint64_t generation, UpdateOffer offer) {
    std::chrono::nanoseconds last_busy_check = clock_->monotonic();
    const DownloadProgress progress = [&](uint64_t done, uint64_t total) {
        on_download_progress(generation, done, total, last_busy_check);
    };
    DownloadResult result = std::unexpected(Cancelled{});
    for (int attempt = 0; attempt < download_attempts; ++attempt) {
        result = download_update(*current, offer, progress, cancel_, *clock_);
        if (result || !std::holds_alternative<Unreachable>(result.error()) || cancel_.load() ||
            attempt + 1 == download_attempts) {
            break;
        }
        clock_->sleep_for(retry_step * (attempt + 1));
    }
    finish_download(generation, result);
    end_work();
    // A download the studio's going busy stopped waits again; one that finished with its last
    // chunk before the stop was seen stays ready.
    const bool stopped = !result && std::holds_alternative<Cancelled>(result.error());
    if (busy_stop_.exchange(false) && stopped && generation == generation_.load()) {
        wait_then_install(busy_reason().value_or("live"));
    }
}

void UpdateService::on_download_progress(uint64_t generation, uint64_t done, uint64_t total,
                                         std::chrono::nanoseconds& last_busy_check) {
    if (generation == generation_.load()) {
        auto status = status_.strict();
        status->downloaded_bytes = done;
        status->progress =
            total == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(total);
    }
    const std::chrono::nanoseconds now = clock_->monotonic();
    if (now - last_busy_check < busy_check_interval) {
        return;
    }
    last_busy_check = now;
    if (busy_reason()) {
        busy_stop_ = true;
        cancel_ = true;
    }
}

void UpdateService::finish_download(uint64_t generation, const DownloadResult& result) {
    if (generation != generation_.load()) {
        return;
    }
    {
        auto status = status_.strict();
        if (!result) {
            if (std::holds_alternative<Cancelled>(result.error())) {
                status->state = UpdateState::available;
            } else {
                status->state = UpdateState::error;
                status->error = describe_update_error(result.error());
                status->error_kind = update_error_kind(result.error());
                status->progress = std::nullopt;
            }
            return;
        }
        status->state = UpdateState::ready;
        status->progress = 1.0;
        status->downloaded_bytes = result->size;
        status->ready_path = lossy_path(result->path);
        *ready_.strict() = *result;
    }
    auto updater = updater_.strict();
    purge_download_folder((*updater)->config, result->version);
}

std::expected<InstallAction, UpdateError> UpdateService::apply() {
    if (std::optional<std::string> word = busy_reason()) {
        return std::unexpected(Busy{update_deferral_notice(*word)});
    }
    const std::optional<ReadyUpdate> ready = *ready_.strict();
    if (!ready) {
        return std::unexpected(Install{"No update is downloaded yet"});
    }
    auto digest = file_sha256(ready->path);
    if (!digest) {
        return std::unexpected(save_failed_error(digest.error()));
    }
    const std::string computed = hex_lower(*digest);
    if (read_sha256_text(ready->sha256) != *digest) {
        std::error_code ignored;
        std::filesystem::remove(ready->path, ignored);
        *ready_.strict() = std::nullopt;
        const UpdateError mismatch = ChecksumMismatch{ready->sha256, computed};
        auto status = status_.strict();
        status->state = UpdateState::error;
        status->error = describe_update_error(mismatch);
        status->error_kind = update_error_kind(mismatch);
        return std::unexpected(mismatch);
    }
    const std::string path = lossy_path(ready->path);
    switch (client_config().platform.package) {
        case UpdatePackage::installer:
            return install_actions::RunInstaller{path, {"/update"}};
        case UpdatePackage::dmg:
            return install_actions::OpenDiskImage{path};
        case UpdatePackage::appimage: {
            const std::optional<std::filesystem::path> image = appimage_path();
            if (!image) {
                return std::unexpected(Install{"Studio isn't running from an AppImage"});
            }
            if (auto replaced = replace_file_via_copy(ready->path, *image); !replaced) {
                return std::unexpected(Install{"Couldn't replace " + lossy_path(*image) + ": " +
                                               replaced.error().message() +
                                               ". The new version is at " + path});
            }
            return install_actions::Relaunch{lossy_path(*image)};
        }
        case UpdatePackage::flatpak:
            return std::unexpected(PackageManager{});
        case UpdatePackage::tarball:
            return install_actions::Reveal{path};
    }
    return std::unexpected(PackageManager{});
}

void UpdateService::cancel() {
    cancel_ = true;
    auto status = status_.strict();
    status->install_pending = false;
    status->waiting_for = std::nullopt;
}

UpdaterStatus UpdateService::wait_idle(std::chrono::nanoseconds timeout) {
    {
        std::unique_lock guard(working_lock_);
        working_changed_.wait_for(guard, timeout, [this] { return !working_; });
    }
    return status();
}

std::optional<ReleaseRecord> UpdateService::cached_notes(const std::string& version) {
    auto notes = notes_.strict();
    if (auto found = notes->find(version); found != notes->end()) {
        return found->second;
    }
    return std::nullopt;
}

namespace {

class ServiceUpdater final : public Updater {
  public:
    explicit ServiceUpdater(std::shared_ptr<UpdateService> service)
        : service_(std::move(service)) {}

    UpdaterStatus status() const override { return service_->status(); }
    void start_check() override { (void)service_->check(); }
    bool working() const override { return service_->working(); }
    void wait_while_working(std::chrono::milliseconds limit) override {
        (void)service_->wait_idle(limit);
    }
    void cancel() override { service_->cancel(); }
    // The service asks its own busy check, the same rule the request's context reads.
    std::expected<void, UpdaterError> install(bool now, std::optional<std::string>) override {
        auto started = service_->install(now);
        if (!started) {
            return std::unexpected(updater_error(started.error()));
        }
        return {};
    }
    std::expected<InstallAction, UpdaterError> apply() override {
        auto action = service_->apply();
        if (!action) {
            return std::unexpected(updater_error(action.error()));
        }
        return std::move(*action);
    }

  private:
    std::shared_ptr<UpdateService> service_;
};

}  // namespace

std::unique_ptr<Updater> service_updater(std::shared_ptr<UpdateService> service) {
    return std::make_unique<ServiceUpdater>(std::move(service));
}

}  // namespace tandra::update
