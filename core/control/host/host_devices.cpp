// The studio host's operations on devices, captures and media: NDI senders, captions, device
// reconnects, capture targets, sources' sizes, media playback, browser pages and the meters.

#include <chrono>
#include <string>
#include <string_view>
#include <utility>

#include "audio/application/native/application_volume.h"
#include "audio/application/native/pipewire_graph.h"
#include "audio/application/native/pipewire_sessions.h"
#include "base/uuid.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/source_status_report.h"
#include "control/host/host_calls.h"
#include "control/host/host_forms.h"
#include "control/host/studio_control_host.h"
#include "ffi/core_handle.h"
#include "ffi/tandra_core.h"
#include "ffi/web/renderer_web_pages.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/sources/alert_page.h"
#include "model/state/model_state.h"
#include "output/captions/caption_send.h"
#include "render/images/natural_sizes/natural_size.h"
#include "render/images/random_pick/image_sources.h"
#include "render/images/random_pick/random_pick.h"
#include "render/sources/slideshows/folder_listings.h"
#include "web/web_page.h"

namespace tandra {
namespace {

using control::HostAnswer;
using namespace host_calls;

// The open collection's source, as its published snapshot holds it.
std::shared_ptr<const Source> snapshot_source(const TandraCore& core, const Uuid& id) {
    if (core.model == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<const ModelState> state = model_snapshot(*core.model);
    if (state == nullptr) {
        return nullptr;
    }
    const auto* found = state->sources.find(id);
    return found != nullptr ? *found : nullptr;
}

// A C entry's plain text; none for none.
std::optional<std::string> entry_text(char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string copy = text;
    core_free_string(text);
    return copy;
}

}  // namespace

HostAnswer StudioControlHost::list_ndi_senders() {
    const json::Value runtime = entry_answer(core_ndi_runtime());
    const json::Value* available = runtime.find("available");
    if (available == nullptr || available->if_bool() == nullptr || !*available->if_bool()) {
        std::string message = member_text(runtime, "message");
        if (message.empty()) {
            message = "NDI® isn't installed on this computer.";
        }
        return refuse(std::move(message));
    }
    json::Value senders = entry_answer(core_ndi_sources(1500));
    return senders.is_array() ? std::move(senders) : json::Value(json::Array{});
}

HostAnswer StudioControlHost::send_caption(const std::string& caption) {
    return output::caption_send_result_to_json(output::send_captions(caption));
}

HostAnswer StudioControlHost::reconnect_device(const Uuid& source) {
    const std::string id = uuid_text(source);
    return with_core(refuse("no collection is open"), [&](TandraCore* core, TandraRenderer*) {
        return entry_result(entry_answer(core_source_reconnect(core, id.c_str())));
    });
}

json::Object StudioControlHost::list_capture_targets(const Uuid& source) {
    json::Object without{{"error", "no collection is open"}};
    return with_core(std::move(without), [&](TandraCore* core, TandraRenderer*) -> json::Object {
        const std::shared_ptr<const Source> found = snapshot_source(*core, source);
        if (found == nullptr) {
            return {{"error", "that source isn't in the collection"}};
        }
        auto props = json::to_document(found->props);
        const std::string source_json = json::to_compact_text(json::Object{
            {"props", props ? std::move(*props) : json::Value(json::Object{})},
            {"type_id", found->type_id}});
        const std::optional<std::string> displays = entry_text(core_list_displays());
        const std::optional<std::string> windows = entry_text(core_window_list(nullptr, 0));
        json::Value answer = entry_answer(core_list_capture_targets(
            source_json.c_str(), displays.value_or("[]").c_str(), windows.value_or("[]").c_str(),
            0));
        if (json::Object* object = answer.if_object()) {
            return std::move(*object);
        }
        return {{"error", "the capture targets didn't read"}};
    });
}

std::optional<control::NaturalSize> StudioControlHost::source_natural_size(const Uuid& source) {
    const std::string id = uuid_text(source);
    using Size = std::optional<control::NaturalSize>;
    Size size;
    with_attached_core([&](const AttachedCore& attached) {
        // What the renderer last saw of it, then a picture source's file header.
        uint32_t width = 0;
        uint32_t height = 0;
        if (attached.renderer != nullptr &&
            core_renderer_source_size(attached.renderer, id.c_str(), &width, &height) == 1 &&
            width > 0 && height > 0) {
            size = control::NaturalSize{width, height};
            return;
        }
        if (attached.core == nullptr) {
            return;
        }
        const std::shared_ptr<const Source> found = snapshot_source(*attached.core, source);
        if (found == nullptr || found->type_id != "tandra.image") {
            return;
        }
        render::FolderListings folders(false);
        render::RandomPickTable picks;
        const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        if (const std::optional<std::string> file = pick_image_file(*found, folders, picks, now)) {
            if (const auto header = render::picture_file_size(*file)) {
                size = control::NaturalSize{header->first, header->second};
            }
        }
    });
    return size;
}

json::Object StudioControlHost::media_statuses() {
    return with_renderer(json::Object{}, [](TandraCore*, TandraRenderer* renderer) {
        json::Value statuses = entry_answer(core_renderer_media_status(renderer, nullptr));
        json::Object* object = statuses.if_object();
        return object != nullptr ? std::move(*object) : json::Object{};
    });
}

HostAnswer StudioControlHost::media_control(const Uuid& source,
                                            const std::optional<std::string>& action,
                                            std::optional<int64_t> seek_ms,
                                            std::optional<uint32_t> playlist_item) {
    json::Object request;
    if (action) {
        request.emplace("action", *action);
    }
    if (seek_ms) {
        request.emplace("seek_ms", *seek_ms);
    }
    if (playlist_item) {
        request.emplace("item", uint64_t{*playlist_item});
    }
    const std::string text = json::to_compact_text(json::Value(request));
    const std::string id = uuid_text(source);
    return with_renderer(refuse("media controls need the GPU preview running"),
                         [&](TandraCore* core, TandraRenderer* renderer) -> HostAnswer {
                             if (core == nullptr) {
                                 return refuse("no collection is open");
                             }
                             return entry_result(entry_answer(
                                 core_media_control(renderer, core, id.c_str(), text.c_str())));
                         });
}

HostAnswer StudioControlHost::reload_web_page(const Uuid& source) {
    const std::string id = uuid_text(source);
    return with_renderer(
        refuse("the GPU preview needs to be running to reload a web page"),
        [&](TandraCore*, TandraRenderer* renderer) -> HostAnswer {
            // Only a source whose page runs is reloaded.
            const bool running = running_page_of(renderer, id.c_str()) != nullptr;
            const bool reloaded = running && core_web_reload(renderer, id.c_str()) == 1;
            return json::Value(json::Object{{"reloaded", reloaded}});
        });
}

json::Object StudioControlHost::web_page_statuses() {
    return with_renderer(json::Object{}, [](TandraCore* core, TandraRenderer* renderer) {
        json::Object statuses;
        if (core == nullptr || core->model == nullptr || renderer->state == nullptr) {
            return statuses;
        }
        const std::shared_ptr<const ModelState> state = model_snapshot(*core->model);
        if (state == nullptr) {
            return statuses;
        }
        for (const auto& [id, source] : state->sources) {
            if (source->type_id != "tandra.browser") {
                continue;
            }
            const std::string key = uuid_text(id);
            const std::shared_ptr<web::WebPage> page = running_page_of(renderer, key.c_str());
            if (page) {
                // A running page says what its loads did; this page engine asks for nothing.
                statuses.insert_or_assign(
                    key, page_status(web::LivePageLook{page->nav_snapshot(), false, false, {}}));
                continue;
            }
            std::optional<std::string> problem;
            if (const std::optional<json::Value> report = source_status_report(*renderer->state, id)) {
                if (const json::Value* message = report->find("message");
                    message != nullptr && message->is_string() && !message->if_string()->empty()) {
                    problem = *message->if_string();
                }
            }
            if (!problem) {
                continue;  // not in use: the topic shows it idle
            }
            // The page could not be made: why stands in for its loads.
            statuses.insert_or_assign(
                key, page_status(web::FailedPageSlot{web_page_address(*source), *problem}));
        }
        return statuses;
    });
}

bool StudioControlHost::device_needs_reconnect(const Uuid& source) {
    const std::string id = uuid_text(source);
    return with_renderer(false, [&](TandraCore*, TandraRenderer* renderer) {
        const std::optional<std::string> message =
            entry_text(core_renderer_source_message(renderer, id.c_str()));
        return message && status_asks_reconnect(*message);
    });
}

HostAnswer StudioControlHost::apply_app_volume(const std::string& executable,
                                               std::optional<double> volume,
                                               control::MuteChange mute) {
    auto graph = audio::PipewireGraph::connect();
    if (!graph) {
        return refuse(graph.error().message);
    }
    audio::PipewireSessions sessions(std::move(*graph));
    const std::optional<float> level =
        volume ? std::optional<float>(static_cast<float>(*volume)) : std::nullopt;
    const std::optional<bool> muted =
        mute == control::MuteChange::Leave ? std::nullopt
                                           : std::optional<bool>(mute == control::MuteChange::Mute);
    auto reading = audio::set_application_volume(sessions, executable, level, muted);
    if (!reading) {
        return refuse(reading.error().message);
    }
    auto answer = json::parse_json_value(audio::application_volume_text(*reading));
    return answer ? std::move(*answer) : json::Value();
}

json::Array StudioControlHost::meter_levels() {
    return with_core(json::Array{}, [](TandraCore* core, TandraRenderer*) {
        json::Value levels = entry_answer(core_audio_levels(core));
        json::Array* array = levels.if_array();
        return array != nullptr ? std::move(*array) : json::Array{};
    });
}

}  // namespace tandra
