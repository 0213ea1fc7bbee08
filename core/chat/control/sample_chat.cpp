#include "chat/control/sample_chat.h"

#include <chrono>
#include <utility>

#include "chat/chat_bus.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

using enum SampleKind;

constexpr std::array<std::string_view, 6> kind_names = {"message", "follow",     "sub",
                                                        "support", "redemption", "raid"};

std::optional<size_t> kind_index(std::string_view kind_name) {
    for (size_t i = 0; i < kind_names.size(); ++i) {
        if (kind_names[i] == kind_name) {
            return i;
        }
    }
    return std::nullopt;
}

ChatEventKind event_kind(SampleKind kind) {
    switch (kind) {
        case message:
            return ChatEventKind::message;
        case follow:
            return ChatEventKind::follow;
        case new_sub:
            return ChatEventKind::sub;
        case resub:
            return ChatEventKind::resub;
        case gift_subs:
            return ChatEventKind::gift_sub;
        case support:
            return ChatEventKind::support;
        case redemption:
            return ChatEventKind::redemption;
        case raid:
            return ChatEventKind::raid;
    }
    return ChatEventKind::message;
}

// The word after an amount; none for a row without one.
std::optional<std::string_view> amount_word(SampleKind kind) {
    switch (kind) {
        case resub:
            return "months";
        case gift_subs:
            return "subs";
        case support:
            return "Glints";  // the service's support currency
        case redemption:
            return "points";
        case raid:
            return "viewers";
        default:
            return std::nullopt;
    }
}

std::string login_of(std::string_view display) {
    std::string login;
    for (char c : display) {
        if (c != ' ') {
            login.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        }
    }
    return login;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::atomic<uint64_t>& event_counter() {
    static std::atomic<uint64_t> counter{0};
    return counter;
}

}  // namespace

const std::array<SampleRow, sample_row_count> SAMPLE_CHAT = {{
    {message, 0, 0, "hi chat! just got here", {}},
    {message, 0, 1, "welcome in, Maple!", {}},
    {message, 0, 2, "that last round was so clean", {}},
    {follow, 0, 4, {}, {}},
    {message, 0, 4, "just followed, the overlay looks great", {}},
    {message, 0, 3, "how long have you been playing this?", {}},
    {message, 0, 5, "LETS GOOO", {}},
    {new_sub, 0, 6, {}, {}},
    {message, 0, 1, "welcome to the club, Juniper", {}},
    {message, 0, 7, "this song is a vibe", {}},
    {redemption, 250, 8, "Hydrate", "drink some water!"},
    {message, 0, 8, "stay hydrated, everyone", {}},
    {message, 0, 9, "no way that worked", {}},
    {message, 0, 0, "the comeback is real", {}},
    {support, 500, 2, {}, {}},
    {message, 0, 3, "GG", {}},
    {message, 0, 6, "can we get a replay of that?", {}},
    {message, 0, 5, "chat is moving fast today", {}},
    {follow, 0, 10, {}, {}},
    {message, 0, 10, "first time here, love the vibes", {}},
    {message, 0, 4, "lol", {}},
    {message, 0, 1, "friendly reminder to be kind in chat", {}},
    {resub, 6, 0, {}, {}},
    {message, 0, 9, "six months, congrats Maple!", {}},
    {message, 0, 8, "what settings are you using for the stream?", {}},
    {message, 0, 2, "W", {}},
    {raid, 25, 11, {}, {}},
    {message, 0, 11, "raid hype! hi everyone", {}},
    {message, 0, 3, "welcome, raiders!", {}},
    {message, 0, 10, "that jump was wild", {}},
    {redemption, 1000, 7, "Pick the next song", "something upbeat please"},
    {message, 0, 5, "brb grabbing snacks", {}},
    {support, 1000, 9, {}, {}},
    {message, 0, 6, "one more round?", {}},
    {message, 0, 4, "this run is going so well", {}},
    {gift_subs, 5, 1, {}, {}},
    {message, 0, 0, "thank you, Night Owl!", {}},
    {message, 0, 5, "back, what did I miss?", {}},
    {message, 0, 2, "best play of the night", {}},
    {follow, 0, 3, {}, {}},
    {message, 0, 7, "the new overlay colors look really good", {}},
    {message, 0, 10, "see you all next stream", {}},
}};

const std::array<SampleAuthor, 12> SAMPLE_AUTHORS = {{
    {"Maple Fox", "she/her", "#FF9F0A", false, false, true},
    {"Night Owl", "they/them", "#5AC8FA", true, false, true},
    {"Pixel Pal", "he/him", "#30D158", false, false, false},
    {"Cozy Gamer", std::nullopt, "#FF6482", false, false, true},
    {"Tidepool", "she/they", "#64D2FF", false, false, false},
    {"Quiet Comet", "he/him", "#FFD60A", false, true, false},
    {"Juniper Byte", "he/they", "#FF7A59", false, false, false},
    {"Lumen", std::nullopt, "#4FD1C5", false, false, true},
    {"Sundial", "any/all", "#F5A524", false, true, true},
    {"Echo Rover", "he/him", "#0A84FF", false, false, true},
    {"Fern Lantern", "she/her", "#7DD87D", false, false, false},
    {"Harbor Lights", "they/them", "#FF8FAB", false, false, false},
}};

std::string_view sample_kind_name(SampleKind kind) {
    switch (kind) {
        case message:
            return "message";
        case follow:
            return "follow";
        case new_sub:
        case resub:
        case gift_subs:
            return "sub";
        case support:
            return "support";
        case redemption:
            return "redemption";
        case raid:
            return "raid";
    }
    return "message";
}

std::vector<size_t> sample_rows_of_kind(size_t start, size_t end, std::string_view kind_name) {
    std::vector<size_t> rows;
    for (size_t row = start; row < end && row < SAMPLE_CHAT.size(); ++row) {
        if (sample_kind_name(SAMPLE_CHAT[row].kind) == kind_name) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::string format_thousands(uint32_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0) {
            out.push_back(',');
        }
        out.push_back(digits[i]);
    }
    return out;
}

ChatEvent build_sample_event(size_t row_number, std::string_view extra) {
    const SampleRow& row = SAMPLE_CHAT[row_number % SAMPLE_CHAT.size()];
    const uint32_t author_number = row.author % SAMPLE_AUTHORS.size();
    const SampleAuthor& author = SAMPLE_AUTHORS[author_number];
    const int64_t now = now_ms();

    ChatEvent event;
    event.platform = ChatPlatform::orbisk;
    event.channel = "sample";
    event.native_id =
        "sample-" + std::to_string(now) + "-" + std::to_string(event_counter().fetch_add(1));
    event.ts = now;
    event.kind = event_kind(row.kind);
    ChatAuthor who;
    who.id = "sample-" + std::to_string(author_number);
    who.login = login_of(author.display);
    who.display = std::string(author.display);
    who.color = std::string(author.color);
    if (author.pronouns) {
        who.pronouns = std::string(*author.pronouns);
    }
    who.roles.moderator = author.moderator;
    who.roles.vip = author.vip;
    who.roles.subscriber = author.subscriber;
    event.author = std::move(who);

    std::string text;
    if (row.kind == redemption) {
        event.title = std::string(row.text.value_or(""));
        text = std::string(row.extra.value_or(""));
    } else {
        text = std::string(row.text.value_or(""));
    }
    if (!extra.empty()) {
        text += text.empty() ? std::string(extra) : " " + std::string(extra);
    }
    if (!text.empty()) {
        event.parts.emplace_back(chat_parts::Text{text});
    }
    event.text = std::move(text);
    if (std::optional<std::string_view> word = amount_word(row.kind)) {
        ChatAmount amount;
        amount.value = row.amount;
        // The unit is the word in lower case: the currency's name is written with a capital.
        amount.unit = std::string(*word);
        for (char& c : amount.unit) {
            c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        }
        amount.display = format_thousands(row.amount) + " " + std::string(*word);
        if (row.kind == resub) {
            amount.months = row.amount;
        }
        event.amount = std::move(amount);
    }
    event.meta = json::Value(json::Object{{"sample", json::Value(true)}});
    return event;
}

bool SampleAlerts::push_test_alert(ChatBus& bus, std::string_view kind_name) {
    const std::optional<size_t> index = kind_index(kind_name);
    if (!index) {
        return false;
    }
    const uint64_t pick = counters_[*index].fetch_add(1);
    const std::vector<size_t> rows = sample_rows_of_kind(0, SAMPLE_CHAT.size(), kind_name);
    if (rows.empty()) {
        return false;
    }
    bus.publish_chat_event(build_sample_event(rows[pick % rows.size()], ""));
    return true;
}

std::optional<std::string> sample_event_json(std::string_view kind_name, uint32_t n) {
    if (!kind_index(kind_name)) {
        return std::nullopt;
    }
    const std::vector<size_t> rows = sample_rows_of_kind(0, SAMPLE_CHAT.size(), kind_name);
    if (rows.empty()) {
        return std::nullopt;
    }
    auto written = json::to_compact(build_sample_event(rows[n % rows.size()], ""));
    if (!written) {
        return std::nullopt;
    }
    return std::move(*written);
}

}  // namespace tandra::chat
