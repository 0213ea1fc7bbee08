#include "ffi/notice_pump.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/thread.h"
#include "ffi/tandra_core.h"
#include "model/edit/transactions/core_event.h"
#include "model/edit/transactions/event_subscription.h"
#include "model/collection/model_notices.h"

namespace tandra {
namespace {

inline constexpr size_t first_message_capacity = 128;

thread_local const CallbackSlot* delivering = nullptr;

// The revision a message is about; none for a failed save, which is never out of date.
std::optional<uint64_t> revision_of(const ModelNotice& notice) {
    if (const auto* events = std::get_if<CoreEvents>(&notice)) {
        return events->rev;
    }
    if (const auto* resync = std::get_if<CoreResync>(&notice)) {
        return resync->rev;
    }
    return std::nullopt;
}

void deliver(CallbackSlot& slot, const std::string& message, std::optional<uint64_t> rev) {
    std::lock_guard guard(slot.lock);
    if (slot.callback == nullptr || (rev && *rev <= slot.from_rev)) {
        return;
    }
    delivering = &slot;
    slot.callback(slot.user, message.c_str());
    delivering = nullptr;
}

void pump(EventSubscription subscription, std::shared_ptr<CallbackSlot> slot) {
    while (auto notice = subscription.recv()) {
        deliver(*slot, notice_text(*notice), revision_of(*notice));
    }
}

}  // namespace

std::string notice_text(const ModelNotice& notice, NoticeWriter write) {
    std::string message;
    message.reserve(first_message_capacity);
    if (write(message, notice) && message.find('\0') == std::string::npos) {
        return message;
    }
    // Sent cut short the message would mislead and dropped it would leave the receiver's copy of
    // the state stale without a word: a resync makes it pull the whole state again.
    message.clear();
    (void)write_core_event_message(message, CoreResync{revision_of(notice).value_or(0)});
    return message;
}

NamedThread start_notice_pump(EventSubscription subscription, std::shared_ptr<CallbackSlot> slot) {
    return NamedThread("tandra-notice-pump", pump, std::move(subscription), std::move(slot));
}

bool delivering_from(const CallbackSlot& slot) { return delivering == &slot; }

void store_callback(CallbackSlot& slot, TandraEventCallback callback, void* user,
                    uint64_t from_rev) {
    std::lock_guard guard(slot.lock);
    slot.callback = callback;
    slot.user = user;
    slot.from_rev = from_rev;
}

}  // namespace tandra
