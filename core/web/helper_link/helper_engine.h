#pragma once
// The page engine of the browser helper program: browser sources' pages drawn by
// tandra-web-helper processes, one helper per profile folder (and one for the pages that keep
// nothing). A page whose load fails is tried again 2, 5, 10 and then every 30 s; a page whose
// renderer ended is loaded again after 1, 2, 4 and 8 s and given up at the fifth quick end; a
// helper that ended is started again after 1, 2, 4 and 8 s with its pages, and given up at the
// fifth quick end. Times come from the engine's clock, which a test replaces.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "web/helper_link/helper_settings.h"
#include "web/page_health/load_failures.h"
#include "web/page_link.h"

namespace tandra::web {

struct HelperEngineClock {
    std::function<NavClock::time_point()> now = [] { return NavClock::now(); };
    // Milliseconds since 1970.
    std::function<uint64_t()> wall_ms = [] {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
    };
};

struct HelperEngineOptions {
    std::string program;
    // Set in every helper's environment (QT_QPA_PLATFORM=offscreen always).
    std::vector<std::pair<std::string, std::string>> environment;
    HelperEngineClock clock;
    // Whether the engine runs its own supervision thread ("tandra-web-pool"); without it the
    // owner calls `tick` itself.
    bool supervise = true;
    // Where the helpers' diagnostic lines go (standard error when empty).
    std::function<void(const std::string&)> log;
    // Whether a picture's changed rectangle is passed on (TANDRA_WEB_DIRTY).
    bool dirty_rects = web_dirty_enabled();
    // The folder under which a pool whose pages keep nothing gets its helper's cache folder.
    std::function<Result<std::filesystem::path>()> run_folder = [] { return web_run_folder(); };
};

class HelperPageEngine : public PageEngine, public std::enable_shared_from_this<HelperPageEngine> {
  public:
    static std::shared_ptr<HelperPageEngine> make(HelperEngineOptions options);
    ~HelperPageEngine() override;

    Result<std::unique_ptr<PageHandle>> open_page(const PageRequest& request,
                                                  const std::optional<PageSlotHandles>& slots,
                                                  std::string_view source_name,
                                                  const std::optional<std::string>& profile) override;

    // One supervision pass by the engine's clock: ended helpers noticed and started again when
    // due, and the pages' due reloads sent.
    void tick();
    // The running helper of a pool with a page that keeps its logins (a profile given), or with
    // a private page (none).
    std::optional<pid_t> helper_pid(const std::optional<std::string>& profile) const;

    struct Inner;

  private:
    explicit HelperPageEngine(std::shared_ptr<Inner> inner) : inner_(std::move(inner)) {}
    std::shared_ptr<Inner> inner_;
};

// Installs the helper's engine for the pages opened from now on when the helper program is
// found; true when it was.
bool install_helper_page_engine();

}  // namespace tandra::web
