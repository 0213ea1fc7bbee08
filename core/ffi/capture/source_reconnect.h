#pragma once
// Reconnecting a device source: what the entry point answers once its transaction came back.

#include <string>

#include "base/error.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {

// The device's name when the source now records the device (committed, or already recorded so
// nothing changed); the refusal's text when the edit was refused, which changed nothing.
Result<std::string> reconnect_result(const TransactionResult& outcome, std::string device_name);

}  // namespace tandra
