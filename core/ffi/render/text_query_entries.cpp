// The text section's and the preview's questions through the C interface: the font families on
// offer, the display fonts' files, how a boxed text source will be laid out, the size of a text
// source's picture, and what a text with tokens reads now. Each is a pure question; none changes
// the project.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/unicode.h"
#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/sources/source.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/lettering/text_engine/font_family_names.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_fitting.h"
#include "render/lettering/text_engine/text_limits.h"

namespace tandra {
namespace {

constexpr std::string_view not_a_source = "not a source";

// The process's one text engine for questions asked outside a frame, made on first use. Its
// lock ("text engine") is held for each use: shaping, caching and loading fonts all change it.
struct QueryTextEngine {
    std::mutex lock;
    render::TextEngine engine = render::new_text_engine();
};

QueryTextEngine& query_text_engine() {
    static QueryTextEngine shared;
    return shared;
}

// Every family the engine draws, "Inter" first and the display fonts among them; made once per
// process.
const std::string& font_families_answer() {
    static const std::string answer = [] {
        std::vector<std::string> names;
        {
            QueryTextEngine& text = query_text_engine();
            const std::lock_guard held(text.lock);
            names = render::drawable_font_families(text.engine);
        }
        std::string out = "[";
        for (const std::string& name : names) {
            if (!is_valid_utf8(name)) {
                return std::string(R"(["Inter"])");  // a name no JSON text can hold
            }
            if (out.size() > 1) {
                out += ',';
            }
            json::append_string(out, name);
        }
        return out + "]";
    }();
    return answer;
}

// Sizes are fractions of the scale; below 1 (or not a number) the text is laid out at 1.
double layout_scale(double scale) {
    return std::isfinite(scale) && scale >= 1 ? scale : 1.0;
}

std::string text_fit_answer(const Source& source, double scale) {
    const render::TextSpec spec =
        render::text_style_for_source(source, layout_scale(scale), render::text_vars_now_ms());
    render::TextFit fit;
    {
        QueryTextEngine& text = query_text_engine();
        const std::lock_guard held(text.lock);
        fit = render::fit_text(text.engine, spec);
    }
    // Written field by field: the size is the engine's 32-bit value, printed at its own width.
    std::string out = R"({"box":)";
    if (spec.text_box) {
        out += '[';
        json::append_u64(out, spec.text_box->width);
        out += ',';
        json::append_u64(out, spec.text_box->height);
        out += ']';
    } else {
        out += "null";
    }
    out += R"(,"lines":)";
    json::append_u64(out, fit.lines);
    out += R"(,"size":)";
    if (std::isfinite(fit.size_px)) {
        json::append_f32(out, fit.size_px);
    } else {
        out += "null";
    }
    out += R"(,"text":)";
    json::append_string(out, fit.text);
    return out + "}";
}

// The size the renderer's picture of the source has at `scale`: measured by the engine that draws
// it, in the face it is drawn in.
std::string text_size_answer(const Source& source, double scale) {
    const render::TextSpec spec =
        render::text_style_for_source(source, layout_scale(scale), render::text_vars_now_ms());
    render::TextMeasure measure;
    {
        QueryTextEngine& text = query_text_engine();
        const std::lock_guard held(text.lock);
        measure = render::measure_text(text.engine, spec);
    }
    std::string out = R"({"size":[)";
    json::append_u64(out, measure.width);
    out += ',';
    json::append_u64(out, measure.height);
    return out + "]}";
}

std::optional<Source> source_argument(const char* source_json) {
    if (source_json == nullptr || !is_valid_utf8(source_json)) {
        return std::nullopt;
    }
    auto source = json::read_text<Source>(source_json);
    if (!source) {
        return std::nullopt;
    }
    return std::move(*source);
}

}  // namespace
}  // namespace tandra

extern "C" {

TANDRA_API char* core_text_font_families(void) {
    return tandra::guarded_entry("core_text_font_families", [] {
        return tandra::reply_to_c_string(tandra::font_families_answer());
    });
}

TANDRA_API char* core_text_fit(const char* source_json, double scale) {
    return tandra::guarded_entry("core_text_fit", [&]() -> char* {
        const std::optional<tandra::Source> source = tandra::source_argument(source_json);
        if (!source) {
            return tandra::error_reply(tandra::not_a_source);
        }
        return tandra::reply_to_c_string(tandra::text_fit_answer(*source, scale));
    });
}

TANDRA_API char* core_text_size(const char* source_json, double scale) {
    return tandra::guarded_entry("core_text_size", [&]() -> char* {
        const std::optional<tandra::Source> source = tandra::source_argument(source_json);
        if (!source) {
            return tandra::error_reply(tandra::not_a_source);
        }
        return tandra::reply_to_c_string(tandra::text_size_answer(*source, scale));
    });
}

TANDRA_API char* core_text_display_fonts(void) {
    return tandra::guarded_entry("core_text_display_fonts", [] {
        tandra::json::Array names;
        for (const std::string_view family :
             tandra::render::display_fonts_present(tandra::render::installed_display_font_dir())) {
            names.emplace_back(family);
        }
        return tandra::value_to_c_string(names);
    });
}

TANDRA_API uint64_t core_text_display_font(const char* family, uint8_t* out, uint64_t out_len) {
    return tandra::guarded_entry("core_text_display_font", [&]() -> uint64_t {
        if (family == nullptr) {
            return 0;
        }
        const auto bytes =
            tandra::render::read_display_font(tandra::render::installed_display_font_dir(), family);
        if (!bytes) {
            return 0;
        }
        if (out != nullptr && out_len >= bytes->size()) {
            std::memcpy(out, bytes->data(), bytes->size());
        }
        return bytes->size();
    });
}

TANDRA_API char* core_text_expand(const char* text) {
    return tandra::guarded_entry("core_text_expand", [&] {
        return tandra::reply_to_c_string(
            tandra::render::expand_text_tokens_now(tandra::c_text_argument(text)));
    });
}

}  // extern "C"
