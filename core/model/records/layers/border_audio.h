#pragma once
// A border whose glow follows a sound: the glow swells with the sound's level and settles back in
// silence. Every member has a default, so {} and a short array read; all seven are always
// written. No range is enforced here: the editors keep the values sensible.

#include <concepts>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/records/values/finite_number.h"
#include "model/records/values/outer_named.h"

namespace tandra {

// Everything on air: the loudest source heard there.
struct FollowProgram {
    friend bool operator==(const FollowProgram&, const FollowProgram&) = default;
};
struct FollowSource {
    Uuid source;
    friend bool operator==(const FollowSource&, const FollowSource&) = default;
};
template <std::same_as<FollowSource> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::source);
}
struct FollowSources {
    std::vector<Uuid> sources;
    friend bool operator==(const FollowSources&, const FollowSources&) = default;
};
template <std::same_as<FollowSources> Self>
constexpr auto describe(json::As<Self>) {
    return json::transparent(&Self::sources);
}

// Which sound a border follows, as its mixer meter reads it: "program", {"source": id} or
// {"sources": [ids]}.
using AudioFollow = std::variant<FollowProgram, FollowSource, FollowSources>;
template <>
struct OuterNames<AudioFollow> {
    static constexpr auto names = outer_name_table("program", "source", "sources");
};

// From text the object form is read as strictly as a unit enumeration's ({"flat": null}): an
// empty object, or anything after the one member, is refused with "expected value" at that
// byte. Documents and buffered bodies, and both writers, follow the outer-name rules unchanged.
struct AudioFollowCodec : OuterNamedCodec<AudioFollow> {
    template <typename In>
    static json::Read<void> read(In& in, AudioFollow& out) {
        if constexpr (std::is_same_v<In, json::TextCursor>) {
            if (in.shape() == json::Shape::object) {
                return read_text_object(in, out);
            }
        } else if constexpr (std::is_same_v<In, json::Cursor>) {
            if (in.kind() == json::CursorKind::text && in.shape() == json::Shape::object) {
                return read_text_object(in.text(), out);
            }
        }
        return OuterNamedCodec<AudioFollow>::read(in, out);
    }

  private:
    static constexpr std::string_view expected_value = "expected value";

    static json::Read<void> read_text_object(json::TextCursor& in, AudioFollow& out);
};

}  // namespace tandra

namespace tandra::json {
template <>
struct Codec<AudioFollow> : AudioFollowCodec {};
}  // namespace tandra::json

namespace tandra {

struct BorderAudio {
    AudioFollow follow = FollowProgram{};
    double amount = 24.0;         // pixels of extra glow at full level
    double max = 64.0;            // pixels: the most glow ever, the border's own included
    uint32_t attack_ms = 60;      // how quickly the glow swells
    uint32_t release_ms = 400;    // how slowly it settles
    double floor = 1.0;           // share of the border's own glow kept in silence
    double threshold_db = -50.0;  // quieter than this counts as silence

    friend bool operator==(const BorderAudio&, const BorderAudio&) = default;
};

template <std::same_as<BorderAudio> Self>
constexpr auto describe(json::As<Self>) {
    using A = Self;
    using F = FiniteFloatCodec<double>;
    return json::record("BorderAudio", json::defaulted("follow", &A::follow),
                        json::defaulted("amount", &A::amount).template with_codec<F>(),
                        json::defaulted("max", &A::max).template with_codec<F>(),
                        json::defaulted("attack_ms", &A::attack_ms),
                        json::defaulted("release_ms", &A::release_ms),
                        json::defaulted("floor", &A::floor).template with_codec<F>(),
                        json::defaulted("threshold_db", &A::threshold_db).template with_codec<F>());
}

}  // namespace tandra
