#pragma once
// A scene transition: which kind plays when the program changes scene, and for how long.

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace tandra {

enum class TransitionKind : uint8_t { cut, fade };
constexpr auto describe(json::As<TransitionKind>) {
    return json::unit_enum<TransitionKind>("TransitionKind", "cut", "fade");
}

// The default value is a cut of 0 ms.
struct Transition {
    TransitionKind kind = TransitionKind::cut;
    uint32_t duration_ms = 0;
    std::optional<std::string> name;
    bool reverse = false;

    friend bool operator==(const Transition&, const Transition&) = default;
};

constexpr auto describe(json::As<Transition>) {
    using T = Transition;
    return json::record("Transition", json::required("type", &T::kind),
                        json::defaulted("duration_ms", &T::duration_ms),
                        json::optional_defaulted("name", &T::name).omit_when(json::when_none),
                        json::defaulted("reverse", &T::reverse));
}

}  // namespace tandra
