#pragma once
// One source a picture detector watches, with an optional role label (left out when none).

#include <concepts>
#include <optional>
#include <string>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra {

struct Watch {
    Uuid source;
    std::optional<std::string> role;

    friend bool operator==(const Watch&, const Watch&) = default;
};

template <std::same_as<Watch> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Watch", json::required("source", &Self::source),
                        json::optional_defaulted("role", &Self::role).omit_when(json::when_none));
}

}  // namespace tandra
