#include "chat/twitch/twitch_events_worker.h"

#include <optional>
#include <thread>

#include "chat/chat_bus.h"
#include "chat/text/chat_time.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

using C = TwitchCondition;
const std::array<TwitchEventSubscription, 33> twitch_event_subscriptions = {{
    {"channel.chat.message", "1", C::broadcaster_and_user},
    {"channel.chat.message_delete", "1", C::broadcaster_and_user},
    {"channel.chat.clear_user_messages", "1", C::broadcaster_and_user},
    {"channel.chat.clear", "1", C::broadcaster_and_user},
    {"channel.chat.notification", "1", C::broadcaster_and_user},
    {"channel.follow", "2", C::broadcaster_and_moderator},
    {"channel.subscribe", "1", C::broadcaster},
    {"channel.subscription.gift", "1", C::broadcaster},
    {"channel.subscription.message", "1", C::broadcaster},
    {"channel.cheer", "1", C::broadcaster},
    {"channel.raid", "1", C::to_broadcaster},
    {"channel.raid", "1", C::from_broadcaster},
    {"channel.ban", "1", C::broadcaster},
    {"channel.channel_points_custom_reward_redemption.add", "1", C::broadcaster},
    {"channel.hype_train.begin", "2", C::broadcaster},
    {"channel.hype_train.progress", "2", C::broadcaster},
    {"channel.hype_train.end", "2", C::broadcaster},
    {"channel.poll.begin", "1", C::broadcaster},
    {"channel.poll.progress", "1", C::broadcaster},
    {"channel.poll.end", "1", C::broadcaster},
    {"channel.prediction.begin", "1", C::broadcaster},
    {"channel.prediction.progress", "1", C::broadcaster},
    {"channel.prediction.lock", "1", C::broadcaster},
    {"channel.prediction.end", "1", C::broadcaster},
    {"channel.goal.begin", "1", C::broadcaster},
    {"channel.goal.progress", "1", C::broadcaster},
    {"channel.goal.end", "1", C::broadcaster},
    {"stream.online", "1", C::broadcaster},
    {"stream.offline", "1", C::broadcaster},
    {"channel.update", "2", C::broadcaster},
    {"channel.ad_break.begin", "1", C::broadcaster},
    {"channel.shoutout.create", "1", C::broadcaster_and_moderator},
    {"channel.shoutout.receive", "1", C::broadcaster_and_moderator},
}};

void publish_twitch_notice(ChatBus& bus, const std::string& channel, const std::string& text) {
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.channel = channel;
    event.kind = ChatEventKind::system;
    event.ts = now_unix_ms();
    event.parts.push_back(chat_parts::Text{text});
    event.text = text;
    bus.publish_chat_event(std::move(event));
}

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto wait_slice = 50ms;
constexpr auto connect_time_limit = 15s;

namespace outcome {
struct Stopped {
    std::string why;
};
struct Retrying {
    std::string why;
    bool restart = false;  // the delay starts again from 1 s
};
struct Stop {};
}  // namespace outcome
using AttemptOutcome = std::variant<outcome::Stopped, outcome::Retrying, outcome::Stop>;

class Worker {
  public:
    Worker(std::string channel, std::shared_ptr<ChatBus> bus,
           std::shared_ptr<std::atomic<bool>> stop, std::shared_ptr<TwitchEventsClient> client,
           TwitchEventsTiming timing)
        : channel_(std::move(channel)),
          bus_(std::move(bus)),
          stop_(std::move(stop)),
          client_(std::move(client)),
          timing_(timing) {}

    void run() {
        while (!stopped()) {
            AttemptOutcome ended = attempt();
            if (std::holds_alternative<outcome::Stop>(ended)) {
                return;
            }
            if (auto* s = std::get_if<outcome::Stopped>(&ended)) {
                bus_->set_connection_state(ChatPlatform::twitch, connections::Stopped{s->why});
                wait(timing_.signed_out_wait);
            } else {
                auto& r = std::get<outcome::Retrying>(ended);
                if (r.restart) {
                    delay_ = 1;
                }
                bus_->set_connection_state(ChatPlatform::twitch, connections::Retrying{r.why});
                wait(delay_ * timing_.retry_unit);
                delay_ = next_retry_delay(delay_);
            }
        }
    }

  private:
    bool stopped() const { return stop_->load(); }

    void wait(std::chrono::milliseconds length) {
        const auto end = Clock::now() + length;
        while (!stopped() && Clock::now() < end) {
            std::this_thread::sleep_for(std::min<Clock::duration>(wait_slice, end - Clock::now()));
        }
    }

    void load_badges(const std::string& user_id) {
        TwitchBadgeMap badges;
        for (const std::string& path :
             {std::string("/helix/chat/badges/global"),
              "/helix/chat/badges?broadcaster_id=" + percent_encode(user_id)}) {
            if (auto answer = client_->get_json(path)) {
                read_twitch_badges(*answer, badges);
            }
        }
        if (!badges.empty()) {
            client_->replace_badges(std::move(badges));
        }
    }

    Result<net::WsConnection> connect(const std::string& address) {
        net::WsOptions options = client_->events_options();
        options.stop = stop_.get();
        options.connect_time_limit = connect_time_limit;
        return connect_twitch_events(address, options);
    }

    // Subscribes to every event; none on success (some refusals are told in the chat).
    std::optional<AttemptOutcome> subscribe(const std::string& session_id,
                                            const std::string& user_id) {
        std::vector<std::string> refusals;
        for (const TwitchEventSubscription& row : twitch_event_subscriptions) {
            json::Object body;
            body.emplace("type", std::string(row.type));
            body.emplace("version", std::string(row.version));
            body.emplace("condition", twitch_subscription_condition(row.condition, user_id));
            body.emplace("transport", json::Object{{"method", json::Value("websocket")},
                                                   {"session_id", json::Value(session_id)}});
            auto answer =
                client_->call("POST", "/helix/eventsub/subscriptions", json::Value(std::move(body)));
            if (!answer) {
                if (answer.error().signed_out) {
                    return outcome::Stopped{answer.error().text};
                }
                return outcome::Retrying{answer.error().text, false};
            }
            const uint16_t status = answer->status;
            if ((status >= 200 && status <= 299) || status == 409) {
                continue;
            }
            std::string why = twitch_error_text(answer->body).value_or("");
            if (why.empty()) {
                why = "Twitch said " + std::to_string(status);
            }
            refusals.push_back(std::string(row.type) + " (" + why + ")");
        }
        if (refusals.size() == twitch_event_subscriptions.size()) {
            return outcome::Retrying{
                "Twitch didn't accept any event subscription: " + refusals.front(), false};
        }
        if (!refusals.empty()) {
            std::string list;
            for (const std::string& refusal : refusals) {
                list += (list.empty() ? "" : "; ") + refusal;
            }
            publish_twitch_notice(*bus_, channel_, "Twitch didn't allow these events: " + list);
        }
        return std::nullopt;
    }

    AttemptOutcome attempt() {
        bus_->set_connection_state(ChatPlatform::twitch, connections::Connecting{});
        auto me = client_->refresh_me();
        if (!me) {
            if (me.error().signed_out) {
                return outcome::Stopped{me.error().text};
            }
            return outcome::Retrying{me.error().text, false};
        }
        bus_->set_platform_channel(ChatPlatform::twitch, me->login);
        if (!badges_loaded_) {
            load_badges(me->user_id);
            badges_loaded_ = true;
        }
        client_->ensure_channel_emote_sets(channel_, me->user_id);

        auto connection = connect(client_->events_address());
        if (!connection) {
            return stopped() ? AttemptOutcome(outcome::Stop{})
                             : AttemptOutcome(outcome::Retrying{connection.error().message, false});
        }
        auto session = await_twitch_welcome(*connection, *stop_);
        if (stopped()) {
            return outcome::Stop{};
        }
        if (!session) {
            return outcome::Retrying{session.error().message, false};
        }
        if (auto refused = subscribe(session->id, me->user_id)) {
            return std::move(*refused);
        }
        return stay_live(std::move(*connection), session->keepalive);
    }

    AttemptOutcome stay_live(net::WsConnection connection, std::chrono::seconds keepalive) {
        bus_->set_connection_state(ChatPlatform::twitch, connections::Live{});
        auto last_message = Clock::now();
        auto last_check = Clock::now();
        while (true) {
            if (stopped()) {
                connection.close();
                return outcome::Stop{};
            }
            TwitchReadOutcome read = read_twitch_event_message(connection);
            if (auto* ended = std::get_if<TwitchEventsEnded>(&read)) {
                return outcome::Retrying{ended->why, true};
            }
            if (auto* message = std::get_if<json::Value>(&read)) {
                last_message = Clock::now();
                TwitchHandled handled =
                    client_->handle_events_message(*message, channel_, *bus_, seen_);
                if (auto* stop = std::get_if<twitch_handled::Stop>(&handled)) {
                    return outcome::Stopped{stop->why};
                }
                if (auto* move = std::get_if<twitch_handled::Reconnect>(&handled)) {
                    auto moved = move_to(connection, move->address);
                    if (auto* ended = std::get_if<AttemptOutcome>(&moved)) {
                        return std::move(*ended);
                    }
                    auto& [next, next_keepalive] =
                        std::get<std::pair<net::WsConnection, std::chrono::seconds>>(moved);
                    connection = std::move(next);
                    keepalive = next_keepalive;
                    last_message = Clock::now();
                }
            }
            if (Clock::now() - last_message > keepalive + timing_.quiet_margin) {
                connection.close();
                return outcome::Retrying{std::string(twitch_quiet), true};
            }
            if (Clock::now() - last_check > timing_.sign_in_check) {
                last_check = Clock::now();
                auto me = client_->refresh_me();
                if (!me && me.error().signed_out) {
                    connection.close();
                    return outcome::Stopped{me.error().text};
                }
            }
        }
    }

    // "session_reconnect": the new connection with its keep-alive, after what still came on the
    // old one was handled; or how the attempt ends.
    std::variant<AttemptOutcome, std::pair<net::WsConnection, std::chrono::seconds>> move_to(
        net::WsConnection& old, const std::string& address) {
        auto next = connect(address);
        if (!next) {
            return AttemptOutcome(outcome::Retrying{next.error().message, true});
        }
        auto session = await_twitch_welcome(*next, *stop_);
        if (!session) {
            return AttemptOutcome(outcome::Retrying{session.error().message, true});
        }
        while (true) {
            TwitchReadOutcome read = read_twitch_event_message(old);
            const json::Value* message = std::get_if<json::Value>(&read);
            if (message == nullptr) {
                break;
            }
            TwitchHandled handled = client_->handle_events_message(*message, channel_, *bus_, seen_);
            if (auto* stop = std::get_if<twitch_handled::Stop>(&handled)) {
                return AttemptOutcome(outcome::Stopped{stop->why});
            }
        }
        old.close();
        return std::pair(std::move(*next), session->keepalive);
    }

    std::string channel_;
    std::shared_ptr<ChatBus> bus_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::shared_ptr<TwitchEventsClient> client_;
    TwitchEventsTiming timing_;
    int delay_ = 1;
    bool badges_loaded_ = false;
    RecentEventIds seen_;
};

}  // namespace

void run_twitch_events_worker(std::string channel, std::shared_ptr<ChatBus> bus,
                              std::shared_ptr<std::atomic<bool>> stop,
                              std::shared_ptr<TwitchEventsClient> client,
                              TwitchEventsTiming timing) {
    Worker(std::move(channel), std::move(bus), std::move(stop), std::move(client), timing).run();
}

}  // namespace tandra::chat
