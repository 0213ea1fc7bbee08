#pragma once
// The studio as the engine's steps and media triggers reach it: whether each output is on,
// stopping them (and starting the virtual camera, the one output whose settings the core
// holds), restarting a media source, the media players' playback on the program clock, and
// whether a program transition runs, and the plug-in sources' schemas and actions through the
// plug-in manager. Holds the core's outputs weakly: once they are gone it cannot tell, and says so.

#include <functional>
#include <memory>

#include "automation/engine/engine_state.h"
#include "automation/triggers/media_triggers.h"

namespace tandra {

struct ModelState;
namespace live {
struct CoreOutputs;
}

class StudioHost final : public EngineHost, public MediaStatusHost {
  public:
    using Snapshot = std::function<std::shared_ptr<const ModelState>()>;
    // An operation {"op", ...} handed to the plug-in manager, and its answer ({"error": text}
    // when it fails); none: no plug-in manager is reachable.
    using PluginRequest = std::function<json::Value(const json::Value& request)>;
    StudioHost(std::weak_ptr<live::CoreOutputs> outputs, Snapshot snapshot,
               PluginRequest plugins = {})
        : outputs_(std::move(outputs)), snapshot_(std::move(snapshot)),
          plugins_(std::move(plugins)) {}

    std::optional<bool> output_on(OutputKind kind) override;
    std::expected<void, std::string> set_output(OutputKind kind, bool on) override;
    std::expected<void, std::string> restart_media(const Uuid& source) override;
    std::optional<MediaSample> media_status(const Uuid& source) override;
    std::optional<bool> transition_running() override;
    // The "schema" of the manager's answer for that source type; none while the plug-in starts,
    // is not running or gives no schema.
    std::optional<json::Value> plugin_schema(std::string_view type_id) override;
    // The manager's "press" of the action; its refusal ("no plugin host is running", "that
    // source's plugin isn't running", ...) is the error.
    std::expected<void, std::string> trigger_plugin_action(const Uuid& source,
                                                           const std::string& key) override;

    // How a restart reaches the players of the renderer drawing the collection: false when the
    // command was not taken. Replaces the one before; none: no renderer draws it.
    using MediaRestart = std::function<bool(const Uuid& source)>;
    void restart_media_with(MediaRestart restart);

  private:
    std::weak_ptr<live::CoreOutputs> outputs_;
    Snapshot snapshot_;
    const PluginRequest plugins_;
    NamedLock<MediaRestart> restart_{"host"};
};

// A media source's playback as the automations read it, from its status record (at `now_ms`) and
// the times it came round; none for a record that does not read.
std::optional<MediaSample> media_sample_of(const json::Value& status, std::optional<uint64_t> pass,
                                           int64_t now_ms);

}  // namespace tandra
