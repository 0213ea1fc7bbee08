#pragma once
// The shared state of one Meld session import, lent to each of its steps, and the steps
// themselves: the sources, the layers and groups, their effects, their placing and the sound.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/uuid.h"
#include "import-meld/layer_geometry.h"
#include "import-meld/meld_audio.h"
#include "import-meld/meld_report.h"
#include "import-meld/session_import.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/property_bag.h"

namespace tandra::meld {

// The node made for a Meld layer: its source, or a group's nested scene.
struct LayerNode {
    Uuid id;
    bool scene = false;
};

struct PendingSidechain {
    Uuid filter;
    std::string owner;
    std::string track;
};

struct PendingDuplicator {
    std::string layer_name;
    Uuid source;
    std::string target;  // the Meld id it duplicates
};

struct MeldImportContext {
    explicit MeldImportContext(const MeldImportOptions& given) : options(given) {}

    ModelState model;
    EditHistory history;
    MeldImportReport report;
    const MeldImportOptions& options;
    std::unordered_map<std::string, LayerNode> layer_nodes;
    std::unordered_map<std::string, Uuid> audio_sources;
    MeldAudioMatrix track_mix;
    LayerIndex objects_by_id;
    SourceFrameTable frames;
    Uuid canvas;
    double meld_height = 1080;
    double scale = 1;       // main canvas height over the Meld height
    double look_scale = 1;  // the canvas reference height over the Meld height
    std::set<std::string> group_ids;
    std::vector<PendingSidechain> sidechains;
    std::vector<PendingDuplicator> duplicators;

    // Applies one import edit; the refusal's text, or none when it was committed.
    std::optional<std::string> apply(std::string_view label, Command command);
    // The object's "id" when it is a UUID no node uses yet, else a new id.
    Uuid node_id_for(const json::Value& object) const;
    // The wanted name trimmed when free, else the first free "wanted (2)", "wanted (3)"...
    std::string free_name(std::string_view wanted);
    std::unordered_map<std::string, uint64_t> next_numbers;  // by trimmed name
    // A free name for a scene or source; a change is listed among the renamed.
    std::string unique_import_name(std::string_view kind, const std::string& name);
    // The path of a file the session names; a file that isn't here is listed as missing.
    std::string resolve_media_path(const std::string& layer_name, std::string_view address);
};

struct ConvertedSource {
    std::string type_id;
    PropertyMap settings;
};
ConvertedSource convert_meld_source(MeldImportContext& context, const json::Value& object,
                                    const std::string& kind, const std::string& layer_name);
// The placeholder of a Meld kind we have no source for, carrying its settings.
ConvertedSource meld_placeholder_source(MeldImportContext& context, const json::Value& object,
                                        const std::string& kind, const std::string& layer_name);

void convert_meld_layers(MeldImportContext& context, const json::Value* items,
                         const std::string& scene_meld_id);

void import_meld_effects(MeldImportContext& context, const Uuid& node, const json::Value& object,
                         const std::string& owner);

void place_meld_layers(MeldImportContext& context, const Uuid& scene, const json::Value* items,
                       double origin_x, double origin_y,
                       const std::unordered_map<std::string, Uuid>& scene_ids,
                       std::vector<Uuid>& path);

struct ImportedScene {
    Uuid id;
    const json::Value* object;
};
void import_meld_audio_tracks(MeldImportContext& context, const json::Value& session,
                              const std::vector<ImportedScene>& scenes);
void import_meld_audio_effects(MeldImportContext& context, const Uuid& source,
                               const json::Value& track, const std::string& owner);
void link_meld_sidechains(MeldImportContext& context);

}  // namespace tandra::meld
