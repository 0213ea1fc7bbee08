#include "model/source_link.h"

#include "model/property_bag.h"

namespace tandra {

namespace {

constexpr int max_source_links = 7;

const Source* find_source(const ModelState& state, const Uuid& id) {
    const Shared<Source>* found = state.sources.find(id);
    return found == nullptr ? nullptr : found->get();
}

}  // namespace

bool is_forwarding_source_type(std::string_view type_id) {
    return type_id == "tandra.mirror" || type_id == "tandra.dynamic" ||
           type_id == "tandra.switcher";
}

std::optional<Uuid> source_link_target(const ModelState& state, const Uuid& source_id) {
    const Source* source = find_source(state, source_id);
    if (source == nullptr || !is_forwarding_source_type(source->type_id)) {
        return std::nullopt;
    }
    for (int link = 0; link < max_source_links; ++link) {
        const PropertyNodeRef* ref = property_if<ValueKind::node_ref>(source->props, "source");
        if (ref == nullptr || !ref->node) {
            return std::nullopt;
        }
        const Source* next = find_source(state, *ref->node);
        if (next == nullptr) {
            return std::nullopt;
        }
        if (!is_forwarding_source_type(next->type_id)) {
            return next->id;
        }
        source = next;
    }
    return std::nullopt;
}

}  // namespace tandra
