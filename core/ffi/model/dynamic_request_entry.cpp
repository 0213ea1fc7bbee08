// The dynamic picture library window's services: a library's folder, copying a file into it,
// which item would show at a chosen moment, the holidays of a year, and duplicating a Dynamic
// Source with its files.

#include <algorithm>
#include <charconv>
#include <ctime>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "answers/plain/holiday_list.h"
#include "base/error.h"
#include "base/unicode.h"
#include "base/uuid.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/outcome_json.h"
#include "answers/replies/path_json.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/automation/picture_library.h"
#include "model/collection/model_handle.h"
#include "model/commands/commands_library.h"
#include "model/dynamic/dynamic_context.h"
#include "model/dynamic/dynamic_folder.h"
#include "model/dynamic/dynamic_match.h"
#include "model/dynamic/holiday_calendar.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view unsaved_text =
    "this collection isn't saved anywhere, so its libraries have no folder";

const std::string* string_member(const json::Value& request, std::string_view key) {
    const json::Value* v = request.find(key);
    return v == nullptr ? nullptr : v->if_string();
}

std::string error_text(std::string_view message) { return error_json(message); }

std::string answer_text(const json::Value& value) { return json::to_compact_text(value); }

struct DynamicSource {
    Uuid id;
    std::shared_ptr<const ModelState> snapshot;
    const Source* source;
};

Result<DynamicSource> checked_source(TandraCore& core, const json::Value& request) {
    const std::string* text = string_member(request, "source");
    std::optional<Uuid> id = text == nullptr ? std::nullopt : parse_uuid_opt(*text);
    if (!id) {
        return fail("which Dynamic Source? (source)");
    }
    std::shared_ptr<const ModelState> snapshot = model_snapshot(*core.model);
    const Shared<Source>* found = snapshot->sources.find(*id);
    if (found == nullptr) {
        return fail("no such source");
    }
    if ((*found)->type_id != "tandra.dynamic") {
        return fail("that isn't a Dynamic Source");
    }
    const Source* source = found->get();
    return DynamicSource{*id, std::move(snapshot), source};
}

std::optional<fs::path> collection_folder(const TandraCore& core) {
    if (core.folder.empty()) {
        return std::nullopt;
    }
    return fs::path(core.folder);
}

std::string folder_op(TandraCore& core, const json::Value& request) {
    std::optional<fs::path> folder = collection_folder(core);
    if (!folder) {
        return error_text(unsaved_text);
    }
    Result<DynamicSource> source = checked_source(core, request);
    if (!source) {
        return error_text(source.error().message);
    }
    const fs::path library = library_folder(*folder, source->id);
    std::error_code ec;
    fs::create_directories(library, ec);
    if (ec) {
        return error_text(ec.message());
    }
    json::Object answer;
    answer.emplace("path", path_text_lossy(library));
    return answer_text(json::Value(std::move(answer)));
}

std::string import_op(TandraCore& core, const json::Value& request) {
    Result<DynamicSource> source = checked_source(core, request);
    if (!source) {
        return error_text(source.error().message);
    }
    const std::string* path = string_member(request, "path");
    if (path == nullptr || path->empty()) {
        return error_text("which file? (path)");
    }
    std::optional<fs::path> folder = collection_folder(core);
    if (!folder) {
        return error_text(unsaved_text);
    }
    Result<fs::path> copy = import_into_library(*folder, source->id, fs::path(*path));
    if (!copy) {
        return error_text("couldn't copy " + *path + ": " + copy.error().message);
    }
    json::Object answer;
    answer.emplace("path", path_text_lossy(*copy));
    return answer_text(json::Value(std::move(answer)));
}

// A decimal of a date or clock time: one leading "+" at most, then ASCII digits only, fitting I.
template <typename I>
std::optional<I> whole_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    I value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "YYYY-MM-DD": the year, the month and the day, each a whole number; the day is not held
// against the month's length.
bool read_date(std::string_view text, MatchContext& moment) {
    const size_t first = text.find('-');
    const size_t second =
        first == std::string_view::npos ? std::string_view::npos : text.find('-', first + 1);
    if (second == std::string_view::npos) {
        return false;
    }
    std::optional<int32_t> year = whole_number<int32_t>(text.substr(0, first));
    std::optional<uint8_t> month = whole_number<uint8_t>(text.substr(first + 1, second - first - 1));
    std::optional<uint8_t> day = whole_number<uint8_t>(text.substr(second + 1));
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31) {
        return false;
    }
    moment.year = *year;
    moment.month = *month;
    moment.day = *day;
    const int64_t n = days_from_civil(*year, *month, *day);
    moment.weekday = static_cast<uint8_t>(((n + 3) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
    return true;
}

bool read_time(std::string_view text, MatchContext& moment) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::optional<uint16_t> hours = whole_number<uint16_t>(text.substr(0, colon));
    std::optional<uint16_t> minutes = whole_number<uint16_t>(text.substr(colon + 1));
    if (!hours || !minutes || *hours >= 24 || *minutes >= 60) {
        return false;
    }
    moment.minute_of_day = static_cast<uint16_t>(*hours * 60 + *minutes);
    return true;
}

// A text replaces the moment's value; an empty one or any other kind makes it absent.
void read_stream_text(const json::Value& request, std::string_view key,
                      std::optional<std::string>& value) {
    const json::Value* member = request.find(key);
    if (member == nullptr) {
        return;
    }
    const std::string* text = member->if_string();
    value = text == nullptr || text->empty() ? std::nullopt : std::optional<std::string>(*text);
}

std::string preview_op(TandraCore& core, const json::Value& request) {
    Result<DynamicSource> source = checked_source(core, request);
    if (!source) {
        return error_text(source.error().message);
    }
    std::optional<dynamic::Library> library = dynamic_source_library(*source->source);
    if (!library) {
        return error_text("this Dynamic Source's library can't be read");
    }
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    // The stream's category and title reach the rules through the request only, until the
    // automation engine publishes the ones it keeps.
    Result<MatchContext> now = local_match_context(now_ms, std::nullopt, std::nullopt);
    if (!now) {
        return error_text(now.error().message);
    }
    MatchContext moment = *now;
    if (const std::string* date = string_member(request, "date");
        date != nullptr && !read_date(*date, moment)) {
        std::string quoted;
        json::append_string(quoted, *date);
        return error_text("date is YYYY-MM-DD, not " + quoted);
    }
    if (const std::string* time = string_member(request, "time");
        time != nullptr && !read_time(*time, moment)) {
        return error_text("time is HH:MM");
    }
    read_stream_text(request, "category", moment.category);
    read_stream_text(request, "title", moment.title);
    std::optional<Uuid> item = choose_library_item(*library, moment);
    json::Object answer;
    answer.emplace("item", item ? json::Value(uuid_text(*item)) : json::Value());
    const Shared<Source>* shown = item ? source->snapshot->sources.find(*item) : nullptr;
    answer.emplace("name", shown != nullptr ? json::Value(std::string((*shown)->name.text()))
                                            : json::Value());
    return answer_text(json::Value(std::move(answer)));
}

// A whole number beyond a 32-bit year is refused, never cut to its low bits.
Result<int32_t> request_year(const json::Value& request) {
    const json::Value* year = request.find("year");
    const uint64_t* above = year == nullptr ? nullptr : std::get_if<uint64_t>(&year->data);
    const int64_t* below = year == nullptr ? nullptr : std::get_if<int64_t>(&year->data);
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    if (above != nullptr || below != nullptr) {
        if ((above != nullptr && *above > static_cast<uint64_t>(highest)) ||
            (below != nullptr && *below < lowest)) {
            return fail("year is a whole number from -2147483648 to 2147483647");
        }
        return static_cast<int32_t>(above != nullptr ? static_cast<int64_t>(*above) : *below);
    }
    // No whole number: the current local year.
    std::time_t t = std::time(nullptr);
    std::tm local{};
    return localtime_r(&t, &local) != nullptr ? static_cast<int32_t>(local.tm_year + 1900) : 1970;
}

std::string holidays_op(const json::Value& request) {
    Result<int32_t> year = request_year(request);
    if (!year) {
        return error_text(year.error().message);
    }
    return answer_text(holidays_answer(*year));
}

std::string duplicate_op(TandraCore& core, const json::Value& request) {
    Result<DynamicSource> source = checked_source(core, request);
    if (!source) {
        return error_text(source.error().message);
    }
    const std::string* name = string_member(request, "name");
    if (name == nullptr || trim_white_space(*name).empty()) {
        return error_text("a name for the copy (name)");
    }
    const Uuid copy = new_id();
    std::optional<fs::path> folder = collection_folder(core);
    LibraryPathMap paths;
    if (folder) {
        Result<LibraryPathMap> copied = duplicate_library_folder(*folder, source->id, copy);
        if (!copied) {
            return error_text("couldn't copy the library's files: " + copied.error().message);
        }
        paths = std::move(*copied);
    }
    Transaction transaction;
    transaction.label = "Duplicate " + *name;
    transaction.origin = Origin(origins::Ui{});
    transaction.commands.push_back(Command(commands::DuplicateDynamic{source->id, copy, *name, paths}));
    TransactionResult outcome = submit_transaction(*core.model, std::move(transaction));
    auto answer = json::parse_json_value(transaction_outcome_json(outcome));
    if (!answer || !answer->is_object()) {
        return error_text("the model's answer could not be read");
    }
    if (std::holds_alternative<transaction_results::Rejected>(outcome)) {
        if (folder) {
            std::error_code ignored;
            fs::remove_all(library_folder(*folder, copy), ignored);
        }
    } else {
        answer->if_object()->insert_or_assign("id", json::Value(uuid_text(copy)));
    }
    return answer_text(*answer);
}

std::string dynamic_request(TandraCore& core, std::string_view text) {
    auto request = json::parse_json_value(text);
    if (!request) {
        return error_text("the request isn't JSON");
    }
    const std::string* op = request->is_object() ? string_member(*request, "op") : nullptr;
    const std::string word = op == nullptr ? std::string() : *op;
    if (word == "folder") return folder_op(core, *request);
    if (word == "import") return import_op(core, *request);
    if (word == "preview") return preview_op(core, *request);
    if (word == "holidays") return holidays_op(*request);
    if (word == "duplicate") return duplicate_op(core, *request);
    std::string quoted;
    json::append_string(quoted, word);
    return error_text(quoted + " isn't something the library can do");
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_dynamic_request(TandraCore* core, const char* request_json) {
    return guarded_entry("core_dynamic_request", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        if (request_json == nullptr || !is_valid_utf8(request_json)) {
            return error_reply("the request isn't JSON");
        }
        return reply_to_c_string(dynamic_request(*core, request_json));
    });
}

}  // extern "C"
