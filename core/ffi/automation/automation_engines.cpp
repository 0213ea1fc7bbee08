#include "ffi/automation/automation_engines.h"

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "automation/engine/engine.h"
#include "automation/engine/engine_state.h"
#include "automation/firelog/fire_log.h"
#include "automation/triggers/engine_link/studio/studio_host.h"
#include "automation/triggers/engine_link/engine_triggers.h"
#include "automation/triggers/x11_front_window.h"
#include "chat/chat_services.h"
#include "ffi/core_handle.h"
#include "ffi/output/live_replay_saver.h"
#include "ffi/render/program_still_freezer.h"

namespace tandra {

namespace {

// Keyed by the core's address: an entry leaves before its core is freed (core_close stops it).
struct RunningEngine {
    EngineHandle engine;
    std::shared_ptr<DetectorStatusBoard> detector_states;
};

struct Engines {
    std::mutex lock;  // "core engines"
    std::map<const TandraCore*, RunningEngine> running;
};

Engines& engines() {
    static Engines* kept = new Engines();  // never destroyed: no engine outlives its core
    return *kept;
}

}  // namespace

bool start_core_automation(TandraCore& core) {
    if (!core.model) {
        return false;
    }
    Engines& all = engines();
    std::lock_guard guard(all.lock);
    if (all.running.contains(&core)) {
        return true;
    }
    EventSubscription notices = subscribe_events(*core.model);
    // The trigger threads run as the engine's worker: chat triggers hear the process's chat bus
    // (never destroyed), app triggers follow the desktop's foreground window.
    // The studio's feeds and the fire log are the core's: they outlive every engine it starts.
    EngineTriggerServices triggers;
    triggers.chat_bus = &chat::process_chat_services().bus;
    triggers.feeds = core.trigger_feeds.get();
    triggers.fire_log = core.fire_log.get();
    std::shared_ptr<ForegroundWatcher> foreground = desktop_foreground_watcher();
    triggers.foreground = [foreground] { return foreground; };
    auto detector_states = std::make_shared<DetectorStatusBoard>();
    triggers.detector_states = detector_states;
    EngineHandle engine = start_automation_engine(model_client(*core.model), std::move(notices),
                                                  {trigger_worker(std::move(triggers))});
    engine.state().fire_log.store(!core.fire_log || core.fire_log->enabled());
    if (core.studio_host) {
        attach_host(engine.state(), core.studio_host);
    }
    // Its save-replay steps save from this core's replay buffer, its stills are frozen on the
    // renderer drawing its program.
    attach_replay_saver(engine.state(), core_replay_saver(core.outputs));
    attach_freezer(engine.state(), core_still_freezer(core.outputs));
    all.running.emplace(&core, RunningEngine{std::move(engine), std::move(detector_states)});
    return true;
}

void stop_core_automation(const TandraCore* core) {
    std::optional<RunningEngine> stopping;
    {
        Engines& all = engines();
        std::lock_guard guard(all.lock);
        auto found = all.running.find(core);
        if (found == all.running.end()) {
            return;
        }
        stopping.emplace(std::move(found->second));
        all.running.erase(found);
    }
    stopping.reset();  // joins the engine's threads outside the lock
}

std::shared_ptr<EngineState> core_automation(const TandraCore* core) {
    Engines& all = engines();
    std::lock_guard guard(all.lock);
    auto found = all.running.find(core);
    return found == all.running.end() ? nullptr : found->second.engine.share();
}

std::vector<DetectorStatus> core_detector_statuses(const TandraCore* core) {
    std::shared_ptr<DetectorStatusBoard> board;
    {
        Engines& all = engines();
        std::lock_guard guard(all.lock);
        auto found = all.running.find(core);
        if (found == all.running.end()) {
            return {};
        }
        board = found->second.detector_states;
    }
    return board->statuses();
}

}  // namespace tandra

namespace tandra {

void set_core_fire_log(TandraCore& core, bool on) {
    if (core.fire_log) {
        core.fire_log->set_enabled(on);
    }
    if (std::shared_ptr<EngineState> engine = core_automation(&core)) {
        engine->fire_log.store(on);
    }
}

}  // namespace tandra
