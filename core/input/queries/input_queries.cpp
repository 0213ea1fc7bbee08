#include "input/queries/input_queries.h"

#include <expected>

#include "base/unicode.h"
#include "input/layout_file.h"
#include "input/layout_inputs.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string error_text(std::string message) {
    json::Object error;
    error.emplace("error", std::move(message));
    return json::to_compact_text(json::Value(std::move(error)));
}

// The layout of a path the caller gave, or the answer that refuses it.
std::expected<std::shared_ptr<const input::OverlayLayout>, std::string> layout_of(
    const char* path) {
    if (path == nullptr || !is_valid_utf8(path)) {
        return std::unexpected(error_text("no file"));
    }
    auto layout = input::load_layout_file(path);
    if (!layout) {
        return std::unexpected(error_text(std::move(layout.error())));
    }
    return std::make_shared<const input::OverlayLayout>(std::move(*layout));
}

}  // namespace

std::string input_status_answer(input::InputHub& hub) {
    return json::to_compact_text(hub.status_report());
}

std::string input_pads_answer(input::InputHub& hub) {
    return json::to_compact_text(hub.pads_report());
}

std::string input_preset_answer(const char* path) {
    const auto layout = layout_of(path);
    return layout ? json::to_compact_text(input::layout_summary_json(**layout)) : layout.error();
}

std::optional<std::string> input_layout_info_answer(const char* path) {
    if (path == nullptr) {
        return std::nullopt;
    }
    const auto layout = layout_of(path);
    if (!layout) {
        return layout.error();
    }
    json::Object size;
    size.emplace("height", static_cast<uint64_t>((*layout)->height));
    size.emplace("width", static_cast<uint64_t>((*layout)->width));
    return json::to_compact_text(json::Value(std::move(size)));
}

}  // namespace tandra
