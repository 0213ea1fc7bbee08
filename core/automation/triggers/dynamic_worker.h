#pragma once
// The "tandra-dynamic" worker: keeps every dynamic source showing the entry its library chooses
// now (once a minute, at once when the title, the category or a library changes, and when the
// program scene changes), and fires the category_changed and title_changed rules, being the one
// part of the engine that follows the stream's title and category.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation/triggers/stream_announcements.h"
#include "base/thread.h"
#include "model/edit/transactions/edit_transaction.h"

namespace tandra {

class RuleFiring;
struct ModelState;

struct DynamicInputs {
    std::function<std::shared_ptr<const ModelState>()> snapshot;
    RuleFiring* firing = nullptr;
    StreamAnnouncements* announcements = nullptr;
    // Applies a transaction on the model thread and waits for its answer.
    std::function<TransactionResult(Transaction)> apply;
    // The local time the libraries are judged at (local_now in the studio).
    std::function<MatchContext()> local_time;
};

// One worker's passes, driven by its thread (or by a test).
class DynamicWorker {
  public:
    explicit DynamicWorker(DynamicInputs inputs);
    // Triggers first (category, then titles in the order they came), then the switches.
    void pass();
    // What one message asks of the next pass.
    void take(const DynamicEvent& event);

  private:
    void fire_category_rules(const ModelState& snapshot);
    void fire_title_rules(const ModelState& snapshot);
    void switch_sources(const ModelState& snapshot);

    DynamicInputs in_;
    std::optional<std::string> last_category_;
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> titles_;
    bool force_ = false;
    bool first_pass_ = true;
};

// The wait until about 50 ms after the next whole minute of `unix_seconds`.
std::chrono::milliseconds dynamic_wait(double unix_seconds);

// Owns the worker's thread, registered as a listener of the announcements; the sender it gives
// out is the automation thread's (SwitchNow on a program scene change, Wake on a library change).
class DynamicWorkerThread {
  public:
    explicit DynamicWorkerThread(DynamicInputs inputs);
    // Wakes the worker and waits for the pass in progress to end.
    ~DynamicWorkerThread();
    DynamicWorkerThread(const DynamicWorkerThread&) = delete;
    DynamicWorkerThread& operator=(const DynamicWorkerThread&) = delete;
    const Sender<DynamicEvent>& sender() const { return sender_; }

  private:
    Sender<DynamicEvent> sender_;
    NamedThread thread_;
};

}  // namespace tandra
