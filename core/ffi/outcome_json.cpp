#include "ffi/outcome_json.h"

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "base/error.h"
#include "ffi/reply_text.h"
#include "json/value.h"
#include "json/write.h"
#include "model/commands/change_event.h"
#include "model/commands/command_error.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {
namespace {

struct OutcomeValue {
    Result<json::Value> operator()(const transaction_results::Committed& c) const {
        json::Object out;
        out.emplace("events", TRY(change_events_to_json_array(c.events)));
        out.emplace("result", "committed");
        out.emplace("rev", c.rev);
        return json::Value(std::move(out));
    }
    Result<json::Value> operator()(const transaction_results::Rejected& r) const {
        json::Object out;
        out.emplace("error", command_error_json(r.error));
        out.emplace("index", static_cast<uint64_t>(r.index));
        out.emplace("result", "rejected");
        return json::Value(std::move(out));
    }
    Result<json::Value> operator()(const transaction_results::Nothing&) const {
        json::Object out;
        out.emplace("result", "nothing");
        return json::Value(std::move(out));
    }
};

}  // namespace

Result<json::Value> outcome_to_value(const TransactionResult& outcome) {
    return std::visit(OutcomeValue{}, outcome);
}

std::string transaction_outcome_json(const TransactionResult& outcome) {
    Result<json::Value> value = outcome_to_value(outcome);
    if (!value) {
        return error_json(value.error().message);
    }
    if (const auto* rejected = std::get_if<transaction_results::Rejected>(&outcome)) {
        value->if_object()->emplace("message", command_error_text(rejected->error));
    }
    return json::to_compact_text(*value);
}

}  // namespace tandra
