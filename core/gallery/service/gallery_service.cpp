#include "gallery/service/gallery_service.h"

#include <string>
#include <utility>

#include "gallery/checks/package_checks.h"
#include "gallery/gallery_requests.h"
#include "gallery/runtimes/runtime_requests.h"

namespace tandra {
namespace {

json::Value check_answer(const json::Value& request) {
    auto read = read_package_check_request(request);
    if (!read) {
        json::Object answer;
        answer.emplace("error", std::move(read.error()));
        return json::Value(std::move(answer));
    }
    json::Value report = package_report_json(check_package(*read));
    report.if_object()->insert_or_assign("ok", true);
    return report;
}

}  // namespace

json::Value gallery_service_answer(const json::Value& request) {
    const json::Value* op = request.is_object() ? request.find("op") : nullptr;
    const std::string name = op != nullptr && op->is_string() ? *op->if_string() : std::string();
    if (name == "check") {
        return check_answer(request);
    }
    // The runtime ops and the gallery client's own are told apart by name, so either may be
    // asked first; the gallery's answers every op it doesn't know with that op's name.
    if (auto answer = plugin_runtime_request(name, request)) {
        return std::move(*answer);
    }
    return gallery_answer(request);
}

}  // namespace tandra
