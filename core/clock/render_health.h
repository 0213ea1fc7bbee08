#pragma once
// What the front end and remote-control clients are shown of the program picture's health.

#include <cstdint>
#include <string>
#include <variant>

namespace tandra {

namespace render_health {
struct Healthy {
    friend bool operator==(const Healthy&, const Healthy&) = default;
};
struct Recovering {
    std::string reason;
    uint32_t attempt = 1;  // from 1
    uint32_t of = 3;
    friend bool operator==(const Recovering&, const Recovering&) = default;
};
struct Recovered {
    std::string reason;
    int64_t at_ms = 0;  // Unix time; 0 before 1970
    friend bool operator==(const Recovered&, const Recovered&) = default;
};
struct Ended {
    std::string reason;
    int64_t at_ms = 0;
    friend bool operator==(const Ended&, const Ended&) = default;
};
}  // namespace render_health

using RenderHealth = std::variant<render_health::Healthy, render_health::Recovering,
                                  render_health::Recovered, render_health::Ended>;

}  // namespace tandra
