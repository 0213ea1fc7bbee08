#pragma once
// Opening a capture device through its gate. What the gate asks of the rest of the system (the
// device listing, the modes cache, the order of attempts, the open itself) comes in as functions,
// so that each platform wires its own and the gate's rules are tested alone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "media/capture/capture_open.h"
#include "media/capture_mode.h"

namespace tandra {

// The wanted rate and size of the source.
struct GateRequest {
    std::optional<double> rate = {};
    std::optional<CaptureRequestSize> size = {};
};

struct GateServices {
    // The device is still listed, with the same identity.
    std::function<bool()> still_listed;
    std::function<bool()> is_virtual;
    // The device's modes, from the cache or listed now; empty when not known.
    std::function<std::vector<CaptureMode>(const CancelFlag&)> modes;
    std::function<void()> forget_modes;
    // The attempts in the order to try them, each `rate` the rate to ask for.
    std::function<std::vector<CaptureMode>(const std::vector<CaptureMode>&)> order;
    std::function<CaptureOutcome(const CaptureRequest&, const CancelFlag&)> open;
    // One diagnostic line, without its line break; standard error when unset.
    std::function<void(const std::string&)> log;
};

struct GateOpened {
    std::unique_ptr<CaptureHandle> handle;
    std::optional<CaptureMode> mode;  // none: the device's default mode
};

using GateResult = std::expected<GateOpened, MediaOpenError>;

inline constexpr std::chrono::seconds gate_slot_wait{10};

// `path` names the device's slot and is the device text of every failure.
GateResult open_through_gate(std::string_view label, std::string_view path,
                             const GateRequest& request, const CancelFlag& stop,
                             const GateServices& services,
                             SlotClock::duration slot_wait = gate_slot_wait);

}  // namespace tandra
