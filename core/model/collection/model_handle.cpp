#include "model/collection/model_handle.h"

#include <chrono>
#include <new>
#include <variant>
#include <vector>

#include "model/devices/device_session.h"

namespace tandra {
namespace {

// How long a thread that hands work to the other side looks for what comes back before it goes
// to sleep on it: a wake-up from sleep costs tens of microseconds, more than an edit takes. The
// caller looks while its edit is applied; the model thread looks for the next request of a run
// of edits that come one behind the other.
inline constexpr std::chrono::microseconds answer_look = std::chrono::microseconds(200);
inline constexpr std::chrono::microseconds next_request_look = std::chrono::microseconds(50);

void look_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// A value from `from` as recv gives it, looked for without sleeping during `look` first.
template <typename T>
auto recv_looking_first(Receiver<T>& from, std::chrono::microseconds look) {
    const auto until = std::chrono::steady_clock::now() + look;
    for (unsigned round = 0;; ++round) {
        auto taken = from.try_recv();
        if (taken || taken.error() != RecvError::Empty) {
            return taken;
        }
        // The clock is read only every so often; the pauses in between are short.
        if (round % 16 == 15 && std::chrono::steady_clock::now() >= until) {
            break;
        }
        look_pause();
    }
    return from.recv();
}

// A thread body that ends by an uncaught failure ends its thread as a return would: its links are
// released on the way out, so the saver sees the model gone and makes its final save, and
// releasing the handle still returns. Running out of memory still stops the process.
template <typename Links>
void run_to_end(void (*body)(Links), Links links) {
    try {
        body(std::move(links));
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
    }
}

struct ModelLoopLinks {
    ModelState state;
    Receiver<ModelRequest> requests;
    std::optional<Sender<SaveSignal>> changed;  // none without a saver
    std::optional<Sender<SaveSignal>> stop;
    std::shared_ptr<SnapshotCell> snapshots;
    std::shared_ptr<ModelSubscribers> subscribers;
};

// After a commit: publish the snapshot and queue the events, then answer. The subscribers are
// woken and the saver signalled later, while no request is waiting (never waiting for either):
// the caller thus has its answer before the model pays for the wake-ups and finds the events
// queued already when it arrives, and edits that come one behind the other are not held up by
// the wake-ups of those before them, which one round of wake-ups then serves.
bool answer(const Sender<TransactionResult>& to, ModelLoopLinks& links, TransactionResult result) {
    const auto* committed = std::get_if<transaction_results::Committed>(&result);
    const bool published = committed != nullptr;
    if (published) {
        links.snapshots->exchange(std::make_shared<const ModelState>(links.state));
        notify_subscribers_unwoken(*links.subscribers,
                                   CoreEvents{committed->rev, committed->events}, committed->rev);
    }
    (void)to.try_send(std::move(result));  // a requester that stopped listening loses it
    return published;
}

// The wake-ups owed since the last commit, the subscribers woken one by one in list order so
// that a request coming in meanwhile is served first. A commit starts them again from the list's
// start (waking a subscriber twice costs nothing), since its fan-out may have shortened the list.
struct OwedWakes {
    bool owed = false;
    size_t next = 0;    // the subscriber to wake next
    size_t nudged = 0;  // the subscriber a request that found others queued wakes next

    void after_commit() {
        owed = true;
        next = 0;
    }
};

// True when every owed wake-up was made; false when a request came in first, which is then in
// `request`.
template <typename Request>
bool wake_until_request(ModelLoopLinks& links, OwedWakes& wakes, Request& request) {
    while (wakes.owed) {
        if (!wake_subscriber(*links.subscribers, wakes.next)) {
            wakes.owed = false;
            if (links.changed) {
                (void)links.changed->try_send(SaveSignal{});  // a signal already queued will do
            }
            break;
        }
        ++wakes.next;
        request = links.requests.try_recv();
        if (request || request.error() != RecvError::Empty) {
            return false;
        }
    }
    return true;
}

// While requests keep coming, each wakes one subscriber in turn, so a steady run of them
// never leaves the subscribers asleep on what is queued for them.
void nudge_one(ModelLoopLinks& links, OwedWakes& wakes) {
    if (!wakes.owed) {
        return;
    }
    if (!wake_subscriber(*links.subscribers, wakes.nudged)) {
        wakes.nudged = 0;
        (void)wake_subscriber(*links.subscribers, wakes.nudged);
    }
    ++wakes.nudged;
}

void model_loop(ModelLoopLinks links) {
    EditHistory history;
    OwedWakes wakes;
    for (bool running = true; running;) {
        auto request = links.requests.try_recv();
        if (request || request.error() != RecvError::Empty) {
            nudge_one(links, wakes);
        } else if (wake_until_request(links, wakes, request)) {
            request = recv_looking_first(links.requests, next_request_look);
        }
        if (!request) {
            break;  // every sender is gone
        }
        std::visit(
            [&](auto& r) {
                using R = std::decay_t<decltype(r)>;
                if constexpr (std::is_same_v<R, model_requests::Shutdown>) {
                    running = false;
                } else if constexpr (std::is_same_v<R, model_requests::Labels>) {
                    (void)r.answer.try_send(history_labels(history));
                } else if constexpr (std::is_same_v<R, model_requests::Apply>) {
                    if (answer(r.answer, links,
                               apply_transaction(links.state, history, std::move(r.transaction)))) {
                        wakes.after_commit();
                    }
                } else if constexpr (std::is_same_v<R, model_requests::Undo>) {
                    if (answer(r.answer, links, undo_last(links.state, history))) {
                        wakes.after_commit();
                    }
                } else {
                    if (answer(r.answer, links, redo_last(links.state, history))) {
                        wakes.after_commit();
                    }
                }
            },
            *request);
    }
    if (wakes.owed) {
        wake_subscribers(*links.subscribers);
        if (links.changed) {
            (void)links.changed->try_send(SaveSignal{});
        }
    }
    // Later sends fail at once; requests still queued are dropped unanswered, so their
    // requesters see their answer queues close and take that as nothing.
    links.requests.close();
    while (links.requests.try_recv()) {
    }
    if (links.stop) {
        (void)links.stop->send(SaveSignal{});
    }
}

// Sends the request `make` builds around a one-slot answer queue and waits for the answer; none
// when the model thread has ended.
template <typename Answer, typename Make>
std::optional<Answer> ask(const Sender<ModelRequest>& requests, Make make) {
    auto [answer_tx, answer_rx] = make_channel<Answer>(1);
    if (!requests.send(make(std::move(answer_tx)))) {
        return std::nullopt;
    }
    auto answer = recv_looking_first(answer_rx, answer_look);
    if (!answer) {
        return std::nullopt;
    }
    return *std::move(answer);
}

TransactionResult result_or_nothing(std::optional<TransactionResult> result) {
    return result ? *std::move(result) : TransactionResult{transaction_results::Nothing{}};
}

TransactionResult submit(const Sender<ModelRequest>& requests, Transaction transaction) {
    return result_or_nothing(ask<TransactionResult>(requests, [&](auto answer) {
        return ModelRequest{model_requests::Apply{std::move(transaction), std::move(answer)}};
    }));
}

}  // namespace

std::unique_ptr<ModelHandle> spawn_model(ModelState state,
                                         std::optional<std::filesystem::path> folder,
                                         SaverTiming timing, EditDevices devices) {
    std::unique_ptr<ModelHandle> handle(new ModelHandle());
    handle->devices_ = std::move(devices);
    handle->snapshots_ = std::make_shared<SnapshotCell>(std::make_shared<const ModelState>(state));
    handle->subscribers_ = std::make_shared<ModelSubscribers>();

    auto requests = make_channel<ModelRequest>(model_request_capacity);
    auto changed = make_channel<SaveSignal>(1);
    auto stop = make_channel<SaveSignal>(1);
    auto save_now_queue = make_channel<SaveNowRequest>(4);
    handle->requests_ = std::move(requests.sender);

    ModelLoopLinks links{std::move(state), std::move(requests.receiver), std::nullopt,
                         std::nullopt,     handle->snapshots_,           handle->subscribers_};
    if (folder) {
        SaverLinks saver{std::move(changed.receiver),
                         std::move(stop.receiver),
                         std::move(save_now_queue.receiver),
                         std::move(*folder),
                         handle->snapshots_,
                         handle->subscribers_,
                         links.state.rev,
                         timing};
        handle->saver_thread_.emplace("tandra-saver", run_to_end<SaverLinks>, saver_loop,
                                      std::move(saver));
        handle->save_now_ = std::move(save_now_queue.sender);
        links.changed = std::move(changed.sender);
        links.stop = std::move(stop.sender);
    }
    handle->model_thread_ =
        NamedThread("tandra-model", run_to_end<ModelLoopLinks>, model_loop, std::move(links));
    return handle;
}

// Asks the model thread to stop before waiting for anything, and waits for the saver only after
// the model thread, which the saver ends after by itself. A model thread already gone cannot take
// the request; that is fine.
ModelHandle::~ModelHandle() {
    (void)requests_.send(model_requests::Shutdown{});
    if (model_thread_.joinable()) {
        model_thread_.join();
    }
    if (saver_thread_ && saver_thread_->joinable()) {
        saver_thread_->join();
    }
}

TransactionResult submit_transaction(ModelHandle& handle, Transaction transaction) {
    return submit(handle.requests_, std::move(transaction));
}

TransactionResult submit_edit(ModelHandle& handle, Transaction transaction) {
    if (!handle.devices_.attach) {
        return submit(handle.requests_, std::move(transaction));
    }
    const std::vector<DeviceInUse> in_use =
        handle.devices_.attach(transaction, *handle.snapshots_->load());
    TransactionResult outcome = submit(handle.requests_, std::move(transaction));
    if (std::holds_alternative<transaction_results::Committed>(outcome) && !in_use.empty()) {
        for (const DeviceInUse& pair : in_use) {
            device_session_remember(pair.source, pair.device);
        }
        // The commit's notice brings the device layer's watchers a look anyway; telling them
        // again once the devices are remembered makes sure a look taken before that is followed
        // by one that sees them.
        if (handle.devices_.learned) {
            handle.devices_.learned();
        }
    }
    return outcome;
}

TransactionResult submit_transaction(const ModelClient& client, Transaction transaction) {
    return submit(client.requests, std::move(transaction));
}

TransactionResult undo_and_wait(ModelHandle& handle) {
    return result_or_nothing(ask<TransactionResult>(handle.requests_, [](auto answer) {
        return ModelRequest{model_requests::Undo{std::move(answer)}};
    }));
}

TransactionResult redo_and_wait(ModelHandle& handle) {
    return result_or_nothing(ask<TransactionResult>(handle.requests_, [](auto answer) {
        return ModelRequest{model_requests::Redo{std::move(answer)}};
    }));
}

HistoryLabels undo_redo_labels(ModelHandle& handle) {
    auto labels = ask<HistoryLabels>(handle.requests_, [](auto answer) {
        return ModelRequest{model_requests::Labels{std::move(answer)}};
    });
    return labels ? *std::move(labels) : HistoryLabels{};
}

std::shared_ptr<const ModelState> model_snapshot(const ModelHandle& handle) {
    return handle.snapshots_->load();
}

std::shared_ptr<const ModelState> client_snapshot(const ModelClient& client) {
    return client.snapshots->load();
}

ModelClient model_client(const ModelHandle& handle) {
    return ModelClient{handle.requests_, handle.snapshots_};
}

EventSubscription subscribe_events(ModelHandle& handle) {
    return add_subscriber(*handle.subscribers_);
}

EventSubscription subscribe_to_end(ModelHandle& handle) {
    return add_end_subscriber(*handle.subscribers_);
}

bool save_now(ModelHandle& handle, std::chrono::milliseconds timeout) {
    if (!handle.save_now_) {
        return true;
    }
    auto [answer_tx, answer_rx] = make_channel<bool>(1);
    if (!handle.save_now_->send_timeout(SaveNowRequest{std::move(answer_tx)}, timeout)) {
        return false;
    }
    auto answer = answer_rx.recv_timeout(timeout);  // counted from the moment it was queued
    return answer && *answer;
}

}  // namespace tandra
