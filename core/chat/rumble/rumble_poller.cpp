#include "chat/rumble/rumble_poller.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/chat_bus.h"
#include "chat/workers/json_members.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

using std::chrono::seconds;

constexpr seconds rumble_cadence{6};
constexpr seconds rumble_refused_wait{60};

}  // namespace

std::string without_secret_address(std::string text, const std::string& url) {
    if (url.empty()) {
        return text;
    }
    const std::string host = url_host(url);
    for (size_t at = 0; (at = text.find(url, at)) != std::string::npos; at += host.size()) {
        text.replace(at, url.size(), host);
    }
    return text;
}

std::string url_host(std::string_view url) {
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) {
        url.remove_prefix(scheme + 3);
    }
    return std::string(url.substr(0, url.find_first_of("/?")));
}

std::optional<uint64_t> rumble_viewer_count(const json::Value& answer) {
    for (const json::Value& stream : array_at(answer, "livestreams")) {
        const json::Value* live = stream.is_object() ? stream.find("is_live") : nullptr;
        if (live == nullptr || live->if_bool() == nullptr || !*live->if_bool()) {
            continue;
        }
        const json::Value* watching = stream.find("watching_now");
        const auto* count = watching != nullptr ? std::get_if<uint64_t>(&watching->data) : nullptr;
        return count != nullptr ? std::optional(*count) : std::nullopt;
    }
    return std::nullopt;
}

std::chrono::seconds rumble_retry_after(const std::optional<std::string>& header) {
    constexpr seconds otherwise{30};
    if (!header) {
        return otherwise;
    }
    for (const char c : *header) {
        if (c != '\t' && (c < 0x20 || c > 0x7e)) {
            return otherwise;
        }
    }
    std::string_view value = trim_white_space(*header);
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    if (value.empty() || !std::all_of(value.begin(), value.end(), is_ascii_digit)) {
        return otherwise;
    }
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error == std::errc::result_out_of_range) {
        return seconds(300);
    }
    return seconds(std::clamp<uint64_t>(number, 5, 300));
}

void run_rumble_poller(RumbleWorkerInput input) {
    ChatBus& bus = *input.bus;
    ApiAgent agent(input.road);
    bus.set_connection_state(ChatPlatform::rumble, connections::Connecting{});
    seconds base{6};
    ApiRequest request;
    request.address = input.api_url;
    request.headers = {{"User-Agent", "Mozilla/5.0 (compatible; TandraStudio/1.0)"},
                       {"Accept", "application/json"}};
    request.stop = input.stop;
    while (!stop_requested(input.stop)) {
        auto answer = agent.call(request);
        if (stop_requested(input.stop)) {
            return;  // the last state stays as it is
        }
        const seconds capped = std::min(base, seconds(30));
        seconds wait = rumble_cadence;
        if (!answer) {
            bus.set_connection_state(ChatPlatform::rumble,
                                     connections::Retrying{without_secret_address(answer.error(), input.api_url)});
            wait = base = 2 * capped;
        } else if (answer->status == 200) {
            auto value = json::parse_json_value(answer->body);
            if (answer->too_large || !value) {
                const std::string why = answer->too_large ? "it is larger than 8 MiB"
                                                          : value.error().text();
                bus.set_connection_state(
                    ChatPlatform::rumble,
                    connections::Retrying{"Rumble's answer wasn't readable: " + why});
            } else {
                if (input.read_events) {
                    for (ChatEvent& event : input.read_events(*value, input.channel)) {
                        bus.publish_chat_event(std::move(event));
                    }
                }
                bus.set_viewer_count(ChatPlatform::rumble, rumble_viewer_count(*value));
                bus.set_connection_state(ChatPlatform::rumble, connections::Live{});
                base = seconds(6);
            }
        } else if (answer->status == 401 || answer->status == 403) {
            bus.set_connection_state(ChatPlatform::rumble,
                                     connections::Stopped{std::string(rumble_refused_text)});
            wait = rumble_refused_wait;
        } else if (answer->status == 429) {
            wait = rumble_retry_after(answer_header(*answer, "Retry-After"));
            bus.set_connection_state(
                ChatPlatform::rumble,
                connections::Retrying{"Rumble asked to slow down; again in " +
                                      std::to_string(wait.count()) + " s"});
        } else {
            bus.set_connection_state(
                ChatPlatform::rumble,
                connections::Retrying{url_host(input.api_url) + " answered " +
                                      std::to_string(answer->status)});
            wait = base = 2 * capped;
        }
        input.pause(input.stop, wait);
    }
}

RumbleChat::RumbleChat(std::string api_url, std::string channel, std::shared_ptr<ChatBus> bus,
                       RumbleEventReader read_events, ApiRoad road) {
    RumbleWorkerInput input{std::move(api_url), std::move(channel), std::move(bus), stop_,
                            std::move(read_events), std::move(road)};
    auto started = start_worker_thread(rumble_thread, [input = std::move(input)]() mutable {
        run_rumble_poller(std::move(input));
    });
    if (started) {
        worker_ = std::move(*started);
    }
}

RumbleChat::~RumbleChat() {
    stop_->store(true);
    // The request in flight is abandoned at the flag and waits step 100 ms, so this returns at
    // once in practice; a worker stuck past a request's limit is let go rather than waited for.
    (void)worker_.join_for(api_time_limit + std::chrono::seconds(5));
}

}  // namespace tandra::chat
