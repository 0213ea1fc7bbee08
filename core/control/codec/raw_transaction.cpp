#include "control/codec/raw_transaction.h"

#include <string>
#include <utility>
#include <vector>

#include "json/record_io.h"
#include "model/commands/command_read_options.h"

namespace tandra::control {

json::Read<Command> read_command(const json::Value& value) {
    return json::read_value<Command>(value, command_read_options);
}

// The list is read as the transaction reader of the C interface reads its "commands": one read
// over the request's value, so every level of the request counts against one allowance.
std::expected<RawTransaction, std::string> read_raw_transaction(const json::Value& params) {
    RawTransaction out;
    const json::Value* label = params.find("label");
    out.label = label != nullptr && label->is_string() ? *label->if_string()
                                                       : std::string(raw_transaction_label);
    const json::Value* commands = params.find("commands");
    if (commands == nullptr) {
        return std::unexpected(json::missing_member_error("commands").text());
    }
    if (!commands->is_array()) {
        return std::unexpected(
            json::wrong_kind_error(json::Found::of(*commands), "a sequence").text());
    }
    if (commands->if_array()->empty()) {
        return std::unexpected(std::string(commands_empty_text));
    }
    // The request's own object is the first level; its "commands" list the second.
    auto read = json::read_nested_value<std::vector<Command>>(*commands, json::max_nesting - 1,
                                                              command_read_options);
    if (!read) {
        return std::unexpected(read.error().text());
    }
    out.commands = std::move(*read);
    return out;
}

}  // namespace tandra::control
