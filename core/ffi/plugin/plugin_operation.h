#pragma once
// Where core_plugin_request sends its requests: to an installed handler, else, while a core is
// open, to the process's plug-in manager (it is process-wide, so the entry takes no core
// handle). With neither, the requests that read the manager's tables answer them empty and every
// other operation says that no plug-in host is running.

#include <functional>

#include "json/value.h"

namespace tandra {

using PluginOperationHandler = std::function<json::Value(const json::Value& request)>;

// Replaces the handler; an empty one puts the answers without a host back. Calls under way keep
// the old one.
void set_plugin_operation_handler(PluginOperationHandler handler);

// The process's plug-in manager's dispatcher, which answers while a core is open and no other
// handler is installed (an installed one, such as a test's stand-in, comes first).
void set_manager_operation_handler(PluginOperationHandler handler);

// The answer to the operation the request's "op" names; never fails (failures are answered as
// {"error": text}).
json::Value plugin_operation(const json::Value& request);

// The answer while no plug-in host runs: "list" {"broken": [], "plugins": []}, "perf"
// {"plugins": []}, "windows" and "commits" [], a request without an "op" text
// {"error": "the request has no \"op\""}, anything else {"error": "no plugin host is running"}.
json::Value plugin_operation_without_host(const json::Value& request);

}  // namespace tandra
