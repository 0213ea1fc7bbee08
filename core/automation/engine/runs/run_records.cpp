#include "automation/engine/runs/run_records.h"

#include "json/record_described.h"
#include "json/record_io.h"

namespace tandra {

std::string run_records_json(const std::vector<RunRecord>& records) {
    auto text = json::to_compact(records);
    return text ? std::move(*text) : std::string("[]");
}

std::string rule_costs_json(const std::vector<RuleCost>& costs) {
    auto text = json::to_compact(costs);
    return text ? std::move(*text) : std::string("[]");
}

}  // namespace tandra
