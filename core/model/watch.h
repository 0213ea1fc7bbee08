#pragma once
// One source a picture detector watches, with an optional role label (left out when none).

#include <optional>
#include <string>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

struct Watch {
    Uuid source;
    std::optional<std::string> role;

    friend bool operator==(const Watch&, const Watch&) = default;
};

constexpr auto describe(json::As<Watch>) {
    return json::record("Watch", json::required("source", &Watch::source),
                        json::optional_defaulted("role", &Watch::role).omit_when(json::when_none));
}

}  // namespace tandra
