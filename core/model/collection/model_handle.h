#pragma once
// The model thread "tandra-model" and the core's handle on it. Only the model thread changes the
// open collection: every edit reaches it as a request on one bounded queue and is applied strictly
// one at a time. After each commit it publishes the new state, tells every subscriber and signals
// the saver; readers on any thread take the published state lock-free and never wait for it.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/thread.h"
#include "model/collection/edit_devices.h"
#include "model/collection/model_notices.h"
#include "model/collection/saver.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"

namespace tandra {

inline constexpr size_t model_request_capacity = 256;

namespace model_requests {
struct Apply {
    Transaction transaction;
    Sender<TransactionResult> answer;
};
struct Undo {
    Sender<TransactionResult> answer;
};
struct Redo {
    Sender<TransactionResult> answer;
};
struct Labels {
    Sender<HistoryLabels> answer;
};
struct Shutdown {};
}  // namespace model_requests

using ModelRequest = std::variant<model_requests::Apply, model_requests::Undo, model_requests::Redo,
                                  model_requests::Labels, model_requests::Shutdown>;

// A light sending link to the model thread for core services on their own threads. It owns no
// thread and stops nothing; any number may exist.
struct ModelClient {
    Sender<ModelRequest> requests;
    std::shared_ptr<const SnapshotCell> snapshots;
};

// The owning handle on the open collection. Destroying it closes the model: the shutdown request
// goes behind every request queued before it, the model thread is joined, then the saver, which
// makes its final save.
class ModelHandle {
  public:
    ModelHandle(const ModelHandle&) = delete;
    ModelHandle& operator=(const ModelHandle&) = delete;
    ~ModelHandle();

  private:
    friend std::unique_ptr<ModelHandle> spawn_model(ModelState,
                                                    std::optional<std::filesystem::path>,
                                                    SaverTiming, EditDevices);
    friend ModelClient model_client(const ModelHandle&);
    friend std::shared_ptr<const ModelState> model_snapshot(const ModelHandle&);
    friend EventSubscription subscribe_events(ModelHandle&);
    friend EventSubscription subscribe_to_end(ModelHandle&);
    friend bool save_now(ModelHandle&, std::chrono::milliseconds);
    friend TransactionResult submit_transaction(ModelHandle&, Transaction);
    friend TransactionResult submit_edit(ModelHandle&, Transaction);
    friend TransactionResult undo_and_wait(ModelHandle&);
    friend TransactionResult redo_and_wait(ModelHandle&);
    friend HistoryLabels undo_redo_labels(ModelHandle&);
    ModelHandle() = default;

    Sender<ModelRequest> requests_;
    std::optional<Sender<SaveNowRequest>> save_now_;  // none without a collection folder
    std::shared_ptr<SnapshotCell> snapshots_;
    std::shared_ptr<ModelSubscribers> subscribers_;
    EditDevices devices_;
    NamedThread model_thread_;
    std::optional<NamedThread> saver_thread_;  // none without a collection folder
};

// Starts the saver (with a folder) and then the model thread for `state`. Without a folder
// nothing is ever written. `devices` is the device layer submit_edit asks.
std::unique_ptr<ModelHandle> spawn_model(ModelState state,
                                         std::optional<std::filesystem::path> folder,
                                         SaverTiming timing = {}, EditDevices devices = {});

// Applies a transaction on the model thread and waits for the answer. When the answer is
// committed with revision N, snapshot N is published and every subscriber was offered its
// notice. Nothing when the model thread has ended.
TransactionResult submit_transaction(ModelHandle& handle, Transaction transaction);
TransactionResult submit_transaction(const ModelClient& client, Transaction transaction);
inline TransactionResult apply_and_wait(ModelHandle& handle, Transaction transaction) {
    return submit_transaction(handle, std::move(transaction));
}
inline TransactionResult apply_and_wait(const ModelClient& client, Transaction transaction) {
    return submit_transaction(client, std::move(transaction));
}
// An edit from outside the core (the C interface's transactions): the device layer given at
// opening first appends the identities of the devices it points sources at, then it is applied as
// submit_transaction applies it. Once it commits, the device session learns those devices and the
// device layer is told; a refused edit teaches the session nothing.
TransactionResult submit_edit(ModelHandle& handle, Transaction transaction);
TransactionResult undo_and_wait(ModelHandle& handle);
TransactionResult redo_and_wait(ModelHandle& handle);
HistoryLabels undo_redo_labels(ModelHandle& handle);

// The state last published; lock-free, on any thread. It stays alive as long as it is held.
std::shared_ptr<const ModelState> model_snapshot(const ModelHandle& handle);
std::shared_ptr<const ModelState> client_snapshot(const ModelClient& client);

ModelClient model_client(const ModelHandle& handle);

// A new subscriber's receiving end (1024 notices). Releasing it unsubscribes.
EventSubscription subscribe_events(ModelHandle& handle);

// A receiving end that hears no events and reports Disconnected once the model has ended: for
// a thread that lives as long as the model, woken by none of its commits.
EventSubscription subscribe_to_end(ModelHandle& handle);

// Whether the collection file holds the latest state after asking the saver to write it now,
// waiting at most `timeout` to queue the request and again for the answer. True at once without
// a saver.
bool save_now(ModelHandle& handle, std::chrono::milliseconds timeout);

}  // namespace tandra
