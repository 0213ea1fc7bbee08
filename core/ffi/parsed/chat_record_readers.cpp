#include "ffi/parsed/chat_records.h"

#include "json/record_io.h"

namespace tandra {

std::expected<ChatEvent, json::ReadError> read_chat_event(const json::Value& value) {
    return json::read_value<ChatEvent>(value);
}

std::expected<ChatAuthor, json::ReadError> read_chat_author(const json::Value& value) {
    return json::read_value<ChatAuthor>(value);
}

std::expected<ChatRoles, json::ReadError> read_chat_roles(const json::Value& value) {
    return json::read_value<ChatRoles>(value);
}

std::expected<ChatBadge, json::ReadError> read_chat_badge(const json::Value& value) {
    return json::read_value<ChatBadge>(value);
}

std::expected<ChatAmount, json::ReadError> read_chat_amount(const json::Value& value) {
    return json::read_value<ChatAmount>(value);
}

std::expected<ChatFlags, json::ReadError> read_chat_flags(const json::Value& value) {
    return json::read_value<ChatFlags>(value);
}

std::expected<ReplyTo, json::ReadError> read_reply_to(const json::Value& value) {
    return json::read_value<ReplyTo>(value);
}

std::expected<PinnedMessage, json::ReadError> read_pinned_message(const json::Value& value) {
    return json::read_value<PinnedMessage>(value);
}

std::expected<ChatEvent, json::ReadError> read_chat_event_text(std::string_view text) {
    return json::read_text<ChatEvent>(text);
}

std::expected<ReplyTo, json::ReadError> read_reply_to_text(std::string_view text) {
    return json::read_text<ReplyTo>(text);
}

std::expected<ChatBadge, json::ReadError> read_chat_badge_text(std::string_view text) {
    return json::read_text<ChatBadge>(text);
}

std::expected<ChatFlags, json::ReadError> read_chat_flags_text(std::string_view text) {
    return json::read_text<ChatFlags>(text);
}

}  // namespace tandra
