#include "media/gate/device_gate.h"

#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "media/gate/attempts.h"
#include "media/modes/mode_choice.h"
#include "media/slots/device_slot.h"

namespace tandra {
namespace {

constexpr size_t most_attempts = 3;
constexpr const char* device_changed = "The device changed while opening; waiting to reconnect";

class Gate {
  public:
    Gate(std::string_view label, std::string_view path, const CancelFlag& stop,
         const GateServices& services)
        : label_(label), path_(path), stop_(stop), services_(services) {}

    void log(const std::string& line) const {
        if (services_.log) {
            services_.log(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }
    std::string who() const { return "capture: \"" + label_ + "\""; }

    void log_not_opened(const MediaOpenError& failure, const std::string& attempt) const {
        if (const auto* timed_out = std::get_if<open_failures::TimedOut>(&failure)) {
            log(fmt::format("{} opened {} but sent no picture in {:.1f} s (FFmpeg was still "
                            "waiting for its first frames); closed it",
                            who(), attempt, timed_out->seconds));
        } else if (std::holds_alternative<open_failures::Cancelled>(failure)) {
            log(fmt::format("{} open ({}) called off; closed it", who(), attempt));
        }
    }

    GateResult failed(std::string message) const {
        return std::unexpected(open_failures::Failed{path_, std::move(message)});
    }

    GateResult run(const GateRequest& request, SlotClock::duration slot_wait);

  private:
    GateResult attempts(const GateRequest& request, bool tried_default_first);

    std::string label_;
    std::string path_;
    const CancelFlag& stop_;
    const GateServices& services_;
};

GateResult Gate::attempts(const GateRequest& request, bool tried_default_first) {
    const std::vector<CaptureMode> modes = services_.modes(stop_);
    if (cancel_flag_is_set(stop_)) {
        return std::unexpected(open_failures::Cancelled{path_});
    }
    const std::vector<CaptureMode> ordered = services_.order(modes);
    if (modes.empty()) {
        log(who() + " lists no modes; opening it as it is");
    }
    const bool is_virtual = services_.is_virtual();
    const size_t planned = std::min(most_attempts, ordered.size());
    std::vector<CaptureMode> tried;
    std::optional<MediaOpenError> timed_out;
    for (const CaptureMode& attempt : ordered) {
        if (tried.size() >= most_attempts) {
            break;
        }
        bool repeated = false;
        for (const CaptureMode& earlier : tried) {
            repeated = repeated || same_attempt(earlier, attempt);
        }
        if (repeated) {
            continue;
        }
        tried.push_back(attempt);
        CaptureRequest open_request;
        open_request.framerate = attempt.rate;
        open_request.keep_fps = request.rate;
        open_request.pixel_format = attempt.format;
        open_request.size = CaptureRequestSize{attempt.width, attempt.height};
        CaptureOutcome outcome = services_.open(open_request, stop_);
        const std::string label = mode_label(attempt);
        if (outcome) {
            log(who() + " at " + label);
            return GateOpened{std::move(*outcome), attempt};
        }
        const MediaOpenError& failure = outcome.error();
        const bool timed = std::holds_alternative<open_failures::TimedOut>(failure);
        if (std::holds_alternative<open_failures::Busy>(failure)) {
            return std::unexpected(failure);
        }
        if (std::holds_alternative<open_failures::Cancelled>(failure) || (timed && is_virtual)) {
            log_not_opened(failure, label);
            return std::unexpected(failure);
        }
        log(fmt::format("{} won't open at {} ({}); {}", who(), label, open_failure_text(failure),
                        tried.size() < planned ? "trying the next" : "opening it as it is"));
        if (timed) {
            timed_out = failure;
        }
    }
    if (!ordered.empty()) {
        services_.forget_modes();
    }
    if (tried_default_first) {
        return failed("it didn't open as it is or in any mode it lists");
    }
    CaptureRequest as_it_is;
    as_it_is.keep_fps = request.rate;
    CaptureOutcome outcome = services_.open(as_it_is, stop_);
    if (outcome) {
        log(who() + " at the device's default mode");
        return GateOpened{std::move(*outcome), std::nullopt};
    }
    if (std::holds_alternative<open_failures::Failed>(outcome.error()) && timed_out) {
        return std::unexpected(*timed_out);
    }
    log_not_opened(outcome.error(), "as it is");
    return std::unexpected(outcome.error());
}

GateResult Gate::run(const GateRequest& request, SlotClock::duration slot_wait) {
    if (!services_.still_listed()) {
        return failed(device_changed);
    }
    auto guard = acquire_device_slot(path_, slot_wait, stop_);
    if (!guard) {
        if (guard.error().cancelled) {
            return std::unexpected(open_failures::Cancelled{path_});
        }
        const double waited = std::chrono::duration<double>(guard.error().waited).count();
        log(fmt::format("{} is still busy after {:.1f} s (closing, or being opened); trying "
                        "again later",
                        who(), waited));
        return failed(fmt::format("still busy after {:.1f} s (closing, or being opened)", waited));
    }
    if (guard->recent_count() >= 5) {
        log(fmt::format("{} opened {} times in the last minute", who(), guard->recent_count()));
    }
    GateResult result = [&]() -> GateResult {
        const bool default_first = !request.rate && !request.size && services_.is_virtual();
        if (default_first) {
            CaptureOutcome outcome = services_.open(CaptureRequest{}, stop_);
            if (outcome) {
                log(who() + " at the device's default mode");
                return GateOpened{std::move(*outcome), std::nullopt};
            }
            if (!std::holds_alternative<open_failures::Failed>(outcome.error())) {
                log_not_opened(outcome.error(), "as it is");
                return std::unexpected(outcome.error());
            }
        }
        return attempts(request, default_first);
    }();
    if (!result) {
        if (std::holds_alternative<open_failures::Busy>(result.error())) {
            guard->forget_acquisition();
        }
        return result;  // the guard is released
    }
    {
        DeviceGate& gate = result->handle->gate();
        std::lock_guard hold(gate.lock);
        gate.close = std::move(*guard).hand_to_close();
    }
    if (!services_.still_listed()) {
        result->handle.reset();
        return failed(device_changed);
    }
    return result;
}

}  // namespace

GateResult open_through_gate(std::string_view label, std::string_view path,
                             const GateRequest& request, const CancelFlag& stop,
                             const GateServices& services, SlotClock::duration slot_wait) {
    return Gate(label, path, stop, services).run(request, slot_wait);
}

}  // namespace tandra
