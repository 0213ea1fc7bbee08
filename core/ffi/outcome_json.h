#pragma once
// The answer of a transaction, an undo or a redo, tagged by "result". Every object is a document
// value, so as text its members stand in byte order of their names at every level.

#include <string>

#include "base/error.h"
#include "json/value.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {

// {"events","result":"committed","rev"}, {"error","index","result":"rejected"} or
// {"result":"nothing"}. Fails only when an event cannot be written.
Result<json::Value> outcome_to_value(const TransactionResult& outcome);

// The outcome as compact text, a refusal with "message" (the error's sentence) added.
std::string transaction_outcome_json(const TransactionResult& outcome);

}  // namespace tandra
