#include "render/generated/chat_overlay/services/keep_ready.h"

#include <limits>

#include "base/unicode.h"
#include "model/usage/unused_sources.h"
#include "render/generated/chat_overlay/services/saturating_u64.h"

namespace tandra::chat_overlay {

namespace {

uint64_t sat_mul(uint64_t a, uint64_t b) {
    return saturating_mul_u64(a, b);
}
uint64_t sat_add(uint64_t a, uint64_t b) {
    return saturating_add_u64(a, b);
}

uint64_t area_times(uint64_t k, PictureSize s) {
    return sat_mul(sat_mul(k, s.width), s.height);
}

// A float above 0, truncated and held at the largest 32-bit value, or an integer from 1 up.
std::optional<uint32_t> browser_side(const PropertyBag& bag, std::string_view key) {
    const Value* v = find_property(bag, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const double* f = value_if<ValueKind::float_>(*v)) {
        if (!(*f > 0)) {
            return std::nullopt;
        }
        return *f >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                  : static_cast<uint32_t>(*f);
    }
    if (const int64_t* i = value_if<ValueKind::int_>(*v)) {
        if (*i >= 1 && *i <= 4294967295LL) {
            return static_cast<uint32_t>(*i);
        }
    }
    return std::nullopt;
}

std::optional<PictureSize> resolution_setting(const PropertyBag& bag, std::string_view key) {
    const Value* v = find_property(bag, key);
    if (v == nullptr) {
        return std::nullopt;
    }
    if (const PropertyText* t = value_if<ValueKind::text>(*v)) {
        return parse_resolution_text(t->text);
    }
    if (const PropertyEnum* e = value_if<ValueKind::enum_>(*v)) {
        return parse_resolution_text(e->text);
    }
    return std::nullopt;
}

bool flag_true(const PropertyBag& bag, std::string_view key) {
    const bool* b = property_if<ValueKind::bool_>(bag, key);
    return b != nullptr && *b;
}

std::optional<uint32_t> decimal(std::string_view text) {
    text = trim_white_space(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > std::numeric_limits<uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<uint32_t>(v);
}

}  // namespace

std::optional<PictureSize> parse_resolution_text(std::string_view text) {
    size_t cut = std::string_view::npos;
    size_t width = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'x' || text[i] == 'X') {
            cut = i;
            break;
        }
        if (text.substr(i).starts_with("\xC3\x97")) {  // U+00D7
            cut = i;
            width = 2;
            break;
        }
    }
    if (cut == std::string_view::npos) {
        return std::nullopt;
    }
    std::optional<uint32_t> w = decimal(text.substr(0, cut));
    std::optional<uint32_t> h = decimal(text.substr(cut + width));
    if (!w || !h || *w == 0 || *h == 0) {
        return std::nullopt;
    }
    return PictureSize{*w, *h};
}

KeepReadyEstimate estimate_keep_ready_memory(const ModelState& state,
                                             const std::map<Uuid, PictureSize>& measured,
                                             const std::set<Uuid>& loaded) {
    KeepReadyEstimate out;
    std::set<Uuid> used = used_source_ids(state);
    if (used.empty()) {
        return out;
    }
    for (const auto& [id, shared] : state.sources) {
        const Source& source = *shared;
        const std::string& type = source.type_id;
        bool media = type == "tandra.media";
        bool camera = type == "tandra.camera";
        bool browser = type == "tandra.browser";
        bool capture = type == "tandra.game_capture" || type == "tandra.window_capture" ||
                       type == "tandra.display_capture";
        if (!(media || camera || browser || capture) || !used.contains(id)) {
            continue;
        }
        PictureSize size{1920, 1080};
        bool was_measured = false;
        if (auto m = measured.find(id); m != measured.end()) {
            size = m->second;
            was_measured = true;
        } else if (browser) {
            std::optional<uint32_t> w = browser_side(source.props, "width");
            std::optional<uint32_t> h = browser_side(source.props, "height");
            if (w && h) {
                size = {*w, *h};
            }
        } else if (camera) {
            if (auto r = resolution_setting(source.props, "capture_resolution")) {
                size = *r;
            } else if (auto l = resolution_setting(source.props, "layout_size")) {
                size = *l;
            }
        }
        uint64_t bytes = 0;
        bool extra = false;
        if (media) {
            bytes = sat_add(area_times(16, size), 33554432);
            extra = loaded.empty() || !loaded.contains(id) ||
                    flag_true(source.props, "unload_when_hidden");
        } else if (camera) {
            bytes = area_times(10, size);
            extra = flag_true(source.props, "deactivate_when_hidden");
        } else if (browser) {
            bytes = sat_add(area_times(12, size), 125829120);
        } else {
            bytes = area_times(12, size);
        }
        out.bytes = sat_add(out.bytes, bytes);
        out.sources += 1;
        out.measured += was_measured ? 1 : 0;
        if (extra) {
            out.extra_bytes = sat_add(out.extra_bytes, bytes);
        }
    }
    return out;
}

}  // namespace tandra::chat_overlay
