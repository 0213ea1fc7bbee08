#pragma once
// The records of the neon sign look: the palettes kept with the collection, and the runs
// (ignite, power down) and light-up bursts a sign stores in its source's "neon_runs" and
// "neon_bursts" properties as JSON arrays. The time stamps are milliseconds of the clock the
// sign's features use; they are read exactly, since every frame is timed from them.

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "model/records/values/finite_number.h"
#include "model/records/values/persisted_enums.h"

namespace tandra {

// Red, green and blue from 0 to 1 (kept as given, not clamped).
using ColorTriple = std::array<float, 3>;
using ColorTripleCodec = FiniteArrayCodec<float, 3>;

// "#" and two lower-case hexadecimal digits per channel. Each channel is clamped to 0..1 (NaN
// counts as 0), times 255, rounded half away from zero: a colour read from such a text is
// written back unchanged, any other is quantised to the nearest 1/255 step.
std::string color_to_hex(const ColorTriple& color);

// White space trimmed, any number of leading "#" skipped, then exactly six hexadecimal digits
// in either case; each pair divided by 255. Anything else gives none.
std::optional<ColorTriple> parse_hex_color(std::string_view text);

// A palette's colours: an array of colour texts, all read as texts before any is converted; the
// first that is no colour fails the read with that text, untrimmed.
struct PaletteColorsCodec {
    template <typename In>
    static json::Read<void> read(In& in, std::vector<ColorTriple>& out) {
        std::vector<std::string> texts;
        TRY(json::Codec<std::vector<std::string>>::read(in, texts));
        out.clear();
        out.reserve(texts.size());
        for (const std::string& text : texts) {
            std::optional<ColorTriple> color = parse_hex_color(text);
            if (!color) {
                return std::unexpected(in.fail(json::ReadError{text + " isn't a color (#rrggbb)"}));
            }
            out.push_back(*color);
        }
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const std::vector<ColorTriple>& v);
    static Result<json::Value> write_document(json::DocWriter& w,
                                              const std::vector<ColorTriple>& v);
};

// The limits on palettes (count, names, 1 to 12 colours) are checked where palettes are set and
// when a collection opens, not here: an empty list of colours reads.
struct NeonPalette {
    Uuid id;
    std::string name;  // as the user typed it
    std::vector<ColorTriple> colors;

    friend bool operator==(const NeonPalette&, const NeonPalette&) = default;
};

template <std::same_as<NeonPalette> Self>
constexpr auto describe(json::As<Self>) {
    using P = Self;
    return json::record(
        "NeonPalette", json::required("id", &P::id), json::required("name", &P::name),
        json::required("colors", &P::colors).template with_codec<PaletteColorsCodec>());
}

// One ignite or power down of a sign, letter by letter.
struct Run {
    NeonOp op = NeonOp::ignite;
    int64_t at_ms = 0;      // when the run starts
    uint32_t ms = 0;        // how long it takes
    bool from_lit = false;  // the run begins with the sign lit

    friend bool operator==(const Run&, const Run&) = default;
};

template <std::same_as<Run> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Run", json::required("op", &Self::op),
                        json::required("at_ms", &Self::at_ms), json::required("ms", &Self::ms),
                        json::defaulted("from_lit", &Self::from_lit).omit_when(json::when_false));
}

// Some of a sign's parts light up and settle back.
struct Burst {
    int64_t at_ms = 0;
    uint32_t ms = 0;                   // up and back
    uint32_t parts = 0;                // how many parts light up
    std::optional<ColorTriple> color;  // none: the sign's own light-up colours

    friend bool operator==(const Burst&, const Burst&) = default;
};

template <std::same_as<Burst> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Burst", json::required("at_ms", &Self::at_ms), json::required("ms", &Self::ms),
        json::required("parts", &Self::parts),
        json::optional_defaulted("color", &Self::color)
            .template with_codec<json::OptionalCodec<ColorTriple, ColorTripleCodec>>()
            .omit_when(json::when_none));
}

}  // namespace tandra
