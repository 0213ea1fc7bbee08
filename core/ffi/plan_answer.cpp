#include "ffi/plan_answer.h"

#include <utility>

#include "base/error.h"
#include "base/fatal.h"
#include "base/unicode.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra {

std::string plan_answer(std::span<const Command> commands, json::Object report) {
    json::Array written;
    written.reserve(commands.size());
    for (const Command& command : commands) {
        Result<json::Value> value = json::to_document(command);
        if (!value) {
            fatal("a planned command does not write: " + value.error().message);
        }
        written.push_back(std::move(*value));
    }
    json::Object answer;
    answer.emplace("commands", std::move(written));
    answer.emplace("report", std::move(report));
    return json::to_compact_text(json::Value(std::move(answer)));
}

std::string commands_in_declared_order(std::span<const Command> commands) {
    std::string out = "[";
    for (const Command& command : commands) {
        if (out.size() > 1) {
            out += ',';
        }
        if (Result<void> written = json::append_compact(out, command); !written) {
            fatal("a planned command does not write: " + written.error().message);
        }
    }
    out += ']';
    return out;
}

json::Value id_json(const Uuid& id) { return json::Value(uuid_text(id)); }

json::Value texts_json(std::span<const std::string> texts) {
    json::Array out;
    out.reserve(texts.size());
    for (const std::string& text : texts) {
        out.emplace_back(text);
    }
    return json::Value(std::move(out));
}

std::optional<Uuid> id_argument(const char* text) {
    if (text == nullptr || !is_valid_utf8(text)) {
        return std::nullopt;
    }
    return parse_uuid_opt(text);
}

std::optional<std::vector<Uuid>> id_list_argument(const char* text) {
    if (text == nullptr || !is_valid_utf8(text)) {
        return std::nullopt;
    }
    auto ids = json::read_text<std::vector<Uuid>>(text);
    if (!ids) {
        return std::nullopt;
    }
    return std::move(*ids);
}

}  // namespace tandra
