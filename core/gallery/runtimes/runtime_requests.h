#pragma once
// The plug-in runtime requests of the gallery's entry: a runtime's terms and their acceptance,
// its download with progress and cancel, its removal, and whether this computer can run a
// plug-in (installed, or a version the gallery lists). One table, under one lock, holds the
// downloads that run, one per plug-in and runtime.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gallery/runtimes/runtime_requirements.h"
#include "gpu/cards/adapter_fold.h"
#include "gpu/cards/cuda_driver.h"
#include "json/value.h"

namespace tandra {

// The answer to "runtime_terms", "runtime_accept", "runtime_fetch", "runtime_progress",
// "runtime_cancel", "runtime_remove" or "hardware_check"; none for any other op.
std::optional<json::Value> plugin_runtime_request(std::string_view op, const json::Value& request);

// The display cards as the hardware check sees them, in listing order: a card's name (its
// vendor's when it has none), vendor word ("other" for an unknown one), dedicated memory in MiB
// when `memory_bytes` knows it, the compute capability of the CUDA device in the same PCI slot
// (else of the same name) for an NVIDIA card, and whether it is a virtual machine's or a stand-in.
std::vector<CardFacts> card_facts(std::span<const gpu::ListedAdapter> adapters,
                                  const gpu::CudaDriverInventory& cuda,
                                  const std::function<uint64_t(const gpu::AdapterId&)>& memory_bytes);

// This computer as the hardware check sees it: its platform, the display cards of the PCI bus,
// the CUDA driver's version and devices (asked once), its logical processors.
SystemFacts gather_system_facts();

// {"backend", "backend_name", "card", "runtime", "summary", "verdict", "when_none", "why"}.
json::Value hardware_verdict_json(const HardwareVerdict& verdict);

}  // namespace tandra
