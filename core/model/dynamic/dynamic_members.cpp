#include "model/dynamic/dynamic_members.h"

#include <algorithm>
#include <optional>

#include "base/unicode.h"
#include "model/dynamic/dynamic_library_json.h"
#include "model/dynamic/dynamic_match.h"
#include "model/state/model_queries.h"
#include "model/state/name_availability.h"
#include "model/records/values/new_id.h"
#include "model/automation/picture_library.h"

namespace tandra {
namespace {

constexpr std::string_view dynamic_type = "tandra.dynamic";

std::vector<Name> names_in_use(const ModelState& state) {
    std::vector<Name> names;
    for (const auto& [id, canvas] : state.canvases) {
        names.push_back(canvas->name);
    }
    for (const auto& [id, source] : state.sources) {
        names.push_back(source->name);
    }
    for (const auto& [id, scene] : state.scenes) {
        names.push_back(scene->name);
    }
    return names;
}

bool is_control(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

std::u32string scalars_of(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

std::string utf8_of(std::u32string_view scalars) {
    std::string out;
    for (const char32_t c : scalars) {
        append_utf8(out, c);
    }
    return out;
}

// `head` + `tail` + `suffix` as one valid name: control characters go, then `tail` and, if
// need be, `head` lose characters from their ends until the whole fits the name length.
std::string fitted_name(std::string_view head, std::string_view tail, std::string_view suffix) {
    std::u32string h = scalars_of(head);
    std::u32string t = scalars_of(tail);
    std::erase_if(h, is_control);
    std::erase_if(t, is_control);
    const std::u32string s = scalars_of(suffix);
    for (;;) {
        std::string text = utf8_of(h) + utf8_of(t) + utf8_of(s);
        const auto parsed = parse_name(text);
        if (parsed || parsed.error() != NameError::TooLong || (h.empty() && t.empty())) {
            return text;
        }
        if (!t.empty()) {
            t.pop_back();
        } else {
            h.pop_back();
        }
    }
}

bool shows_through_link(const Source& source, const Uuid& source_id) {
    if (source.type_id != "tandra.switcher" && source.type_id != dynamic_type &&
        source.type_id != "tandra.mirror") {
        return false;
    }
    const auto* link = property_if<ValueKind::node_ref>(source.props, "source");
    return link != nullptr && link->node == source_id;
}

bool library_names(const Source& source, const Uuid& source_id) {
    const std::optional<dynamic::Library> library = dynamic_source_library(source);
    if (!library) {
        return false;
    }
    return library->fallback == source_id ||
           std::ranges::any_of(library->items, [&](const dynamic::Item& item) {
               return item.source == source_id;
           });
}

// Whether anything but the dynamic source `dynamic_id` uses the source.
bool used_elsewhere(const ModelState& state, const Uuid& source_id, const Uuid& dynamic_id) {
    if (!source_placements(state, source_id).empty()) {
        return true;
    }
    for (const auto& [id, source] : state.sources) {
        if (id != dynamic_id && shows_through_link(*source, source_id)) {
            return true;
        }
    }
    for (const auto& [id, source] : state.sources) {
        if (id != dynamic_id && library_names(*source, source_id)) {
            return true;
        }
    }
    for (const auto& [id, detector] : state.detectors) {
        if (std::ranges::any_of(detector->watch,
                                [&](const Watch& w) { return w.source == source_id; })) {
            return true;
        }
    }
    return false;
}

void put_source(ModelState& state, Source source) {
    const Uuid id = source.id;
    state.sources = std::move(state.sources).set(id, share(std::move(source)));
}

// A new member of `dynamic` copied from `original`, inserted into the state; gives its id.
Uuid copy_into_library(ModelState& state, const Source& dynamic, const Source& original) {
    const Uuid id = new_id();
    std::expected<Name, NameError> name =
        parse_name(library_item_name(state, dynamic.name.text(), original.name.text()));
    if (!name) {
        name = parse_name(fitted_name(std::string(dynamic.name.text()) + ": item ",
                                      uuid_text(id), ""));
    }
    Source copy = original;
    copy.id = id;
    if (name) {
        copy.name = *name;
    }
    copy.owner = dynamic.id;
    for (Filter& filter : copy.filters) {
        filter.id = new_id();
    }
    put_source(state, std::move(copy));
    return id;
}

}  // namespace

std::string library_item_name(const ModelState& state, std::string_view dynamic_name,
                              std::string_view label) {
    const std::string_view trimmed = trim_white_space(label);
    const std::string head = std::string(dynamic_name) + (trimmed.empty() ? ": item" : ": ");
    const std::vector<Name> names = names_in_use(state);
    const std::string base = fitted_name(head, trimmed, "");
    if (name_is_free(parse_name(base), names)) {
        return base;
    }
    for (uint64_t n = 2;; ++n) {
        const std::string candidate = fitted_name(head, trimmed, " " + std::to_string(n));
        const auto parsed = parse_name(candidate);
        // Shortening keeps every candidate valid; a name refused anyway would never come free.
        if (!parsed || name_is_free(parsed, names)) {
            return candidate;
        }
    }
}

std::vector<std::string> adopt_library_items(ModelState& state) {
    std::vector<Uuid> dynamic_ids;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == dynamic_type) {
            dynamic_ids.push_back(id);
        }
    }
    std::vector<std::string> report;
    for (const Uuid& d : dynamic_ids) {
        const Shared<Source> dynamic = *state.sources.find(d);
        const std::optional<dynamic::Library> read = dynamic_source_library(*dynamic);
        if (!read) {
            continue;
        }
        const dynamic::Library& original_library = *read;
        dynamic::Library library = original_library;
        // The shown source: a node reference (holding an id or not), or none at all.
        std::optional<PropertyNodeRef> shown;
        if (const auto* link = property_if<ValueKind::node_ref>(dynamic->props, "source")) {
            shown = *link;
        }
        for (const Uuid& s : library_source_ids(original_library)) {
            const Shared<Source>* found = state.sources.find(s);
            if (found == nullptr) {
                continue;
            }
            const Shared<Source> source = *found;
            if (source->owner == d) {
                continue;
            }
            const bool copy = source->owner.has_value() || s == d || used_elsewhere(state, s, d);
            if (!copy) {
                Source taken = *source;
                taken.owner = d;
                put_source(state, std::move(taken));
                continue;
            }
            const Uuid copy_id = copy_into_library(state, *dynamic, *source);
            for (dynamic::Item& item : library.items) {
                if (item.source == s) {
                    item.source = copy_id;
                }
            }
            if (library.fallback == s) {
                library.fallback = copy_id;
            }
            if (shown && shown->node == s) {
                shown->node = copy_id;
            }
            report.push_back(std::string(dynamic->name.text()) + ": " +
                             std::string(source->name.text()));
        }
        if (library != original_library) {
            Source rewritten = **state.sources.find(d);
            rewritten.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
            rewritten.props.values["source"] =
                Value{PropertyNodeRef{shown ? shown->node : std::nullopt}};
            put_source(state, std::move(rewritten));
        }
    }
    return report;
}

}  // namespace tandra
