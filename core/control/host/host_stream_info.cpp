// The studio host's stream-information operations: the saved record, the platforms a change goes
// to, saving a change the way the window's editor does (with what Orbisk needs beside it), and
// the title and category the automations last heard.

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "automation/triggers/stream_announcements.h"
#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "net/service_calls/service_calls.h"
#include "services/orbisk/streaming_service.h"
#include "services/requests/service_holder.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

json::Value stream_info_state() {
    return entry_answer(core_stream_info_request("record", "0"));
}

// The category's name the automations hear: its own non-empty name; none otherwise.
std::optional<std::string> category_name(const json::Value* category) {
    if (category == nullptr || !category->is_object()) {
        return std::nullopt;
    }
    const std::string name = member_text(*category, "name");
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

// The Orbisk channel's description and languages as the service holds them now; empty when
// nobody is signed in or the service cannot be read.
json::Value orbisk_channel() {
    const std::shared_ptr<orbisk::StreamingService> service = service_holder().get();
    if (service == nullptr || !service->current_session()) {
        return json::Value();
    }
    auto info = orbisk::read_stream_info(*service);
    if (!info) {
        return json::Value();
    }
    json::Array languages;
    for (const std::string& language : info->languages) {
        languages.emplace_back(language);
    }
    return json::Object{{"description", info->description.value_or("")},
                        {"languages", std::move(languages)}};
}

}  // namespace

json::Value StudioControlHost::stream_info_record() {
    const json::Value state = stream_info_state();
    const json::Value* record = state.find("record");
    return record != nullptr ? *record : json::Value();
}

std::vector<std::string> StudioControlHost::lit_stream_platforms() {
    const auto shell = shell_state();
    const json::Array off = shell ? shell->stream_info_off : json::Array{};
    const json::Value list = entry_answer(core_stream_info_request("platforms", ""));
    std::vector<std::string> platforms;
    const json::Array* entries = list.if_array();
    if (entries == nullptr) {
        return platforms;
    }
    for (const json::Value& entry : *entries) {
        const json::Value* signed_in = entry.find("signed_in");
        const json::Value* id = entry.find("id");
        if (signed_in == nullptr || signed_in->if_bool() == nullptr || !*signed_in->if_bool() ||
            id == nullptr || !id->is_string()) {
            continue;
        }
        const bool opted_out = std::any_of(off.begin(), off.end(), [&](const json::Value& word) {
            return word == *id;
        });
        if (!opted_out) {
            platforms.push_back(*id->if_string());
        }
    }
    return platforms;
}

HostAnswer StudioControlHost::apply_stream_info(const json::Value& record,
                                                const std::vector<std::string>& platforms) {
    const bool to_orbisk = std::find(platforms.begin(), platforms.end(), "orbisk") != platforms.end();
    const std::string request = json::to_compact_text(
        stream_info_change_request(record, platforms, to_orbisk ? orbisk_channel() : json::Value()));
    json::Value answer = entry_answer(core_stream_info_request("set", request.c_str()));
    const json::Value state = stream_info_state();
    const json::Value* saved = state.find("record");
    const json::Value* category = saved != nullptr ? saved->find("category") : nullptr;
    const json::Value* title = saved != nullptr ? saved->find("title") : nullptr;
    stream_announcements().announce_category_change(category_name(category));
    stream_announcements().announce_title_change(
        title != nullptr && title->is_string() ? std::optional<std::string>(*title->if_string())
                                               : std::nullopt);
    return answer;
}

std::optional<std::string> StudioControlHost::dynamic_category() {
    return stream_announcements().current_category();
}

void StudioControlHost::set_dynamic_category(const std::optional<std::string>& category) {
    stream_announcements().announce_category_change(
        category && !category->empty() ? category : std::nullopt);
}

std::optional<std::string> StudioControlHost::dynamic_title() {
    return stream_announcements().current_title();
}

void StudioControlHost::set_dynamic_title(const std::optional<std::string>& title) {
    stream_announcements().announce_title_change(title);
}

}  // namespace tandra
