#pragma once
// The state of one platform's chat connection: {"t": "connecting" | "live" | "retrying" |
// "stopped", "why"?}.

#include <concepts>
#include <string>
#include <variant>

#include "json/record_describe.h"

namespace tandra {

namespace connections {
struct Connecting {
    friend bool operator==(const Connecting&, const Connecting&) = default;
};
struct Live {
    friend bool operator==(const Live&, const Live&) = default;
};
struct Retrying {
    std::string why;
    friend bool operator==(const Retrying&, const Retrying&) = default;
};
struct Stopped {
    std::string why;
    friend bool operator==(const Stopped&, const Stopped&) = default;
};
template <typename Self>
requires std::same_as<Self, Retrying> || std::same_as<Self, Stopped>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("why", &Self::why));
}
}  // namespace connections

using Connection = std::variant<connections::Connecting, connections::Live, connections::Retrying,
                                connections::Stopped>;
namespace connections {
template <std::same_as<Connection> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "Connection", "t", json::unit_variant<Connecting>("connecting", "Connecting"),
        json::unit_variant<Live>("live", "Live"),
        json::struct_variant<Retrying>("retrying", "Retrying"),
        json::struct_variant<Stopped>("stopped", "Stopped"));
}
}  // namespace connections

}  // namespace tandra
