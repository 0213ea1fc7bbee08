#pragma once
// The results of checking one of the program's own package files, as reply values.

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

enum class CheckStatus : uint8_t { pass, warn, fail, pending };

template <std::same_as<CheckStatus> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("CheckStatus", "pass", "warn", "fail", "pending");
}

struct CheckResult {
    std::string id;
    std::string title;
    CheckStatus status = CheckStatus::pending;
    std::vector<std::string> details;
};

template <std::same_as<CheckResult> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CheckResult", json::required("id", &Self::id),
                        json::required("title", &Self::title),
                        json::required("status", &Self::status),
                        json::required("details", &Self::details));
}

json::Value check_result_to_json(const CheckResult& result);

// Puts "checks": the results in the order the check made them ([] for none, never null).
void put_checks_member(json::Object& report, const std::vector<CheckResult>& checks);

}  // namespace tandra
