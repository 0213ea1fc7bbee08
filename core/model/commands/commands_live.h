#pragma once
// The live actions fired at a source or filter while the studio runs: switching a switcher,
// replaying or rewinding a develop filter, driving a timer, a clip wall or a neon sign. They
// leave no undo step; a missing `at_ms` means the moment the command is applied.

#include <concepts>
#include <cstdint>
#include <optional>
#include <variant>

#include "base/uuid.h"
#include "json/record.h"
#include "json/record_usize.h"
#include "model/records/sources/clip_wall_op.h"
#include "model/records/sources/neon_records.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/automation/switch_step.h"
#include "model/automation/timer_records.h"

namespace tandra {

// Where a switch goes, as it travels: {"to": "next"}, or {"to": "index", "index": 3} for an exact
// member; also [to, index].
namespace switch_steps {
struct Next {
    friend bool operator==(const Next&, const Next&) = default;
};
struct Previous {
    friend bool operator==(const Previous&, const Previous&) = default;
};
struct Random {
    friend bool operator==(const Random&, const Random&) = default;
};
struct First {
    friend bool operator==(const First&, const First&) = default;
};
struct Last {
    friend bool operator==(const Last&, const Last&) = default;
};
struct Index {
    uint64_t index = 0;
    friend bool operator==(const Index&, const Index&) = default;
};
}  // namespace switch_steps
}  // namespace tandra

namespace tandra::json {
// The member's position is the content itself: "index": 3.
template <>
struct Codec<switch_steps::Index> {
    template <typename In>
    static Read<void> read(In& in, switch_steps::Index& out) {
        return Usize<uint64_t>::read(in, out.index);
    }
    static Result<void> write_compact(CompactWriter& w, const switch_steps::Index& v) {
        return Usize<uint64_t>::write_compact(w, v.index);
    }
    static Result<Value> write_document(DocWriter& w, const switch_steps::Index& v) {
        return Usize<uint64_t>::write_document(w, v.index);
    }
};
}  // namespace tandra::json

namespace tandra {

using SwitchStepChoice =
    std::variant<switch_steps::Next, switch_steps::Previous, switch_steps::Random,
                 switch_steps::First, switch_steps::Last, switch_steps::Index>;

namespace switch_steps {
// Beside the alternatives, where argument-dependent lookup finds it for the std::variant.
template <std::same_as<SwitchStepChoice> Self>
constexpr auto describe(json::As<Self>) {
    return json::adjacently_tagged<Self>(
        "Step", "to", "index", json::unit_variant<Next>("next", "Next"),
        json::unit_variant<Previous>("previous", "Previous"),
        json::unit_variant<Random>("random", "Random"), json::unit_variant<First>("first", "First"),
        json::unit_variant<Last>("last", "Last"), json::newtype_variant<Index>("index", "Index"));
}
}  // namespace switch_steps

// The step in the form the switching code takes.
SwitchStep switch_step_of(const SwitchStepChoice& choice);
SwitchStepChoice switch_step_choice(const SwitchStep& step);

namespace commands {

struct SwitchSource {
    Uuid source;
    SwitchStepChoice step;
    std::optional<int64_t> at_ms;
    friend bool operator==(const SwitchSource&, const SwitchSource&) = default;
};
template <std::same_as<SwitchSource> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("source", &C::source), json::required("step", &C::step),
                        json::optional_defaulted("at_ms", &C::at_ms));
}

// Develops the filter's picture again from `at_ms`.
struct ReplayFilter {
    Uuid filter;
    std::optional<int64_t> at_ms;
    friend bool operator==(const ReplayFilter&, const ReplayFilter&) = default;
};
template <std::same_as<ReplayFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter),
                        json::optional_defaulted("at_ms", &Self::at_ms));
}

// Blanks a develop filter's picture until its next replay.
struct RewindFilter {
    Uuid filter;
    friend bool operator==(const RewindFilter&, const RewindFilter&) = default;
};
template <std::same_as<RewindFilter> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("filter", &Self::filter));
}

// The operation's "op" and "ms" stand in the command object itself.
struct Timer {
    Uuid source;
    std::optional<int64_t> at_ms;
    TimerOp op;
    friend bool operator==(const Timer&, const Timer&) = default;
};
template <std::same_as<Timer> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::spread(&Self::op),
                        json::optional_defaulted("at_ms", &Self::at_ms));
}

// The operation's "op" and its fields stand in the command object itself.
struct ClipWall {
    Uuid source;
    std::optional<int64_t> at_ms;
    ClipWallOp op;
    friend bool operator==(const ClipWall&, const ClipWall&) = default;
};
template <std::same_as<ClipWall> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::spread(&Self::op),
                        json::optional_defaulted("at_ms", &Self::at_ms));
}

struct NeonSign {
    Uuid source;
    NeonOp op = NeonOp::ignite;
    std::optional<int64_t> at_ms;
    friend bool operator==(const NeonSign&, const NeonSign&) = default;
};
template <std::same_as<NeonSign> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("source", &Self::source), json::required("op", &Self::op),
                        json::optional_defaulted("at_ms", &Self::at_ms));
}

// Lights `parts` parts up and back over `ms`; no colour: the sign's own light-up colours.
struct NeonBurst {
    Uuid source;
    uint32_t parts = 0;
    std::optional<ColorTriple> color;
    uint32_t ms = 0;
    std::optional<int64_t> at_ms;
    friend bool operator==(const NeonBurst&, const NeonBurst&) = default;
};
template <std::same_as<NeonBurst> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(
        json::required("source", &C::source), json::required("parts", &C::parts),
        json::optional_defaulted("color", &C::color)
            .template with_codec<json::OptionalCodec<ColorTriple, ColorTripleCodec>>(),
        json::required("ms", &C::ms),
        json::optional_defaulted("at_ms", &C::at_ms));
}

}  // namespace commands
}  // namespace tandra
