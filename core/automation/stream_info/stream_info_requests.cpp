#include "automation/stream_info/stream_info_requests.h"

#include <utility>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string error_answer(std::string_view text) {
    return json::to_compact_text(json::Value(json::Object{{"error", json::Value(text)}}));
}

json::Value category_value(const Category& category) {
    json::Object object{{"name", json::Value(category.name)}};
    if (category.slug)
        object.emplace("slug", json::Value(*category.slug));
    if (category.art)
        object.emplace("art", json::Value(*category.art));
    if (category.game)
        object.emplace("game", json::Value(true));
    return json::Value(std::move(object));
}

json::Value record_value(const stream_automation::StreamInfo& record) {
    json::Array tags;
    for (const std::string& tag : record.tags) {
        tags.emplace_back(tag);
    }
    return json::Value(json::Object{{"title", json::Value(record.title)},
                                    {"category", category_value(record.category)},
                                    {"tags", json::Value(std::move(tags))}});
}

// The text elements of an array, in order; elements that aren't texts are passed over.
std::vector<std::string> array_texts(const json::Value* value) {
    std::vector<std::string> texts;
    if (value == nullptr || !value->is_array()) {
        return texts;
    }
    for (const json::Value& element : *value->if_array()) {
        if (const std::string* text = element.if_string()) {
            texts.push_back(*text);
        }
    }
    return texts;
}

}  // namespace

std::string save_stream_info(std::string_view request) {
    auto parsed = json::parse_json_value(request);
    const json::Value nothing;
    const json::Value* record_member = nullptr;
    const json::Value* platforms_member = nullptr;
    if (parsed && parsed->is_object()) {
        record_member = parsed->find("record");
        platforms_member = parsed->find("platforms");
    }
    auto record = read_automation_stream_info(record_member ? *record_member : nothing);
    if (!record) {
        return error_answer("nothing to save");
    }
    keep_stream_info_record(std::move(*record));
    json::Object answer;
    for (const std::string& platform : array_texts(platforms_member)) {
        answer.insert_or_assign(
            platform,
            json::Value(json::Object{
                {"error", json::Value("Studio doesn't set stream info on " + platform)}}));
    }
    return json::to_compact_text(json::Value(std::move(answer)));
}

std::string stream_info_record() {
    return json::to_compact_text(json::Value(json::Object{
        {"changes", json::Value(json::Array{})},
        {"record", record_value(current_stream_info())},
        {"seq", json::Value(0)},
    }));
}

std::string set_off_platforms(std::string_view request) {
    auto off = json::read_text<std::vector<std::string>>(request);
    keep_stream_info_off_list(off ? std::move(*off) : std::vector<std::string>{});
    return json::to_compact_text(json::Value(json::Object{{"ok", json::Value(true)}}));
}

std::string stream_info_request(std::string_view operation, std::string_view request) {
    if (operation == "set") {
        return save_stream_info(request);
    }
    if (operation == "record") {
        return stream_info_record();
    }
    if (operation == "off") {
        return set_off_platforms(request);
    }
    return error_answer("unknown request " + std::string(operation));
}

}  // namespace tandra
