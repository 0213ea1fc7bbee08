#pragma once
// Reading a transaction sent through the C interface. Its commands are read against the whole
// table of command words: a word the protocol does not have is "unknown variant" with every word
// listed, and every other command is read by the model's own description (a word the table has
// but the model's variant lacks would be refused as not yet readable).

#include <expected>
#include <string_view>

#include "json/read_error.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {

// One JSON object {"label","origin","commands","coalesce"} (or the array of those four), with only
// white space after it; the error names line and column.
std::expected<Transaction, json::ReadError> read_transaction(std::string_view text);

}  // namespace tandra
