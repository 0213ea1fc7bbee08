#include "clock/renderer/source_picture.h"

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "clock/renderer/node_picture.h"
#include "clock/renderer_jobs.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_queries.h"

namespace tandra {

std::optional<PictureOverride> read_picture_override(const char* text) {
    PictureOverride change;
    if (text == nullptr || !is_valid_utf8(text)) {
        return change;
    }
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(text);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_object()) {
        return change;
    }
    if (const json::Value* type = value->find("type_id"); type && type->is_string()) {
        render::PreviewAddedFilter added{*type->if_string(), {}};
        if (const json::Value* props = value->find("props")) {
            auto bag = json::read_value<PropertyBag>(*props);
            if (!bag) {
                return std::nullopt;
            }
            added.props = std::move(*bag);
        }
        change.added = std::move(added);
    }
    if (const json::Value* without = value->find("without"); without && without->is_string()) {
        std::optional<Uuid> id = parse_uuid_opt(*without->if_string());
        if (!id) {
            return std::nullopt;
        }
        change.left_out = *id;
    }
    return change;
}

int32_t source_picture_answer(clock::ClockShared& shared, const Uuid& source,
                              const PictureOverride& change, uint32_t width, uint32_t height,
                              uint8_t* out, int64_t unix_ms) {
    if (!render::preview_size_allowed({width, height})) {
        return picture_refused;  // before anything of that size is made
    }
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return picture_no_renderer;
    }
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    const Canvas* main = state ? main_canvas(*state) : nullptr;
    if (main == nullptr || !state->sources.find(source)) {
        return picture_refused;
    }
    if (!clock::renderer_may_answer(shared)) {
        return picture_no_renderer;
    }
    render::PreviewAsk ask;
    ask.node = source;
    ask.added = change.added;
    ask.left_out = change.left_out;
    const render::PreviewSize asked{width, height};
    const render::PreviewSize drawn = node_draw_size(shared, *main, ask, asked);
    // Fitted on the card, which averages the picture down in halving steps.
    const render::PreviewSize fitted = render::preview_fit_size(drawn, asked);
    auto picture = draw_node_alone(shared, *state, ask, drawn, unix_ms, fitted);
    if (!picture) {
        return picture.error().fault == NodePictureFault::no_renderer ? picture_no_renderer
                                                                      : picture_failed;
    }
    Result<std::vector<uint8_t>> placed = render::centre_preview(*picture, fitted, asked);
    if (!placed) {
        return picture_failed;
    }
    std::memcpy(out, placed->data(), placed->size());
    return picture_written;
}

}  // namespace tandra
