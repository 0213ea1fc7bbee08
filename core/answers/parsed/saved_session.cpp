#include "answers/parsed/saved_session.h"

#include <array>
#include <string>

#include "json/record_io.h"

namespace tandra {
namespace {

// Well-formed JSON that is not a Session; every other failure is the text's own form.
constexpr std::array<std::string_view, 8> data_fault_openings = {
    "invalid type:",  "invalid value:", "invalid length ",  "unknown variant ",
    "unknown field ", "missing field ", "duplicate field ", "UUID parsing failed",
};

std::string_view fault_category(const std::string& message) {
    if (message.starts_with("EOF while parsing")) {
        return "Eof";
    }
    for (std::string_view opening : data_fault_openings) {
        if (message.starts_with(opening)) {
            return "Data";
        }
    }
    return "Syntax";
}

}  // namespace

std::expected<Session, std::string> read_saved_session(std::string_view stored) {
    auto session = json::read_text<Session>(stored);
    if (session) {
        return std::move(*session);
    }
    const json::ReadError& fault = session.error();
    return std::unexpected(std::string(fault_category(fault.message)) + " error at line " +
                           std::to_string(fault.line) + " column " + std::to_string(fault.column) +
                           " (" + std::to_string(stored.size()) + " bytes)");
}

SavedSessionLoad saved_session_from_entry(
    const std::expected<std::optional<std::string>, std::string>& entry) {
    if (!entry) {
        return SessionStoreUnreadable{entry.error()};
    }
    if (!entry->has_value()) {
        return NoSavedSession{};
    }
    auto session = read_saved_session(**entry);
    if (!session) {
        return SessionUnreadable{std::move(session).error()};
    }
    return std::move(*session);
}

}  // namespace tandra
