#pragma once
// The questions the engine's threads and the frame clock ask of a collection snapshot, and the
// picture tracks the frame clock keeps for the stopped-source triggers.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "base/uuid.h"
#include "model/scans/main_program_scene.h"
#include "model/state/model_state.h"

namespace tandra {

struct EngineState;

// The sources enabled source_stopped rules watch, of the kinds whose pictures arrive live.
std::set<Uuid> stopped_trigger_sources(const ModelState& state);
// Every source an enabled detector watches.
std::set<Uuid> detector_sources(const ModelState& state);
// A layer named for messages: "Logo in Intro"; "a layer" when it is gone or nameless.
std::string describe_layer(const ModelState& state, const Uuid& item);
// "front.app", "front.window", "front.program" and the same under "trigger.".
std::map<std::string, std::string> front_window_variables(std::string_view program_path,
                                                         std::string_view window_title);

// When pictures of a source last arrived and last changed (engine clock); a gap of more than
// 500 ms starts a new stretch.
struct PictureTrack {
    std::optional<uint64_t> last_at;
    std::optional<uint64_t> since;
    std::optional<uint64_t> changed_at;
    std::optional<uint64_t> changed_since;
    std::optional<uint64_t> fingerprint;
    friend bool operator==(const PictureTrack&, const PictureTrack&) = default;
};

void note_picture(EngineState& engine, const Uuid& source, std::optional<uint64_t> fingerprint);
std::optional<PictureTrack> picture_track(EngineState& engine, const Uuid& source);

}  // namespace tandra
