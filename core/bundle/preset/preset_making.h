#pragma once
// Presets made from the open collection: the document of a layer, a scene or an automation, read
// from one snapshot, with every source and scene it shows or refers to (an automation with the
// detector it listens to and the names of what it acts on instead), and that document written as
// a preset package with its media. Making a preset never changes the collection.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "bundle/package/package_error.h"
#include "bundle/records/documents/preset_doc.h"
#include "json/value.h"
#include "model/state/model_state.h"

namespace tandra::bundle {

struct PresetSelection {
    enum class Kind : uint8_t { layer, scene, automation };
    Kind kind = Kind::scene;
    Uuid id;
};

struct PresetExportOptions {
    std::vector<std::string> forbidden{};  // saved keys and passwords no file may hold
    std::optional<std::string> description{};
    std::optional<std::filesystem::path> preview{};  // a PNG stored as "preview.png"
};

struct PresetExport {
    std::filesystem::path path;
    std::string name;
    PresetKind kind = PresetKind::source;
    uint64_t bytes = 0;
    uint64_t media_files = 0;
    uint64_t media_bytes = 0;
    std::vector<LeftOut> left_out;
};

std::expected<PresetDoc, PackageError> make_preset(const ModelState& state,
                                                   const PresetSelection& selection);

// Writes the media, "preset.json", "preview.png" when given, and the manifest; a failure leaves
// nothing at the destination.
std::expected<PresetExport, PackageError> export_preset(const ModelState& state,
                                                        const PresetSelection& selection,
                                                        const std::filesystem::path& destination,
                                                        const PresetExportOptions& options);

// The scene holding the layer and a copy of it: scenes in id order, layouts in canvas order.
struct FoundLayer {
    Uuid scene;
    Item item;
};
std::optional<FoundLayer> find_layer(const ModelState& state, const Uuid& item_id);

// How the node is found by name in another collection: a scene, source, layer, effect or
// framing, in that order; nothing for an id that names none of them.
std::optional<NamedRef> named_ref_for_node(const ModelState& state, const Uuid& id);

// The records of the ids the map holds, in ascending id order; ids it does not hold are skipped.
template <typename T>
std::vector<T> records_for_ids(const std::set<Uuid>& ids, const IdMap<T>& records) {
    std::vector<T> out;
    for (const Uuid& id : ids) {
        if (const Shared<T>* found = records.find(id)) {
            out.push_back(**found);
        }
    }
    return out;
}

// The sources whose owner is `node`, in the order of the collection's sources.
std::vector<Uuid> owned_source_ids(const ModelState& state, const Uuid& node);

// The answer of the package entry.
json::Value preset_export_to_json(const PresetExport& result);

std::string_view preset_kind_text(PresetKind kind);

}  // namespace tandra::bundle
