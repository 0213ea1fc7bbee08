#include "model/edit/checks/detector_check.h"

#include <string>
#include <variant>

#include "base/unicode.h"
#include "model/commands/command_names.h"

namespace tandra {
namespace {

std::unexpected<CommandError> out_of_range(std::string text) {
    return std::unexpected<CommandError>(command_errors::ValueOutOfRange{std::move(text)});
}

// Sums get a hair of slack: a region built as 1 - x in floating point may end just past 1.
constexpr double region_slack = 1.000000001;

// Written so that a value that is not a number fails.
bool region_inside(const ReferenceRegion& r) {
    const auto [x, y, width, height] = r;
    return x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= region_slack &&
           y + height <= region_slack;
}

std::expected<void, CommandError> check_region(const ReferenceRegion& region) {
    if (!region_inside(region)) {
        return out_of_range("the region must lie inside the source");
    }
    return {};
}

std::expected<void, CommandError> check_reference(const Reference& reference,
                                                  const ReferenceRegion& detector_region) {
    const std::optional<ReferenceRegion>* own = nullptr;
    if (const auto* words = std::get_if<ReferenceWords>(&reference)) {
        if (trim_white_space(words->text).empty()) {
            return out_of_range("type the words to look for");
        }
        if (!(words->color_tolerance >= 0 && words->color_tolerance <= 1)) {
            return out_of_range("text color closeness is 0–100%");
        }
        own = &words->region;
    } else {
        own = &std::get<ReferenceImage>(reference).region;
    }
    return check_region(own->has_value() ? **own : detector_region);
}

}  // namespace

std::expected<void, CommandError> check_detector(const ModelState& state,
                                                 const Detector& detector) {
    if (trim_white_space(detector.name).empty()) {
        return std::unexpected(command_errors::InvalidName{"a detector needs a name"});
    }
    if (detector.watch.empty()) {
        return out_of_range("a detector watches at least one source");
    }
    for (const Watch& watch : detector.watch) {
        if (!state.sources.contains(watch.source) && !state.scenes.contains(watch.source)) {
            return std::unexpected(command_errors::UnknownNode{watch.source});
        }
    }
    for (const Watch& watch : detector.watch) {
        const Shared<Source>* source = state.sources.find(watch.source);
        if (source != nullptr && (*source)->owner) {
            return std::unexpected(in_library_refusal(state, watch.source));
        }
    }
    TRY(check_reference(detector.reference, detector.region));
    for (const Reference& reference : detector.also) {
        TRY(check_reference(reference, detector.region));
    }
    TRY(check_region(detector.region));
    if (detector.rate_hz < 1 || detector.rate_hz > 30 ||
        !(detector.enter >= 0 && detector.enter <= 1) ||
        !(detector.exit >= 0 && detector.exit <= 1) || !(detector.exit <= detector.enter)) {
        return out_of_range("rate 1–30 per second; 0 ≤ gone ≤ seen ≤ 1");
    }
    return {};
}

}  // namespace tandra
