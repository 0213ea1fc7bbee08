#pragma once
// Whether this computer can run a plug-in: its declared backends walked in order of preference,
// the first whose platform, graphics card, driver and processor requirements hold is chosen with
// the card it would run on, and one sentence says so, or says why nothing fits. Requirements the
// computer can't confirm lower "best" to "may" instead of refusing.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bundle/records/hardware/runtime_hardware.h"

namespace tandra {

using VersionPair = std::pair<uint32_t, uint32_t>;  // major, minor

struct CardFacts {
    std::string name;
    std::string vendor;  // "nvidia", "amd", "intel", "apple" or "other"
    std::optional<uint64_t> memory_mb;
    std::optional<VersionPair> compute_capability;
    bool integrated = false;
    bool unusable = false;  // software, virtual, or standing in for another card
};

struct SystemFacts {
    std::string platform;  // "linux-x64" in this build
    std::vector<CardFacts> cards;
    std::optional<VersionPair> cuda;
    uint32_t logical_processors = 1;
};

struct VerdictRuntime {
    std::string id;
    uint64_t bytes = 0;  // 0 when a package declares no size
    uint64_t unpacked_bytes = 0;
    friend bool operator==(const VerdictRuntime&, const VerdictRuntime&) = default;
};

struct HardwareVerdict {
    std::string verdict;  // "best", "may" or "none"
    std::optional<std::string> backend;
    std::optional<std::string> backend_name;
    std::optional<std::string> card;
    std::optional<VerdictRuntime> runtime;
    std::string why;
    std::string when_none;  // "warn" or "refuse"
    std::string summary;
};

// "an NVIDIA", "an AMD", "an Intel", "an Apple", else "a".
std::vector<std::string> vendor_phrases(std::span<const std::string> vendors);

HardwareVerdict hardware_verdict(const bundle::Hardware& hardware, const SystemFacts& facts);

}  // namespace tandra
