// The status bar's usage report: the system monitor's latest sample joined with the card
// inventory and the card the renderer draws on.

#include <chrono>
#include <string_view>

#include "ffi/c_text_argument.h"
#include "ffi/entry_guard.h"
#include "clock/renderer/cached_card_inventory.h"
#include "clock/renderer/gpu_usage_report.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "sysmon/usage_base_report.h"
#include "sysmon/usage_monitor.h"

extern "C" {

TANDRA_API char* core_gpu_usage(TandraRenderer* renderer, const char* status_text) {
    return tandra::guarded_entry("core_gpu_usage", [&]() -> char* {
        const std::optional<tandra::sysmon::UsageSample> sample =
            tandra::sysmon::system_usage_monitor().latest();
        if (!sample) {
            return tandra::value_to_c_string(tandra::json::Object{});
        }
        const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        tandra::GpuUsageInputs inputs;
        inputs.base = tandra::sysmon::gpu_usage_base_report(
            *sample, tandra::c_text_argument(status_text), now.count());
        inputs.usage = sample->cards;
        // Never waits for the cards to be probed: until the first listing is done the report has
        // no card labels.
        inputs.cards = tandra::cached_card_inventory().cards;
        for (const tandra::ReportCard& card : inputs.cards) {
            inputs.system_adapters.push_back(card.id);
        }
        return tandra::value_to_c_string(tandra::gpu_usage_report(
            inputs, renderer != nullptr ? renderer->state.get() : nullptr));
    });
}

}  // extern "C"
