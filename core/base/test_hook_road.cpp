#include "base/test_hook_road.h"

#include <cstdlib>
#include <string_view>

#include "base/test_hooks.h"

namespace tandra {
namespace {

std::optional<std::string_view> set_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string_view(value);
}

}  // namespace

std::optional<TestHookRoad> test_hook_road() {
    if (!test_hooks_enabled()) {
        return std::nullopt;
    }
    const std::optional<std::string_view> resolve = set_value("TANDRA_TEST_RESOLVE");
    const std::optional<std::string_view> ca_file = set_value("TANDRA_TEST_CA_FILE");
    if (!resolve || !ca_file) {
        return std::nullopt;
    }
    TestHookRoad road;
    road.ca_file = std::string(*ca_file);
    std::string_view rest = *resolve;
    while (!rest.empty()) {
        const size_t comma = rest.find(',');
        const std::string_view entry = rest.substr(0, comma);
        // A name sent anywhere but this machine would take a real service's name elsewhere.
        if (!entry.ends_with(":127.0.0.1")) {
            return std::nullopt;
        }
        road.resolve.emplace_back(entry);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return road;
}

}  // namespace tandra
