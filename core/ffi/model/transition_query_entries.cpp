// Questions about transitions and single sources that need no collection: the catalogue of pack
// shaders, the starting settings of a transition type, where a new source's sound belongs, and
// whether a source's error text invites the user to reconnect it.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/write.h"
#include "model/audio/audio_placement_guess.h"
#include "model/effects/pack_transition.h"
#include "model/effects/pack_transition_choice.h"
#include "model/effects/transition_names.h"
#include "model/records/transitions/transition.h"

namespace tandra {
namespace {

inline constexpr std::string_view reconnect_invitation = "Reconnect to use it";
inline constexpr std::string_view no_such_type = "no such type (a stinger needs its video)";
// The longest transition the front end can ask a starting record for.
inline constexpr uint32_t longest_described_ms = 20000;

void append_member(std::string& out, std::string_view name, std::string_view text) {
    json::append_string(out, name);
    out += ':';
    json::append_string(out, text);
}

// {"id","word","name","author","license","original","layers"}, in this order.
void append_catalog_entry(std::string& out, const PackTransition& row) {
    out += '{';
    append_member(out, "id", row.id);
    out += ',';
    append_member(out, "word", "pack:" + std::string(row.id));
    out += ',';
    append_member(out, "name", row.name);
    out += ',';
    append_member(out, "author", row.author);
    out += ',';
    append_member(out, "license", row.license);
    out += ',';
    append_member(out, "original", row.gl_name);
    out += R"(,"layers":)";
    out += pack_transition_fits_layer(row.id) ? "true" : "false";
    out += '}';
}

// The kinds a type word alone can make: the built-in words and the catalogued packs. Effects
// are chosen by their own records, and a stinger or a shader needs its file.
std::optional<TransitionKind> described_kind(std::string_view word) {
    std::optional<TransitionKind> kind = default_transition_kind(word, pack_transition_rules());
    if (!kind || std::holds_alternative<EffectSettings>(*kind)) {
        return std::nullopt;
    }
    return kind;
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

int32_t core_error_asks_reconnect(const char* text) {
    return guarded_entry("core_error_asks_reconnect", [&]() -> int32_t {
        if (text == nullptr || !is_valid_utf8(text)) {
            return 0;
        }
        return trim_white_space(text).ends_with(reconnect_invitation) ? 1 : 0;
    });
}

char* core_audio_placement_suggest(const char* type_id, const char* name) {
    return guarded_entry("core_audio_placement_suggest", [&]() -> char* {
        if (type_id == nullptr || name == nullptr || !is_valid_utf8(type_id) ||
            !is_valid_utf8(name)) {
            return error_reply("bad arguments");
        }
        Result<std::string> text = json::to_compact(guess_audio_placement(type_id, name));
        if (!text) {
            return error_reply(text.error().message);
        }
        return reply_to_c_string(*text);
    });
}

char* core_transition_shader_catalog(void) {
    return guarded_entry("core_transition_shader_catalog", []() -> char* {
        std::string out = "[";
        for (const PackTransition& row : PACK_TRANSITIONS) {
            if (out.size() > 1) {
                out += ',';
            }
            append_catalog_entry(out, row);
        }
        out += ']';
        return reply_to_c_string(out);
    });
}

char* core_transition_describe(const char* type_word, uint32_t duration_ms) {
    return guarded_entry("core_transition_describe", [&]() -> char* {
        if (type_word == nullptr || !is_valid_utf8(type_word)) {
            return error_reply(no_such_type);
        }
        std::optional<TransitionKind> kind = described_kind(type_word);
        if (!kind) {
            return error_reply(no_such_type);
        }
        Transition transition;
        transition.kind = std::move(*kind);
        transition.duration_ms = std::min(duration_ms, longest_described_ms);
        Result<std::string> text = json::to_compact(transition);
        return reply_to_c_string(text ? *text : std::string());
    });
}

}  // extern "C"
