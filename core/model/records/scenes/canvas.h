#pragma once
// A canvas: one output picture of the studio (the main, landscape canvas, the vertical canvas or
// a further one) with its size, frame rate, state and the scene its program shows; and the repair
// of a frame rate that a collection file stored without a denominator.

#include <concepts>
#include <cstdint>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "base/uuid.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/values/name.h"
#include "model/records/values/name_json.h"
#include "model/records/values/outer_named.h"

namespace tandra {

// ---- Which canvas this is: "main", "vertical" or {"custom": n} ----

namespace canvas_roles {
struct Main {
    friend bool operator==(const Main&, const Main&) = default;
};
struct Vertical {
    friend bool operator==(const Vertical&, const Vertical&) = default;
};
struct Custom {
    uint8_t number = 0;
    friend bool operator==(const Custom&, const Custom&) = default;
};
template <std::same_as<Custom> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::number);
}
}  // namespace canvas_roles

using CanvasRole = std::variant<canvas_roles::Main, canvas_roles::Vertical, canvas_roles::Custom>;
template <>
struct OuterNames<CanvasRole> {
    static constexpr auto names = outer_name_table("main", "vertical", "custom");
};

// Whether the canvas is switched on; a hidden canvas keeps its settings and layouts.
enum class CanvasPresence : uint8_t { active, hidden };
template <std::same_as<CanvasPresence> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("CanvasPresence", "active", "hidden");
}

// ---- Size and frame rate ----

// Written [width, height], in pixels.
struct Resolution {
    uint32_t width = 1920;
    uint32_t height = 1080;
    friend bool operator==(const Resolution&, const Resolution&) = default;
};

// Frames a second as num / den. Reading takes any pair, a zero denominator included; see
// repair_frame_rates for where such a rate is mended.
struct Rational {
    uint32_t num = 0;
    uint32_t den = 1;
    friend bool operator==(const Rational&, const Rational&) = default;
};
template <std::same_as<Rational> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Rational", json::required("num", &Self::num),
                        json::required("den", &Self::den));
}

// The rate a new collection's canvas gets, and the rate a broken main canvas rate is mended to.
inline constexpr Rational default_canvas_fps{60, 1};

// ---- Which scene the canvas's program shows ----

namespace program_bindings {
// What the main canvas has on program.
struct FollowMain {
    friend bool operator==(const FollowMain&, const FollowMain&) = default;
};
// Always this scene, whatever the main canvas switches to.
struct Pinned {
    Uuid scene;
    friend bool operator==(const Pinned&, const Pinned&) = default;
};
template <std::same_as<Pinned> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("scene", &Self::scene));
}
}  // namespace program_bindings

using ProgramBinding = std::variant<program_bindings::FollowMain, program_bindings::Pinned>;

// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
namespace program_bindings {
template <std::same_as<ProgramBinding> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "ProgramBinding", "kind", json::unit_variant<FollowMain>("follow_main", "FollowMain"),
        json::struct_variant<Pinned>("pinned", "Pinned"));
}
}  // namespace program_bindings

// ---- The canvas ----

struct Canvas {
    Uuid id;
    Name name;
    CanvasRole role;
    Resolution resolution;
    Rational fps = default_canvas_fps;
    uint32_t reference_height_px = 1080;  // the height sizes on this canvas are measured against
    CanvasPresence presence = CanvasPresence::active;
    ProgramBinding program;

    friend bool operator==(const Canvas&, const Canvas&) = default;
};

template <std::same_as<Canvas> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::record(
        "Canvas", json::required("id", &C::id), json::required("name", &C::name),
        json::required("role", &C::role), json::required("resolution", &C::resolution),
        json::required("fps", &C::fps),
        json::required("reference_height_px", &C::reference_height_px),
        json::required("presence", &C::presence),
        json::defaulted("program", &C::program).omit_when([](const ProgramBinding& p) {
            return p.index() == 0;
        }));
}

// ---- Mending what a file may hold ----

// A frame rate with a zero denominator, and what it became.
struct FrameRateRepair {
    Uuid canvas;
    Name name;
    Rational stored;
    Rational repaired;
    friend bool operator==(const FrameRateRepair&, const FrameRateRepair&) = default;
};

// The canvas reader keeps whatever rate the file holds, so the collection builder calls this on
// the canvases it read before they join the model: no rate with a zero denominator may reach the
// renderer's division. The main canvas gets default_canvas_fps; every other canvas gets the main
// canvas's (mended) rate, so it stays the main rate or a whole fraction of it (the default rate
// when the list has no main canvas). Returns one repair per canvas changed, in list order.
std::vector<FrameRateRepair> repair_frame_rates(std::vector<Canvas>& canvases);

}  // namespace tandra

namespace tandra::json {

template <>
struct Codec<CanvasRole> : OuterNamedCodec<CanvasRole> {};

// A pair of unsigned 32-bit integers, "a tuple of size 2".
template <>
struct Codec<Resolution> {
    static constexpr std::string_view expected = "a tuple of size 2";

    template <typename In>
    static Read<void> read(In& in, Resolution& out) {
        if (in.shape() != Shape::array) {
            return std::unexpected(in.wrong_kind(expected));
        }
        auto elements = TRY(in.begin_array());
        uint32_t* parts[] = {&out.width, &out.height};
        for (size_t i = 0; i < 2; ++i) {
            if (!TRY(elements.next())) {
                return std::unexpected(in.fail(short_array_error(i, expected)));
            }
            auto element = elements.element();
            TRY(Codec<uint32_t>::read(element, *parts[i]));
        }
        if (TRY(elements.next())) {
            return std::unexpected(in.fail(elements.too_long(2)));
        }
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const Resolution& v) {
        w.out() += '[';
        append_u64(w.out(), v.width);
        w.out() += ',';
        append_u64(w.out(), v.height);
        w.out() += ']';
        return {};
    }
    static Result<Value> write_document(DocWriter&, const Resolution& v) {
        return Value(Array{Value(v.width), Value(v.height)});
    }
};

}  // namespace tandra::json
