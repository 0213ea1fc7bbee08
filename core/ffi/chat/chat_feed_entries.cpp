// The test feeds of the chat: replayed JSON lines, the simulated chat, test alerts and the sample
// events of previews.

#include <string>

#include "chat/control/chat_replay.h"
#include "chat/control/chat_simulation.h"
#include "chat/control/clients/platform_clients.h"
#include "chat/control/sample_chat.h"
#include "ffi/c_text_argument.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"

using namespace tandra;

namespace {

std::string_view kind_or_message(const char* kind) {
    return kind == nullptr ? std::string_view("message") : c_text_argument(kind);
}

chat::SampleAlerts& test_alerts() {
    static chat::SampleAlerts* const alerts = new chat::SampleAlerts;
    return *alerts;
}

}  // namespace

extern "C" {

int64_t core_chat_inject(const char* lines) {
    return guarded_entry("core_chat_inject", [&] {
        const std::shared_ptr<chat::ChatControl> control = current_chat_control();
        const uint64_t count = chat::inject_chat_lines(control->bus(),
                                                       chat::process_replay_hooks(control),
                                                       c_text_argument(lines));
        return static_cast<int64_t>(count);
    });
}

void core_chat_simulate(uint32_t seconds, float rate) {
    guarded_entry("core_chat_simulate",
                  [&] { chat::set_chat_simulation(*current_chat_control(), seconds, rate); });
}

uint8_t core_send_test_alert(const char* kind) {
    return guarded_entry("core_send_test_alert", [&]() -> uint8_t {
        return test_alerts().push_test_alert(current_chat_control()->bus(),
                                             kind_or_message(kind))
                   ? 1
                   : 0;
    });
}

char* core_chat_sample_event(const char* kind, uint32_t n) {
    return guarded_entry("core_chat_sample_event", [&]() -> char* {
        std::optional<std::string> event = chat::sample_event_json(kind_or_message(kind), n);
        return event ? reply_to_c_string(*event) : nullptr;
    });
}

}  // extern "C"
