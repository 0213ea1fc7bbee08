#include "input/layout_inputs.h"

#include "input/json_layout.h"
#include "input/legacy_layout.h"

namespace tandra::input {

InputInterest layout_input_interest(const OverlayLayout& layout) {
    InputInterest interest;
    for (const OverlayElement& e : layout.elements) {
        switch (e.kind) {
            case ElementKind::Key:
                interest.keys.insert(e.code);
                break;
            case ElementKind::MouseButton:
            case ElementKind::MouseWheel:
            case ElementKind::MouseMove:
            case ElementKind::WheelDirection:
                interest.mouse = true;
                break;
            case ElementKind::PadButton:
            case ElementKind::PadStick:
            case ElementKind::PadTrigger:
            case ElementKind::PadPlayer:
            case ElementKind::PadDirection:
                interest.pads = true;
                break;
            case ElementKind::Picture:
                break;
        }
    }
    return interest;
}

json::Value layout_summary_json(const OverlayLayout& layout) {
    const InputInterest interest = layout_input_interest(layout);
    json::Object summary;
    summary.emplace("elements", static_cast<uint64_t>(layout.elements.size()));
    summary.emplace("gamepad", interest.pads);
    summary.emplace("height", static_cast<uint64_t>(layout.height));
    summary.emplace("keys", static_cast<uint64_t>(interest.keys.size()));
    summary.emplace("mouse", interest.mouse);
    summary.emplace("skipped", layout.skipped);
    summary.emplace("width", static_cast<uint64_t>(layout.width));
    return json::Value(std::move(summary));
}

std::expected<OverlayLayout, std::string> parse_overlay_layout(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n\r\f\v");
    if (first != std::string_view::npos && text[first] == '{') {
        return read_json_layout(text);
    }
    return read_legacy_layout(text);
}

}  // namespace tandra::input
