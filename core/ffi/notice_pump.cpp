#include "ffi/notice_pump.h"

#include <string>
#include <utility>

#include "model/model.h"

namespace tandra {
namespace {

inline constexpr size_t first_message_capacity = 128;

thread_local const CallbackSlot* delivering = nullptr;

void deliver(CallbackSlot& slot, const std::string& message) {
    std::lock_guard guard(slot.lock);
    if (slot.callback == nullptr) {
        return;
    }
    delivering = &slot;
    slot.callback(slot.user, message.c_str());
    delivering = nullptr;
}

void pump(EventSubscription subscription, std::shared_ptr<CallbackSlot> slot) {
    while (auto notice = subscription.recv()) {
        std::string message;
        message.reserve(first_message_capacity);
        // A message that cannot be written whole, or that would end early as a C string, is
        // dropped rather than sent cut short.
        if (!write_core_event_message(message, *notice) ||
            message.find('\0') != std::string::npos) {
            continue;
        }
        deliver(*slot, message);
    }
}

}  // namespace

NamedThread start_notice_pump(EventSubscription subscription, std::shared_ptr<CallbackSlot> slot) {
    return NamedThread("tandra-notice-pump", pump, std::move(subscription), std::move(slot));
}

bool delivering_from(const CallbackSlot& slot) { return delivering == &slot; }

void store_callback(CallbackSlot& slot, TandraEventCallback callback, void* user) {
    std::lock_guard guard(slot.lock);
    slot.callback = callback;
    slot.user = user;
}

}  // namespace tandra
