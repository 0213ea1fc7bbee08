// The text section's and the preview's questions through the C interface: the font families on
// offer, how a boxed text source will be laid out, and what a text with tokens reads now. Each is
// a pure question; none changes the project.

#include <algorithm>
#include <cmath>
#include <cstdint>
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
#include "json/write.h"
#include "model/records/sources/source.h"
#include "render/lettering/text/vars/text_vars.h"
#include "render/lettering/text_engine/font_family_names.h"
#include "render/lettering/text_engine/serve/text_style.h"
#include "render/lettering/text_engine/text_engine.h"
#include "render/lettering/text_engine/text_fitting.h"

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

TANDRA_API char* core_text_expand(const char* text) {
    return tandra::guarded_entry("core_text_expand", [&] {
        return tandra::reply_to_c_string(
            tandra::render::expand_text_tokens_now(tandra::c_text_argument(text)));
    });
}

}  // extern "C"
