#include "clock/renderer/source_status_report.h"

#include <map>
#include <set>
#include <string>

namespace tandra {
namespace {

json::Value recorded_text(const std::map<Uuid, std::string>& table, const Uuid& id) {
    const auto found = table.find(id);
    return found == table.end() ? json::Value() : json::Value(found->second);
}

}  // namespace

std::optional<json::Value> source_status_report(clock::ClockShared& shared,
                                                const std::optional<Uuid>& source) {
    auto info = shared.info.strict();
    const auto report_of = [&info](const Uuid& id) -> std::optional<json::Value> {
        const auto size = info->sizes.find(id);
        const bool sized = size != info->sizes.end();
        if (!sized && !info->messages.contains(id) && !info->following.contains(id) &&
            !info->notes.contains(id)) {
            return std::nullopt;
        }
        json::Object report;
        report.emplace("following", recorded_text(info->following, id));
        report.emplace("height",
                       sized ? json::Value(uint64_t{size->second.height}) : json::Value());
        report.emplace("message", recorded_text(info->messages, id));
        report.emplace("note", recorded_text(info->notes, id));
        report.emplace("width", sized ? json::Value(uint64_t{size->second.width}) : json::Value());
        return json::Value(std::move(report));
    };
    if (source) {
        return report_of(*source);
    }
    std::set<Uuid> ids;
    for (const auto& [id, size] : info->sizes) {
        ids.insert(id);
    }
    for (const std::map<Uuid, std::string>* table :
         {&info->messages, &info->following, &info->notes}) {
        for (const auto& [id, text] : *table) {
            ids.insert(id);
        }
    }
    json::Object all;
    for (const Uuid& id : ids) {
        all.emplace(uuid_text(id), *report_of(id));
    }
    return json::Value(std::move(all));
}

}  // namespace tandra
