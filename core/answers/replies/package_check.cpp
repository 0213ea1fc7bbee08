#include "answers/replies/package_check.h"

#include <utility>

#include "base/fatal.h"
#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

json::Value check_result_to_json(const CheckResult& result) {
    Result<json::Value> out = json::to_document(result);
    if (!out) {
        fatal("a check result could not be written: " + out.error().message);
    }
    return std::move(*out);
}

void put_checks_member(json::Object& report, const std::vector<CheckResult>& checks) {
    json::Array list;
    list.reserve(checks.size());
    for (const CheckResult& result : checks) {
        list.push_back(check_result_to_json(result));
    }
    report.insert_or_assign("checks", json::Value(std::move(list)));
}

}  // namespace tandra
