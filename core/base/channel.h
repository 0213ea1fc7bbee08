#pragma once
// Bounded first-in first-out channels with many senders and one receiver, and select_recv, a
// wait on several channels at once.
//
// Each channel is one State: the queue, the sender count and the closed flag under one mutex,
// with one condition variable per direction. select_recv cannot sleep on several channels'
// condition variables, so it brings a Waiter of its own (a flag and a condition variable) and
// registers it with every channel it watches; a channel wakes its registered waiters whenever it
// may have become ready (a value queued, its last sender gone, a close). The waiter is registered
// and its flag cleared before the queues are polled, so a change between the poll and the wait is
// never lost. Lock order: a channel's mutex, then a waiter's mutex; never the other way round.
//
// Time-outs run on std::chrono::steady_clock. A time-out too large to add to the clock waits
// without limit; a time-out of zero or less only looks.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace tandra {

enum class SendErrorKind {
    Full,      // try_send: no room at the moment
    TimedOut,  // send_timeout: no room before the time-out
    Closed,    // the channel was closed or its receiver is gone: nothing will be received
};

template <typename T>
struct SendError {
    SendErrorKind kind;
    T value;  // the value that was not sent, handed back
};

enum class RecvError {
    Empty,         // try_recv: nothing queued at the moment
    TimedOut,      // recv_timeout, select_recv: nothing came before the time-out
    Disconnected,  // nothing queued and nothing more can come: every sender is gone, or the
                   // channel was closed
};

template <typename T>
class Sender;
template <typename T>
class Receiver;

namespace channel_detail {

using Clock = std::chrono::steady_clock;

// The moment a wait of `timeout` ends, or nullopt to wait without limit.
inline std::optional<Clock::time_point> deadline_after(std::chrono::milliseconds timeout) {
    const Clock::time_point now = Clock::now();
    if (timeout <= std::chrono::milliseconds::zero()) {
        return now;
    }
    // Compared in milliseconds: converting a huge time-out to the clock's unit would overflow.
    if (timeout >=
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now)) {
        return std::nullopt;
    }
    return now + timeout;
}

// Waits on `cv` until `ready()` holds or the deadline passes; returns ready().
template <typename Ready>
bool wait_until(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                const std::optional<Clock::time_point>& deadline, Ready ready) {
    if (!deadline) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_until(lock, *deadline, ready);
}

// The wake-up flag of one select_recv call, registered with each channel it watches.
struct Waiter {
    std::mutex mutex;
    std::condition_variable woken;
    bool ready = false;

    void wake() {
        std::lock_guard lock(mutex);
        ready = true;
        woken.notify_one();
    }
};

template <typename T>
struct State {
    explicit State(std::size_t capacity) : capacity(std::max<std::size_t>(capacity, 1)) {}

    std::mutex mutex;
    std::condition_variable not_empty;  // a blocked recv waits here
    std::condition_variable not_full;   // a blocked send waits here
    std::deque<T> queue;                // grows on demand: a capacity is a limit, not a reservation
    std::vector<Waiter*> waiters;       // select_recv calls watching this channel
    const std::size_t capacity;
    std::size_t senders = 1;
    bool closed = false;  // set by close() from either end, and when the receiver is dropped

    // The callers of the members below hold `mutex`.
    bool has_room() const { return queue.size() < capacity; }
    bool ended() const { return closed || senders == 0; }

    void wake_receivers() {
        not_empty.notify_all();
        for (Waiter* waiter : waiters) {
            waiter->wake();
        }
    }

    void push(T value) {
        queue.push_back(std::move(value));
        // One value feeds one receiver; a select_recv watcher may be that one, so wake it too.
        not_empty.notify_one();
        for (Waiter* waiter : waiters) {
            waiter->wake();
        }
    }

    // Queues without waking anyone; the sender wakes the receivers later (Sender::wake).
    void push_unwoken(T value) { queue.push_back(std::move(value)); }

    T pop() {
        T value = std::move(queue.front());
        queue.pop_front();
        not_full.notify_one();
        return value;
    }

    void close() {
        closed = true;
        not_full.notify_all();
        wake_receivers();
    }

    void watch(Waiter* waiter) {
        std::lock_guard lock(mutex);
        waiters.push_back(waiter);
    }

    void unwatch(Waiter* waiter) {
        std::lock_guard lock(mutex);
        // One entry per watch(): the same receiver may be passed twice to one select_recv.
        waiters.erase(std::find(waiters.begin(), waiters.end(), waiter));
    }
};

// A value, Disconnected, or nullopt while the channel has nothing to give yet.
template <typename T>
std::optional<std::expected<T, RecvError>> take_if_ready(State<T>* state) {
    // Built in place: copying an expected of an empty T makes g++ warn about the unused bytes.
    using Taken = std::optional<std::expected<T, RecvError>>;
    if (state == nullptr) {
        return Taken(std::in_place, std::unexpect, RecvError::Disconnected);
    }
    std::lock_guard lock(state->mutex);
    if (!state->queue.empty()) {
        return Taken(std::in_place, state->pop());
    }
    if (state->ended()) {
        return Taken(std::in_place, std::unexpect, RecvError::Disconnected);
    }
    return std::nullopt;
}

struct Access;

}  // namespace channel_detail

// The sending end. Copies are further senders on the same channel; the receiver learns that the
// channel is disconnected once every copy is gone. One Sender may be used by several threads.
// A default-made or moved-from Sender belongs to no channel and fails every send with Closed.
template <typename T>
class Sender {
  public:
    using SendResult = std::expected<void, SendError<T>>;

    Sender() = default;
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept = default;
    // Copy and move assignment both: the old channel loses this sender when `other` goes.
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { release(); }

    // Queues the value if there is room; never waits.
    SendResult try_send(T value) const {
        if (!state_) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        std::lock_guard lock(state_->mutex);
        if (state_->closed) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        if (!state_->has_room()) {
            return failed(SendErrorKind::Full, std::move(value));
        }
        state_->push(std::move(value));
        return {};
    }

    // Queues the value as try_send does but wakes no receiver: one that is asleep sleeps on
    // until wake(), while one that looks finds the value. A sender that queued this way must
    // call wake() afterwards. This lets a sender hand out several values first and pay for the
    // wake-ups later, once its urgent work is done.
    SendResult try_send_unwoken(T value) const {
        if (!state_) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        std::lock_guard lock(state_->mutex);
        if (state_->closed) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        if (!state_->has_room()) {
            return failed(SendErrorKind::Full, std::move(value));
        }
        state_->push_unwoken(std::move(value));
        return {};
    }

    // Wakes the receivers (blocked ones and select_recv watchers) if something is queued; the
    // follow-up of try_send_unwoken.
    void wake() const {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            if (!state_->queue.empty()) {
                state_->wake_receivers();
            }
        }
    }

    // Waits without limit for room; fails only with Closed.
    SendResult send(T value) const { return send_until(std::move(value), std::nullopt); }

    // Waits at most `timeout` for room; fails with TimedOut or Closed.
    SendResult send_timeout(T value, std::chrono::milliseconds timeout) const {
        return send_until(std::move(value), channel_detail::deadline_after(timeout));
    }

    // Ends the channel for every sender; the receiver still gets what is queued.
    void close() const {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            state_->close();
        }
    }

  private:
    friend struct channel_detail::Access;
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    static SendResult failed(SendErrorKind kind, T&& value) {
        return std::unexpected(SendError<T>{kind, std::move(value)});
    }

    SendResult send_until(T value,
                          const std::optional<channel_detail::Clock::time_point>& deadline) const {
        if (!state_) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        std::unique_lock lock(state_->mutex);
        channel_detail::wait_until(lock, state_->not_full, deadline,
                                   [&] { return state_->closed || state_->has_room(); });
        if (state_->closed) {
            return failed(SendErrorKind::Closed, std::move(value));
        }
        if (!state_->has_room()) {
            return failed(SendErrorKind::TimedOut, std::move(value));
        }
        state_->push(std::move(value));
        return {};
    }

    void release() noexcept {
        if (!state_) {
            return;
        }
        {
            std::lock_guard lock(state_->mutex);
            if (--state_->senders == 0) {
                state_->wake_receivers();
            }
        }
        state_.reset();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

// The receiving end; move-only. Meant for one consuming thread, though concurrent use is safe
// (each value still goes to exactly one caller). Dropping it closes the channel and discards the
// queued values at once, so that answer channels inside them tell their waiters straight away.
// A default-made or moved-from Receiver belongs to no channel and reports Disconnected.
template <typename T>
class Receiver {
  public:
    using RecvResult = std::expected<T, RecvError>;

    Receiver() = default;
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&& other) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            release();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Receiver() { release(); }

    // A queued value, or Empty or Disconnected; never waits.
    RecvResult try_recv() {
        auto taken = channel_detail::take_if_ready(state_.get());
        if (!taken) {
            return std::unexpected(RecvError::Empty);
        }
        return std::move(*taken);
    }

    // Waits without limit; fails only with Disconnected, after every queued value was taken.
    RecvResult recv() { return recv_until(std::nullopt); }

    // Waits at most `timeout`; fails with TimedOut or Disconnected.
    RecvResult recv_timeout(std::chrono::milliseconds timeout) {
        return recv_until(channel_detail::deadline_after(timeout));
    }

    // Further sends fail with Closed; what is queued can still be received.
    void close() {
        if (state_) {
            std::lock_guard lock(state_->mutex);
            state_->close();
        }
    }

  private:
    friend struct channel_detail::Access;
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}

    RecvResult recv_until(const std::optional<channel_detail::Clock::time_point>& deadline) {
        if (!state_) {
            return std::unexpected(RecvError::Disconnected);
        }
        std::unique_lock lock(state_->mutex);
        channel_detail::wait_until(lock, state_->not_empty, deadline,
                                   [&] { return !state_->queue.empty() || state_->ended(); });
        if (!state_->queue.empty()) {
            return state_->pop();
        }
        if (state_->ended()) {
            return std::unexpected(RecvError::Disconnected);
        }
        return std::unexpected(RecvError::TimedOut);
    }

    void release() noexcept {
        if (!state_) {
            return;
        }
        std::deque<T> discarded;
        {
            std::lock_guard lock(state_->mutex);
            state_->close();
            discarded.swap(state_->queue);
        }
        state_.reset();
        // `discarded` is destroyed after the lock is released: a value may hold an end of this
        // very channel, whose destructor takes the lock again.
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
struct ChannelEnds {
    Sender<T> sender;
    Receiver<T> receiver;
};

namespace channel_detail {

struct Access {
    template <typename T>
    static ChannelEnds<T> make(std::size_t capacity) {
        auto state = std::make_shared<State<T>>(capacity);
        return {Sender<T>(state), Receiver<T>(std::move(state))};
    }

    template <typename T>
    static State<T>* state(Receiver<T>& receiver) {
        return receiver.state_.get();
    }
};

}  // namespace channel_detail

// A channel holding at most `capacity` values; a capacity of 0 is taken as 1.
//     auto [tx, rx] = make_channel<Request>(256);
template <typename T>
ChannelEnds<T> make_channel(std::size_t capacity) {
    return channel_detail::Access::make<T>(capacity);
}

// What select_recv took: alternative I is the outcome of the I-th receiver, its value or
// Disconnected. index() tells which receiver was ready; std::get<I> reads it.
template <typename... Ts>
using Selected = std::variant<std::expected<Ts, RecvError>...>;

namespace channel_detail {

// Where a select_recv call starts looking. Turning the start on every call means that among
// queues that are always ready each gets its turn, and none has priority.
inline std::size_t next_select_start(std::size_t count) {
    thread_local std::size_t turn = 0;
    return turn++ % count;
}

template <typename Out, std::size_t I, typename T>
bool take_into(Out& out, State<T>* state) {
    auto taken = take_if_ready(state);
    if (!taken) {
        return false;
    }
    out.emplace(std::in_place_index<I>, std::move(*taken));
    return true;
}

template <std::size_t... I, typename... Ts>
std::expected<Selected<Ts...>, RecvError> select_recv(std::index_sequence<I...>,
                                                      std::chrono::milliseconds timeout,
                                                      State<Ts>*... states) {
    constexpr std::size_t count = sizeof...(Ts);
    const auto deadline = deadline_after(timeout);
    const std::size_t start = next_select_start(count);
    std::optional<Selected<Ts...>> out;
    auto poll = [&] {
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t at = (start + step) % count;
            bool taken = false;
            ((taken = taken || (at == I && take_into<decltype(out), I>(out, states))), ...);
            if (taken) {
                return true;
            }
        }
        return false;
    };

    if (poll()) {
        return std::move(*out);
    }
    Waiter waiter;
    ((states != nullptr ? states->watch(&waiter) : void()), ...);
    struct Unwatch {
        Waiter* waiter;
        std::tuple<State<Ts>*...> states;
        ~Unwatch() {
            std::apply([&](auto*... s) { ((s != nullptr ? s->unwatch(waiter) : void()), ...); },
                       states);
        }
    } unwatch{&waiter, {states...}};

    for (;;) {
        {
            std::lock_guard lock(waiter.mutex);
            waiter.ready = false;
        }
        if (poll()) {
            return std::move(*out);
        }
        std::unique_lock lock(waiter.mutex);
        // No wake-up since the flag was cleared means nothing became ready after the poll.
        if (!wait_until(lock, waiter.woken, deadline, [&] { return waiter.ready; })) {
            return std::unexpected(RecvError::TimedOut);
        }
    }
}

}  // namespace channel_detail

// Waits at most `timeout` until one of the receivers has a value or is disconnected, and takes
// from that one. Among receivers ready at the same time none has priority: the start of the
// search turns from call to call. Fails only with TimedOut.
//     auto ready = select_recv(wait, changed_rx, stop_rx, save_now_rx);
//     if (ready && ready->index() == 2) {
//         auto& request = std::get<2>(*ready);  // the request, or Disconnected
//     }
template <typename... Ts>
std::expected<Selected<Ts...>, RecvError> select_recv(std::chrono::milliseconds timeout,
                                                      Receiver<Ts>&... receivers) {
    static_assert(sizeof...(Ts) > 0, "select_recv needs at least one receiver");
    return channel_detail::select_recv(std::index_sequence_for<Ts...>{}, timeout,
                                       channel_detail::Access::state(receivers)...);
}

}  // namespace tandra
