#include "model/devices/capture_overlaps.h"

#include "model/devices/capture_sources.h"

namespace tandra {

std::string_view capture_kind_word(const CaptureIdentity& identity) {
    struct Words {
        std::string_view operator()(const capture_identities::Display&) const { return "display"; }
        std::string_view operator()(const capture_identities::Window&) const { return "window"; }
        std::string_view operator()(const capture_identities::AnyFullscreen&) const {
            return "game";
        }
        std::string_view operator()(const capture_identities::Camera&) const { return "device"; }
        std::string_view operator()(const capture_identities::AudioInput&) const {
            return "microphone";
        }
    };
    return std::visit(Words{}, identity);
}

std::vector<Uuid> sources_capturing(const ModelState& state, std::string_view type_id,
                                    const PropertyBag& settings) {
    const std::optional<CaptureIdentity> target = capture_identity(type_id, settings);
    std::vector<Uuid> ids;
    if (!target) {
        return ids;
    }
    for (const CaptureSource& source : capture_sources(state)) {
        if (source.identity == *target) {
            ids.push_back(source.id);
        }
    }
    return ids;
}

std::vector<CaptureOverlap> capture_overlaps(const ModelState& state) {
    const std::vector<CaptureSource> sources = capture_sources(state);
    std::vector<CaptureOverlap> rows;
    rows.reserve(sources.size());
    for (const CaptureSource& source : sources) {
        CaptureOverlap row{source.id, capture_kind_word(source.identity), {}, {}};
        const std::string_view type_id = (*state.sources.find(source.id))->type_id;
        for (const CaptureSource& other : sources) {
            if (other.identity != source.identity) {
                continue;
            }
            row.same.push_back(other.id);
            if ((*state.sources.find(other.id))->type_id == type_id) {
                row.same_type.push_back(other.id);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tandra
