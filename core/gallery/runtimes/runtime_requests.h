#pragma once
// The plug-in runtime requests of the gallery's entry: a runtime's terms and their acceptance,
// its download with progress and cancel, its removal, and whether this computer can run a
// plug-in (installed, or a version the gallery lists). One table, under one lock, holds the
// downloads that run, one per plug-in and runtime.

#include <optional>
#include <string_view>

#include "gallery/runtimes/runtime_requirements.h"
#include "json/value.h"

namespace tandra {

// The answer to "runtime_terms", "runtime_accept", "runtime_fetch", "runtime_progress",
// "runtime_cancel", "runtime_remove" or "hardware_check"; none for any other op.
std::optional<json::Value> plugin_runtime_request(std::string_view op, const json::Value& request);

// This computer as the hardware check sees it: its platform, the display cards of the PCI bus,
// the CUDA driver's version and devices (asked once), its logical processors.
SystemFacts gather_system_facts();

// {"backend", "backend_name", "card", "runtime", "summary", "verdict", "when_none", "why"}.
json::Value hardware_verdict_json(const HardwareVerdict& verdict);

}  // namespace tandra
