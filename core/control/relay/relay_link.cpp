#include "control/relay/relay_link.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <variant>
#include <vector>

#include "base/hex_bytes.h"
#include "base/thread.h"
#include "base/unicode.h"
#include "control/codec/relay_messages.h"
#include "control/files/settings.h"
#include "control/proto/identities.h"
#include "control/relay/relay_wire.h"

namespace tandra::control {

namespace {

using namespace std::chrono_literals;

constexpr auto read_slice = 20ms;
constexpr auto wait_slice = 50ms;
constexpr auto queue_slice = 20ms;

// What the link thread and one channel's session share.
struct Channel {
    uint32_t ch = 0;
    std::chrono::nanoseconds handshake_deadline{};
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::vector<uint8_t>> inbound;
    bool dropped = false;       // the relay closed it, or the link ended
    bool session_done = false;  // the session's thread is about to return
};

// What every session hands the link thread: a payload or a close, for one channel.
struct Outgoing {
    std::shared_ptr<Channel> from;
    std::optional<std::vector<uint8_t>> payload;  // none: close
    std::optional<std::string> reason;
};

struct Outbox {
    std::mutex lock;
    std::deque<Outgoing> items;
    bool link_gone = false;

    bool post(Outgoing item) {
        std::lock_guard held(lock);
        if (link_gone) {
            return false;
        }
        items.push_back(std::move(item));
        return true;
    }
};

// Waits for the channel's next payload; none when the channel was dropped or, with a deadline,
// when the clock passed it.
std::optional<std::vector<uint8_t>> next_payload(Channel& channel, const Clock& clock,
                                                 std::optional<std::chrono::nanoseconds> deadline) {
    std::unique_lock held(channel.lock);
    while (true) {
        if (channel.dropped) {
            return std::nullopt;
        }
        if (!channel.inbound.empty()) {
            std::vector<uint8_t> payload = std::move(channel.inbound.front());
            channel.inbound.pop_front();
            return payload;
        }
        if (deadline && clock.monotonic_ns() >= *deadline) {
            return std::nullopt;
        }
        channel.changed.wait_for(held, queue_slice);
    }
}

class SessionChannel final : public RelayDeviceChannel {
  public:
    SessionChannel(std::shared_ptr<Channel> channel, Outbox& outbox, const Clock& clock,
                   PendingOpening pending, NoiseSession session)
        : channel_(std::move(channel)),
          outbox_(outbox),
          clock_(clock),
          pending_(std::move(pending)),
          session_(std::move(session)) {}

    const Opening& opening() const override { return pending_.opening; }
    const Key32& client_key() const override { return pending_.client_key; }

    std::expected<std::string, std::string> receive() override {
        if (failure_) {
            return std::unexpected(*failure_);
        }
        while (true) {
            auto payload = next_payload(*channel_, clock_, std::nullopt);
            if (!payload) {
                return fail_with(std::string(relay_channel_closed), true);
            }
            auto opened = session_open_frame(session_, *payload);
            if (!opened) {
                return fail_with(remote_proto_error_text(opened.error()), false);
            }
            if (auto* message = std::get_if<std::vector<uint8_t>>(&*opened)) {
                std::string text(message->begin(), message->end());
                if (!is_valid_utf8(text)) {
                    return fail_with("a message that wasn't text", false);
                }
                return text;
            }
        }
    }

    std::expected<std::optional<std::string>, std::string> receive_for(
        std::chrono::milliseconds wait) override {
        if (failure_) {
            return std::unexpected(*failure_);
        }
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (true) {
            std::vector<uint8_t> payload;
            {
                std::unique_lock held(channel_->lock);
                if (channel_->dropped) {
                    return fail_with(std::string(relay_channel_closed), true);
                }
                if (channel_->inbound.empty()) {
                    if (std::chrono::steady_clock::now() >= deadline) {
                        return std::optional<std::string>();
                    }
                    channel_->changed.wait_until(held, deadline);
                    continue;
                }
                payload = std::move(channel_->inbound.front());
                channel_->inbound.pop_front();
            }
            auto opened = session_open_frame(session_, payload);
            if (!opened) {
                return fail_with("decrypting: " + remote_proto_error_text(opened.error()), false);
            }
            if (auto* message = std::get_if<std::vector<uint8_t>>(&*opened)) {
                std::string text(message->begin(), message->end());
                if (!is_valid_utf8(text)) {
                    return fail_with("a message that wasn't text", false);
                }
                return std::optional<std::string>(std::move(text));
            }
        }
    }

    std::expected<void, std::string> send(std::string_view text) override {
        if (failure_) {
            return std::unexpected(*failure_);
        }
        auto frames = session_seal_message(
            session_, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
        if (!frames) {
            return std::unexpected(remote_proto_error_text(frames.error()));
        }
        for (std::vector<uint8_t>& frame : *frames) {
            if (!outbox_.post({channel_, std::move(frame), std::nullopt})) {
                return fail_with(std::string(relay_connection_ended), true);
            }
        }
        return {};
    }

    // The session's own reason for ending, when it ended on its own.
    const std::optional<std::string>& failure() const { return failure_; }
    bool ended_by_relay() const { return ended_by_relay_; }

  private:
    std::unexpected<std::string> fail_with(std::string reason, bool by_relay) {
        failure_ = reason;
        ended_by_relay_ = by_relay;
        return std::unexpected(std::move(reason));
    }

    std::shared_ptr<Channel> channel_;
    Outbox& outbox_;
    const Clock& clock_;
    PendingOpening pending_;
    NoiseSession session_;
    std::optional<std::string> failure_;
    bool ended_by_relay_ = false;
};

void count_device(RelayStatus* status, int change) {
    if (status != nullptr) {
        std::lock_guard held(status->lock);
        status->devices = static_cast<uint32_t>(static_cast<int64_t>(status->devices) + change);
    }
}

// One channel's session, on its own thread.
void run_session(const std::shared_ptr<Channel>& channel, Outbox& outbox,
                 const RelayLinkSetup& setup) {
    const auto close_with = [&](std::optional<std::string> reason) {
        outbox.post({channel, std::nullopt, std::move(reason)});
    };
    [&] {
        auto first = next_payload(*channel, *setup.clock, channel->handshake_deadline);
        if (!first) {
            std::lock_guard held(channel->lock);
            if (channel->dropped) {
                return;
            }
            close_with("no handshake");
            return;
        }
        auto pending = accept_opening(setup.studio_private, *first);
        if (!pending) {
            close_with(remote_proto_error_text(pending.error()));
            return;
        }
        std::shared_ptr<RelayDeviceHandler> handler = setup.handler.lock();
        if (handler == nullptr) {
            close_with("Studio is closing");
            return;
        }
        auto psk = handler->opening_key(*pending);
        if (!psk) {
            close_with(psk.error());
            return;
        }
        auto finished = finish_opening(*pending, *psk);
        if (!finished) {
            close_with(remote_proto_error_text(finished.error()));
            return;
        }
        if (!outbox.post({channel, std::move(finished->message), std::nullopt})) {
            return;
        }
        SessionChannel device(channel, outbox, *setup.clock, std::move(*pending),
                              std::move(finished->session));
        count_device(setup.status, 1);
        std::optional<std::string> said = handler->serve(device);
        count_device(setup.status, -1);
        if (device.ended_by_relay()) {
            return;
        }
        close_with(said ? said : device.failure());
        return;
    }();
    std::lock_guard held(channel->lock);
    channel->session_done = true;
}

struct Session {
    std::shared_ptr<Channel> channel;
    NamedThread thread;
};

void drop(Channel& channel) {
    {
        std::lock_guard held(channel.lock);
        channel.dropped = true;
    }
    channel.changed.notify_all();
}

// The link thread's side of one connection.
class Link {
  public:
    Link(net::WsConnection& connection, const RelayLinkSetup& setup)
        : connection_(connection), setup_(setup), clock_(*setup.clock) {}

    ~Link() {
        {
            std::lock_guard held(outbox_.lock);
            outbox_.link_gone = true;
            outbox_.items.clear();
        }
        for (Session& session : sessions_) {
            drop(*session.channel);
        }
        for (Session& session : sessions_) {
            session.thread.join();
        }
    }

    std::optional<std::string> run() {
        const std::string hello =
            write_studio_says(StudioHello{.secret = hex_lower(setup_.secret)});
        if (auto sent = connection_.send_text(hello); !sent) {
            return connection_.url() + ": " + sent.error().message;
        }
        const std::string expected_rid = relay_id_for_secret(setup_.secret);
        last_heard_ = last_ping_ = clock_.monotonic_ns();
        while (true) {
            if (setup_.stop != nullptr && setup_.stop->load(std::memory_order_relaxed)) {
                close_all("Studio is closing");
                return "Studio is closing";
            }
            const auto now = clock_.monotonic_ns();
            if (now - last_heard_ >= relay_silence_limit) {
                return "the relay stopped answering";
            }
            if (now - last_ping_ >= relay_ping_every) {
                last_ping_ = now;
                if (auto pinged = connection_.ping(); !pinged) {
                    return pinged.error().message;
                }
            }
            if (connected_) {
                if (auto failed = send_outgoing()) {
                    return failed;
                }
                reap();
            }
            auto got = connection_.read_for(read_slice);
            if (!got) {
                return got.error().message;
            }
            if (!*got) {
                continue;
            }
            last_heard_ = clock_.monotonic_ns();
            net::WsMessage& message = **got;
            if (message.frame == net::WsFrame::close) {
                if (!connected_) {
                    return "the relay refused Studio";
                }
                return std::nullopt;
            }
            if (message.frame == net::WsFrame::binary && connected_) {
                take_binary(message.data);
                continue;
            }
            if (message.frame != net::WsFrame::text) {
                continue;
            }
            auto says = parse_relay_says(message.data);
            if (!says) {
                continue;
            }
            if (auto* ready = std::get_if<RelayReady>(&*says)) {
                if (connected_) {
                    continue;
                }
                if (ready->rid != expected_rid) {
                    return "the relay answered with another id";
                }
                connected_ = true;
                if (setup_.status != nullptr) {
                    std::lock_guard held(setup_.status->lock);
                    setup_.status->state = "connected";
                    setup_.status->relay_id = ready->rid;
                }
            } else if (auto* error = std::get_if<RelayError>(&*says)) {
                return error->error;
            } else if (!connected_) {
                continue;
            } else if (auto* open = std::get_if<RelayOpen>(&*says)) {
                open_channel(open->ch);
            } else if (auto* close = std::get_if<RelayClose>(&*says)) {
                if (auto found = channels_.find(close->ch); found != channels_.end()) {
                    drop(*found->second);
                    channels_.erase(found);
                }
            } else if (std::holds_alternative<RelayReplaced>(*says)) {
                return "another Studio with these settings is using the relay";
            }
        }
    }

  private:
    void open_channel(uint32_t ch) {
        if (auto found = channels_.find(ch); found != channels_.end()) {
            drop(*found->second);
            channels_.erase(found);
        }
        const std::shared_ptr<RelayDeviceHandler> handler = setup_.handler.lock();
        if (handler == nullptr || handler->full()) {
            send_close(
                ch, handler == nullptr ? "Studio is closing" : "Studio has too many connections");
            return;
        }
        auto channel = std::make_shared<Channel>();
        channel->ch = ch;
        channel->handshake_deadline = clock_.monotonic_ns() + relay_handshake_wait;
        channels_[ch] = channel;
        sessions_.push_back({channel, NamedThread("tandra-control-relay-dev", [channel, this] {
                                 run_session(channel, outbox_, setup_);
                             })});
    }

    void take_binary(const std::string& data) {
        auto split = split_relay_binary(
            std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
        if (!split) {
            return;
        }
        auto found = channels_.find(split->channel);
        if (found == channels_.end()) {
            return;
        }
        Channel& channel = *found->second;
        bool queued = false;
        {
            std::lock_guard held(channel.lock);
            if (!channel.session_done && channel.inbound.size() < relay_queue_limit) {
                channel.inbound.emplace_back(split->payload.begin(), split->payload.end());
                queued = true;
            }
        }
        if (queued) {
            channel.changed.notify_all();
            return;
        }
        drop(channel);
        channels_.erase(found);
        send_close(split->channel, "too fast");
    }

    void send_close(uint32_t ch, std::optional<std::string> reason) {
        // A failed send shows on the next read.
        (void)connection_.send_text(write_studio_says(StudioClose{ch, std::move(reason)}));
    }

    void close_all(const std::string& reason) {
        for (auto& [ch, channel] : channels_) {
            drop(*channel);
            send_close(ch, reason);
        }
        channels_.clear();
    }

    std::optional<std::string> send_outgoing() {
        std::deque<Outgoing> items;
        {
            std::lock_guard held(outbox_.lock);
            items.swap(outbox_.items);
        }
        for (Outgoing& item : items) {
            const uint32_t ch = item.from->ch;
            auto found = channels_.find(ch);
            if (found == channels_.end() || found->second != item.from) {
                continue;  // the channel is gone, or another took its number
            }
            if (!item.payload) {
                channels_.erase(found);
                send_close(ch, std::move(item.reason));
                continue;
            }
            if (auto sent = connection_.send_binary(relay_binary(ch, *item.payload)); !sent) {
                return sent.error().message;
            }
        }
        return std::nullopt;
    }

    // Joins the threads of sessions that have ended.
    void reap() {
        std::erase_if(sessions_, [](Session& session) {
            bool done = false;
            {
                std::lock_guard held(session.channel->lock);
                done = session.channel->session_done;
            }
            if (done) {
                session.thread.join();
            }
            return done;
        });
    }

    net::WsConnection& connection_;
    const RelayLinkSetup& setup_;
    const Clock& clock_;
    bool connected_ = false;
    std::chrono::nanoseconds last_heard_{};
    std::chrono::nanoseconds last_ping_{};
    std::map<uint32_t, std::shared_ptr<Channel>> channels_;
    std::vector<Session> sessions_;
    Outbox outbox_;
};

}  // namespace

std::expected<net::WsConnection, std::string> connect_relay(std::string_view endpoint,
                                                            const RelayLinkSetup& setup) {
    auto address = net::parse_ws_address(endpoint);
    if (!address) {
        const std::string_view rest =
            endpoint.substr(std::min(endpoint.find("://") + 3, endpoint.size()));
        if (rest.empty() || rest.front() == '/' || rest.front() == ':') {
            return std::unexpected("no host");
        }
        return std::unexpected(std::string(endpoint) + ": " + address.error().message);
    }
    if (auto safe = check_relay_url(endpoint); !safe) {
        return std::unexpected(std::string(endpoint) + ": " + safe.error());
    }
    net::WsOptions options = setup.options;
    options.user_agent = std::string(relay_user_agent);
    options.max_message_size = relay_message_cap;
    options.stop = setup.stop;
    auto connection = net::WsConnection::connect(endpoint, options);
    if (!connection) {
        return std::unexpected(std::string(endpoint) + ": " + connection.error().message);
    }
    return std::move(*connection);
}

std::optional<std::string> run_relay_link(net::WsConnection& connection,
                                          const RelayLinkSetup& setup) {
    Link link(connection, setup);
    return link.run();
}

void relay_link_thread(const std::function<std::optional<std::string>()>& attempt,
                       const std::atomic<bool>& stop, RelayStatus& status, const Clock& clock,
                       const std::function<void(std::string_view)>& log) {
    RelayBackoff backoff;
    while (!stop.load(std::memory_order_relaxed)) {
        {
            std::lock_guard held(status.lock);
            status.state = "connecting";
        }
        const auto started = clock.monotonic_ns();
        const std::optional<std::string> outcome = attempt();
        if (stop.load(std::memory_order_relaxed)) {
            return;
        }
        const auto lasted = std::max(clock.monotonic_ns() - started, std::chrono::nanoseconds{});
        const std::string line = relay_ended_line(lasted, outcome);
        if (log) {
            log(line);
        } else {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        // Fixed before the status shows the end, so that whoever sees it sees the wait begun.
        const auto until = clock.monotonic_ns() + backoff.next(lasted);
        {
            std::lock_guard held(status.lock);
            status.state = "error";
            status.relay_id.clear();
            status.devices = 0;
            status.error = outcome ? *outcome : "the relay closed the connection";
        }
        while (!stop.load(std::memory_order_relaxed) && clock.monotonic_ns() < until) {
            std::this_thread::sleep_for(wait_slice);
        }
    }
}

RelayLink::RelayLink(std::string_view relay_url, RelayLinkSetup setup) {
    setup.stop = &stop_;
    thread_ = NamedThread("tandra-control-relay", [this, endpoint = relay_host_endpoint(relay_url),
                                                   setup = std::move(setup)] {
        const auto attempt = [&]() -> std::optional<std::string> {
            auto connection = connect_relay(endpoint, setup);
            if (!connection) {
                return connection.error();
            }
            auto outcome = run_relay_link(*connection, setup);
            connection->close();
            return outcome;
        };
        relay_link_thread(attempt, stop_, *setup.status, *setup.clock);
    });
}

RelayLink::~RelayLink() {
    stop_.store(true);
    thread_.join();
}

}  // namespace tandra::control
