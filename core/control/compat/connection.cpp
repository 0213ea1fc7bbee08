#include "control/compat/connection.h"

#include <unistd.h>

#include <condition_variable>
#include <stdexcept>
#include <deque>
#include <thread>
#include <variant>

#include "base/thread.h"
#include "control/compat/events.h"
#include "control/compat/msgpack.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::control::compat {

namespace {

using namespace std::chrono_literals;

constexpr size_t replies_per_pass = 32;
constexpr size_t updates_per_pass = 256;

// Answers handed from the workers to the connection's thread.
struct Replies {
    std::mutex mutex;
    std::deque<Answer> answers;

    void add(Answer answer) {
        std::lock_guard lock(mutex);
        answers.push_back(std::move(answer));
    }
    std::optional<Answer> take() {
        std::lock_guard lock(mutex);
        if (answers.empty()) {
            return std::nullopt;
        }
        Answer answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
    size_t size() {
        std::lock_guard lock(mutex);
        return answers.size();
    }
};

// The single requests waiting for the request worker, each with its copy of the session.
struct RequestQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::pair<Session, json::Value>> jobs;
    bool closed = false;
};

struct WorkerQueues {
    RequestQueue requests;
    Replies request_replies;
    Replies batch_replies;
    std::atomic<size_t> running_batches{0};
    std::atomic<bool> worker_ended{false};
};

void request_worker(WorkerQueues& shared, ConnectionRecord& record) {
    while (!record.stop.load()) {
        std::unique_lock lock(shared.requests.mutex);
        shared.requests.arrived.wait_for(lock, 20ms, [&] {
            return shared.requests.closed || !shared.requests.jobs.empty();
        });
        if (shared.requests.jobs.empty()) {
            if (shared.requests.closed) {
                break;
            }
            continue;
        }
        auto [session, message] = std::move(shared.requests.jobs.front());
        shared.requests.jobs.pop_front();
        lock.unlock();
        if (record.stop.load()) {
            break;
        }
        Answer answer = handle_message(session, message);
        if (shared.request_replies.size() >= max_pending_replies) {
            record.stop.store(true);
            break;
        }
        shared.request_replies.add(std::move(answer));
    }
    shared.worker_ended.store(true);
}

OutputStates output_baseline(ControllerCore& controller) {
    OutputStates states;
    for (const char* topic : {"stream", "record", "replay", "vcam"}) {
        states.emplace(topic, topic_snapshot(controller, topic).value_or(json::Value()));
    }
    return states;
}

const uint64_t* op_of(const json::Value& message) {
    const json::Value* op = message.find("op");
    return op != nullptr ? std::get_if<uint64_t>(&op->data) : nullptr;
}

class Connection {
  public:
    Connection(net::WsServerConnection& ws, const ConnectionSetup& setup)
        : ws_(ws), setup_(setup) {}

    void run() {
        session_ = new_session(setup_.studio, setup_.password, setup_.salt);
        session_.authentication_required = setup_.authentication_required;
        record_ = session_.record;
        record_->label = setup_.label;
        record_->clock = setup_.clock;
        record_->log = setup_.log;
        record_->write_line("obs-websocket: \"" + setup_.label + "\" connected\n");
        try {
            worker_ = NamedThread("tandra-obs-request",
                                  [this] { request_worker(*shared_, *record_); });
        } catch (const std::system_error&) {
            ws_.close(4000, "request worker unavailable");
            return;
        }
        ControllerCore* controller = setup_.studio ? setup_.studio->controller.get() : nullptr;
        if (controller != nullptr) {
            updates_ = subscribe(controller->shared);
            baseline_ = current_model_snapshot(*controller);
        }
        if (send(hello(session_))) {
            loop();
        }
        end();
    }

  private:
    bool send(const json::Value& message) {
        ++session_.sent;
        if (setup_.msgpack) {
            const std::vector<uint8_t> bytes = msgpack_encode(message);
            return ws_.send_binary(bytes).has_value();
        }
        return ws_.send_text(json::to_compact_text(message)).has_value();
    }

    void close(const Close& close) { ws_.close(close.code, close.reason); }

    bool stopping() const {
        return record_->stop.load() || (setup_.listener_stop != nullptr && setup_.listener_stop->load());
    }

    void loop() {
        const auto greeted = setup_.clock->monotonic_ns();
        auto last_message = greeted;
        auto last_ping = greeted;
        while (true) {
            if (stopping()) {
                if (setup_.listener_stop != nullptr && setup_.listener_stop->load() &&
                    session_.identified && (session_.subscriptions & intent::general) != 0) {
                    send(event_message("ExitStarted", intent::general, {}));
                }
                return close({4011, "listener stopped"});
            }
            const auto now = setup_.clock->monotonic_ns();
            if (!session_.identified && now - greeted >= identify_limit) {
                return close({4007, "Identify timeout"});
            }
            if (now - last_message > keepalive_limit) {
                return close({4000, "keepalive timeout"});
            }
            if (now - last_ping >= ping_interval) {
                if (!ws_.send_ping()) {
                    return;
                }
                last_ping = now;
            }
            // Replies, batches' first.
            for (size_t i = 0; i < replies_per_pass; ++i) {
                std::optional<Answer> answer = shared_->batch_replies.take();
                if (!answer) {
                    answer = shared_->request_replies.take();
                }
                if (!answer) {
                    if (shared_->worker_ended.load() && !record_->stop.load()) {
                        return close({4011, "request worker ended"});
                    }
                    break;
                }
                if (const Close* ending = std::get_if<Close>(&*answer)) {
                    return close(*ending);
                }
                if (!send(std::get<json::Value>(*answer))) {
                    return;
                }
            }
            if (!pass_events()) {
                return;
            }
            auto got = ws_.read_for(setup_.poll);
            if (!got) {
                return;
            }
            if (!*got) {
                continue;
            }
            const net::WsMessage& message = **got;
            if (message.frame == net::WsFrame::close) {
                return;
            }
            last_message = setup_.clock->monotonic_ns();
            if (message.frame == net::WsFrame::ping || message.frame == net::WsFrame::pong) {
                continue;
            }
            if (!route(message)) {
                return;
            }
        }
    }

    // False when the connection ended.
    bool pass_events() {
        ControllerCore* controller = setup_.studio ? setup_.studio->controller.get() : nullptr;
        if (controller == nullptr) {
            return true;
        }
        std::vector<json::Value> events;
        std::shared_ptr<const ModelState> now = current_model_snapshot(*controller);
        if (!session_.identified) {
            while (updates_.try_recv()) {
            }
            baseline_ = std::move(now);
            outputs_ = output_baseline(*controller);
            return true;
        }
        if (now != baseline_) {
            ControlHost* host = setup_.studio->host.get();
            const SourceSize size = [host](const Uuid& source)
                -> std::optional<std::pair<double, double>> {
                const auto natural = host != nullptr ? host->source_natural_size(source) : std::nullopt;
                return natural ? std::optional(std::pair<double, double>(natural->width, natural->height))
                               : std::nullopt;
            };
            events = model_events(baseline_, now, size);
            baseline_ = std::move(now);
        }
        for (size_t i = 0; i < updates_per_pass; ++i) {
            auto update = updates_.try_recv();
            if (!update) {
                if (update.error() == RecvError::Disconnected) {
                    close({4011, "event queue overflow"});
                    return false;
                }
                break;
            }
            for (json::Value& event : server_events(outputs_, *update)) {
                events.push_back(std::move(event));
            }
        }
        for (const json::Value& event : events) {
            if (event_wanted(event, session_.subscriptions) && !send(event)) {
                return false;
            }
        }
        return true;
    }

    std::optional<json::Value> decode(const net::WsMessage& message) const {
        if (setup_.msgpack) {
            if (message.frame != net::WsFrame::binary) {
                return std::nullopt;
            }
            auto value = msgpack_decode(std::span(
                reinterpret_cast<const uint8_t*>(message.data.data()), message.data.size()));
            return value ? std::optional(std::move(*value)) : std::nullopt;
        }
        if (message.frame != net::WsFrame::text) {
            return std::nullopt;
        }
        auto value = json::parse_json_value(message.data);
        return value ? std::optional(std::move(*value)) : std::nullopt;
    }

    // False when the connection ended.
    bool route(const net::WsMessage& received) {
        std::optional<json::Value> message = decode(received);
        if (!message) {
            close({4002, "message decoding failed"});
            return false;
        }
        if (!session_.identified && setup_.locked_out && setup_.locked_out()) {
            close({4009, "authentication locked out"});
            return false;
        }
        const uint64_t* op = session_.identified ? op_of(*message) : nullptr;
        if (op != nullptr && *op == 8) {
            if (shared_->running_batches.fetch_add(1) >= max_running_batches) {
                close({4005, "too many pending requests"});
                return false;
            }
            ++session_.received;
            std::erase_if(batches_, [](Batch& batch) {
                if (!batch.done->load()) {
                    return false;
                }
                batch.thread.join();
                return true;
            });
            Session copy = session_;
            --copy.received;  // the handler counts the message itself
            auto done = std::make_shared<std::atomic<bool>>(false);
            try {
                std::thread thread([shared = shared_, copy = std::move(copy), done,
                                    batch = std::move(*message)]() mutable {
                    set_current_thread_name("tandra-obs-batch");
                    Answer answer = handle_message(copy, batch);
                    if (!copy.record->stop.load()) {
                        shared->batch_replies.add(std::move(answer));
                    }
                    shared->running_batches.fetch_sub(1);
                    done->store(true);
                });
                batches_.push_back(Batch{std::move(thread), std::move(done)});
            } catch (const std::system_error&) {
                shared_->running_batches.fetch_sub(1);
                close({4000, "request worker unavailable"});
                return false;
            }
            return true;
        }
        if (op != nullptr && *op == 6) {
            ++session_.received;
            std::lock_guard lock(shared_->requests.mutex);
            if (shared_->requests.jobs.size() >= max_pending_requests) {
                close({4005, "too many pending requests"});
                return false;
            }
            Session copy = session_;
            --copy.received;  // the handler counts the message itself
            shared_->requests.jobs.emplace_back(std::move(copy), std::move(*message));
            shared_->requests.arrived.notify_one();
            return true;
        }
        Answer answer = handle_message(session_, *message);
        if (const Close* ending = std::get_if<Close>(&answer)) {
            if (ending->code == 4009 && setup_.authentication_failed) {
                setup_.authentication_failed();
            }
            close(*ending);
            return false;
        }
        return send(std::get<json::Value>(answer));
    }

    void end() {
        {
            std::lock_guard lock(shared_->requests.mutex);
            shared_->requests.closed = true;
        }
        shared_->requests.arrived.notify_all();
        record_->stop.store(true);
        worker_ = NamedThread();
        for (Batch& batch : batches_) {
            batch.thread.join();
        }
    }

    net::WsServerConnection& ws_;
    const ConnectionSetup& setup_;
    Session session_;
    std::shared_ptr<ConnectionRecord> record_;
    std::shared_ptr<WorkerQueues> shared_ = std::make_shared<WorkerQueues>();
    NamedThread worker_;
    struct Batch {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Batch> batches_;
    Receiver<ListenerMessage> updates_;
    std::shared_ptr<const ModelState> baseline_;
    OutputStates outputs_;
};

}  // namespace

std::string client_label(std::string_view user_agent, std::string_view address, uint16_t port) {
    const std::string peer = std::string(address) + ":" + std::to_string(port);
    if (user_agent.empty()) {
        return "obs-websocket client " + peer;
    }
    return std::string(user_agent) + " (" + peer + ")";
}

void serve_connection(net::WsServerConnection& ws, const ConnectionSetup& setup) {
    try {
        Connection(ws, setup).run();
    } catch (const std::runtime_error& error) {
        // Only the challenge's random numbers can fail this way, before anything was sent.
        const std::string line = "obs-websocket: \"" + setup.label + "\" " + error.what() + "\n";
        if (setup.log) {
            setup.log(line);
        } else {
            [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
        }
    }
}

}  // namespace tandra::control::compat
