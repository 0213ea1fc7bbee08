#include "ffi/transaction_reader.h"

#include <expected>
#include <string_view>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/record_described.h"
#include "json/record_io.h"
#include "json/record_writer.h"
#include "json/value.h"
#include "model/commands/command.h"
#include "model/commands/command_read_options.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/commands/origin.h"

namespace tandra {
namespace {

struct TransactionRequest {
    std::string label;
    Origin origin;
    std::vector<Command> commands;
    std::optional<std::string> coalesce;
};

// Named as the model's record, so that its messages read "struct Transaction".
constexpr auto describe(json::As<TransactionRequest>) {
    using T = TransactionRequest;
    return json::record("Transaction", json::required("label", &T::label),
                        json::required("origin", &T::origin),
                        json::required("commands", &T::commands),
                        json::optional_defaulted("coalesce", &T::coalesce)
                            .omit_when(json::when_none))
        .with_options(command_read_options);
}

}  // namespace

std::expected<Transaction, json::ReadError> read_transaction(std::string_view text) {
    TransactionRequest request = TRY(json::read_text<TransactionRequest>(text));
    return Transaction{std::move(request.label), std::move(request.origin),
                       std::move(request.commands), std::move(request.coalesce)};
}

}  // namespace tandra
