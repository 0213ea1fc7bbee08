#pragma once
// The event callback and the thread "tandra-notice-pump" that feeds it: every model notice
// becomes one core event message, handed to the stored callback with the "callback slot" lock
// held for the whole call, so storing a new callback waits for a running one to return.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/error.h"
#include "base/thread.h"
#include "ffi/tandra_core.h"
#include "model/collection/model_notices.h"
#include "model/edit/transactions/core_event.h"
#include "model/edit/transactions/event_subscription.h"

namespace tandra {

struct CallbackSlot {
    std::mutex lock;  // "callback slot"
    TandraEventCallback callback = nullptr;
    void* user = nullptr;
    // The revision published when the callback was stored: the messages of it and of earlier
    // ones were made before the callback, though the pump may not have read them yet.
    uint64_t from_rev = 0;
};

// Ends when the model has ended and its subscription is gone.
NamedThread start_notice_pump(EventSubscription subscription, std::shared_ptr<CallbackSlot> slot);

// Whether the calling thread is inside a callback made from this slot: storing a callback or
// closing the core there would wait for that very call to return.
bool delivering_from(const CallbackSlot& slot);

using NoticeWriter = Result<void> (*)(std::string& out, const CoreEvent& message);

// The text the callback receives for one notice. A notice that cannot be written whole, or whose
// text would end early as a C string, becomes a resync with its revision (0 for a failed save).
std::string notice_text(const ModelNotice& notice, NoticeWriter write = write_core_event_message);

void store_callback(CallbackSlot& slot, TandraEventCallback callback, void* user,
                    uint64_t from_rev);

}  // namespace tandra
