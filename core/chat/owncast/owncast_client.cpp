#include "chat/owncast/owncast_client.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <system_error>

#include "base/thread.h"
#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/owncast/owncast_events.h"
#include "chat/web/web_utilities.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/http_post/http_post.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr size_t queued_text_limit = 1000;
constexpr auto connect_time_limit = 15s;
constexpr auto wait_slice = 100ms;

std::string replace_first(std::string text, std::string_view from, std::string_view to) {
    if (const size_t at = text.find(from); at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The chat user's token the server registers for this client, or the reason it did not. The
// request ends early once the stop flag is set, so that a stop never waits for a slow server.
Result<std::string> register_chat_user(const std::string& server,
                                       std::chrono::milliseconds time_limit,
                                       const std::atomic<bool>& stop) {
    ensure_tls_provider();
    static constexpr std::string_view body = R"({"displayName":"Tandra Studio"})";
    HttpPost post;
    post.address = owncast_address(server, "/api/chat/register");
    post.headers = {{"Content-Type", "application/json"}};
    post.body = std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    post.time_limit_s = std::max<long>(1, static_cast<long>((time_limit.count() + 999) / 1000));
    post.stop = &stop;
    const HttpReply reply = TRY(http_post(post));
    auto answer = json::parse_json_value(reply.body);
    if (!answer) {
        return fail(answer.error().text());
    }
    const json::Value* token = answer->find("accessToken");
    if (token == nullptr || !token->is_string()) {
        return fail(std::string(owncast_not_registered));
    }
    return *token->if_string();
}

class Worker {
  public:
    Worker(OwncastConfig config, std::shared_ptr<ChatBus> bus, Receiver<std::string> texts,
           std::shared_ptr<std::atomic<bool>> stop)
        : config_(std::move(config)),
          bus_(std::move(bus)),
          texts_(std::move(texts)),
          stop_(std::move(stop)),
          reader_(config_.reader_token) {
        config_.ws.stop = stop_.get();
        config_.ws.connect_time_limit = connect_time_limit;
        config_.ws.max_redirects = 3;
    }

    void run() {
        while (!stopped()) {
            bus_->set_connection_state(ChatPlatform::owncast, connections::Connecting{});
            std::string token;
            if (config_.access_token) {
                token = *config_.access_token;
            } else if (auto cached = cached_reader()) {
                token = std::move(*cached);
            } else {
                auto registered = register_chat_user(config_.server,
                                                     config_.timing.register_time_limit, *stop_);
                if (stopped()) {
                    return;
                }
                if (!registered) {
                    retry(registered.error().message);
                    continue;
                }
                if (config_.save_reader_token) {
                    config_.save_reader_token(*registered);
                }
                set_reader(*registered);
                token = std::move(*registered);
            }
            auto connection = net::WsConnection::connect(
                owncast_socket_address(config_.server, token), config_.ws);
            if (stopped()) {
                return;
            }
            if (!connection) {
                const auto status = connection.error().http_status;
                if (status && *status >= 400 && *status <= 499) {
                    if (config_.access_token) {
                        bus_->set_connection_state(
                            ChatPlatform::owncast,
                            connections::Stopped{std::string(owncast_token_refused)});
                        wait(config_.timing.rejected_token_wait);
                    } else {
                        set_reader(std::nullopt);  // registers a new chat user at once
                    }
                    continue;
                }
                retry(connection.error().message);
                continue;
            }
            auto reason = stay_connected(*connection);
            if (!reason) {
                return;  // stopped
            }
            retry(*reason);
        }
    }

  private:
    bool stopped() const { return stop_->load(); }

    std::optional<std::string> cached_reader() {
        std::lock_guard lock(reader_lock_);  // "reader"
        return reader_;
    }
    void set_reader(std::optional<std::string> token) {
        std::lock_guard lock(reader_lock_);
        reader_ = std::move(token);
    }

    // Waits in slices, as long as the stop flag stays clear.
    void wait(std::chrono::milliseconds length) {
        const auto end = Clock::now() + length;
        while (!stopped() && Clock::now() < end) {
            std::this_thread::sleep_for(std::min<Clock::duration>(wait_slice, end - Clock::now()));
        }
    }

    void retry(const std::string& why) {
        bus_->set_connection_state(ChatPlatform::owncast, connections::Retrying{why});
        wait(retry_seconds_ * config_.timing.retry_unit);
        retry_seconds_ = next_retry_delay(retry_seconds_);
    }

    void publish_lines(std::string_view text) {
        while (!text.empty()) {
            const size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r') {
                line.remove_suffix(1);
            }
            if (trim_white_space(line).empty()) {
                continue;
            }
            auto record = json::parse_json_value(line);
            if (!record) {
                continue;
            }
            auto outcome = read_owncast_event(config_.server, config_.channel, *record);
            if (auto* event = std::get_if<ChatEvent>(&outcome)) {
                bus_->publish_chat_event(std::move(*event));
            } else if (auto* hidden = std::get_if<OwncastHidden>(&outcome)) {
                for (const std::string& id : hidden->ids) {
                    bus_->mark_message_deleted(ChatPlatform::owncast, id, "a moderator");
                }
            }
        }
    }

    // The reason the connection ended, or none when the stop flag ended it.
    std::optional<std::string> stay_connected(net::WsConnection& connection) {
        const OwncastTiming& timing = config_.timing;
        bus_->set_connection_state(ChatPlatform::owncast, connections::Live{});
        auto last_activity = Clock::now();
        auto last_send = Clock::now() - timing.send_gap;
        std::deque<std::string> outgoing;
        while (true) {
            if (stopped()) {
                connection.close();
                return std::nullopt;
            }
            while (auto text = texts_.try_recv()) {
                outgoing.push_back(std::move(*text));
            }
            if (!outgoing.empty() && Clock::now() - last_send >= timing.send_gap) {
                std::string message = "{\"body\":";
                json::append_string(message, outgoing.front());
                message += ",\"type\":\"CHAT\"}";
                outgoing.pop_front();
                if (auto sent = connection.send_text(message); !sent) {
                    return sent.error().message;
                }
                last_send = Clock::now();
            }
            auto got = connection.read_for(timing.read_wait);
            if (!got) {
                return got.error().message;
            }
            if (*got) {
                switch ((*got)->frame) {
                case net::WsFrame::ping:
                case net::WsFrame::pong:
                    last_activity = Clock::now();
                    break;
                case net::WsFrame::text:
                    last_activity = Clock::now();
                    publish_lines((*got)->data);
                    break;
                case net::WsFrame::close:
                    return std::string(owncast_closed);
                case net::WsFrame::binary:
                    break;
                }
            }
            const auto silence = Clock::now() - last_activity;
            if (silence > timing.quiet_after) {
                return std::string(owncast_quiet);
            }
            if (silence > timing.ping_after) {
                (void)connection.ping();
            }
        }
    }

    OwncastConfig config_;
    std::shared_ptr<ChatBus> bus_;
    Receiver<std::string> texts_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::mutex reader_lock_;
    std::optional<std::string> reader_;
    int retry_seconds_ = 1;
};

}  // namespace

std::string owncast_socket_address(std::string_view server, std::string_view token) {
    std::string address(server);
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    address = replace_first(std::move(address), "https://", "wss://");
    address = replace_first(std::move(address), "http://", "ws://");
    return address + "/ws?accessToken=" + percent_encode(token);
}

OwncastClient start_owncast_client(OwncastConfig config, std::shared_ptr<ChatBus> bus) {
    OwncastClient client;
    auto [sender, receiver] = make_channel<std::string>(queued_text_limit);
    client.texts_ = std::move(sender);
    client.server_ = OwncastServer{config.server, config.access_token};
    client.stop_ = std::make_shared<std::atomic<bool>>(false);
    try {
        client.worker_ = std::thread(
            [](OwncastConfig config, std::shared_ptr<ChatBus> bus, Receiver<std::string> texts,
               std::shared_ptr<std::atomic<bool>> stop) {
                set_current_thread_name("tandra-chat-owncast");
                Worker(std::move(config), std::move(bus), std::move(texts), std::move(stop)).run();
            },
            std::move(config), std::move(bus), std::move(receiver), client.stop_);
    } catch (const std::system_error&) {
        // No worker: the client never connects and drops what is queued to it.
    }
    return client;
}

OwncastClient& OwncastClient::operator=(OwncastClient&& other) noexcept {
    if (this != &other) {
        stop_owncast_client(*this);  // a running worker is never let go unjoined
        texts_ = std::move(other.texts_);
        server_ = std::move(other.server_);
        stop_ = std::move(other.stop_);
        worker_ = std::move(other.worker_);
    }
    return *this;
}

void queue_owncast_chat(OwncastClient& client, std::string text) {
    (void)client.texts_.try_send(std::move(text));
}

void stop_owncast_client(OwncastClient& client) {
    if (client.stop_) {
        client.stop_->store(true);
    }
    if (client.worker_.joinable()) {
        client.worker_.join();
    }
}

OwncastClient::~OwncastClient() { stop_owncast_client(*this); }

}  // namespace tandra::chat
