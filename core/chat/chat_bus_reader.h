#pragma once
// How the chat overlay reads the process-wide chat bus. Each operation takes the bus's own lock
// for its duration only; the overlay never writes the bus.

#include <cstdint>
#include <optional>
#include <vector>

#include "chat/records/chat_bus_records.h"
#include "chat/records/chat_event.h"

namespace tandra::chat {

struct ChangesSince {
    std::vector<ChatChange> changes;  // oldest first
    uint64_t last_seq = 0;            // the number of the last change returned
};

struct HistorySnapshot {
    std::vector<ChatEvent> events;  // oldest first
    uint64_t seq = 0;               // the bus's change number when the copy was taken
};

class ChatBusReader {
  public:
    virtual ~ChatBusReader() = default;
    // The changes logged after `seq`, at most `limit`; nothing when the log no longer reaches
    // back to seq + 1.
    virtual std::optional<ChangesSince> changes_since(uint64_t seq, size_t limit) const = 0;
    virtual HistorySnapshot history_snapshot() const = 0;
    virtual std::vector<ClearPoint> clear_points() const = 0;
    virtual std::optional<ChatEvent> pinned_message() const = 0;
};

}  // namespace tandra::chat
