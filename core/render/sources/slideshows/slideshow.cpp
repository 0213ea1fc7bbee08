#include "render/sources/slideshows/slideshow.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/saturating_to_int.h"
#include "model/records/values/property_bag.h"
#include "render/common/selections/file_lists.h"

namespace tandra::render {

namespace {

// An int as it is, a float toward zero with saturation (NaN 0); nothing for other kinds.
std::optional<int64_t> whole_ms(const PropertyBag& props, std::string_view key) {
    const Value* value = find_property(props, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (const auto* i = std::get_if<int64_t>(value)) {
        return *i;
    }
    if (const auto* d = std::get_if<double>(value)) {
        return saturating_to_int<int64_t>(std::trunc(*d), 0);
    }
    return std::nullopt;
}

const std::string* enum_word(const PropertyBag& props, std::string_view key) {
    const Value* value = find_property(props, key);
    const auto* word = value != nullptr ? std::get_if<PropertyEnum>(value) : nullptr;
    return word != nullptr ? &word->text : nullptr;
}

// c modulo n, taken non-negative.
uint64_t wrapped(int64_t c, uint64_t n) {
    const auto m = static_cast<int64_t>(n);
    return static_cast<uint64_t>(((c % m) + m) % m);
}

int64_t floor_div(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

}  // namespace

std::vector<std::string> slideshow_file_entries(const PropertyBag& props) {
    const Value* files = find_property(props, "files");
    const auto* opaque = files != nullptr ? std::get_if<PropertyOpaque>(files) : nullptr;
    return opaque != nullptr ? file_list_paths(opaque->value) : std::vector<std::string>{};
}

SlideshowPlan slideshow_timing(const PropertyBag& props) {
    SlideshowPlan plan;
    const int64_t interval = whole_ms(props, "interval_ms").value_or(5000);
    plan.interval_ms = interval < 101 ? 100 : static_cast<uint64_t>(interval);
    const std::string* transition = enum_word(props, "transition");
    if (transition != nullptr && *transition == "cut") {
        plan.transition_ms = 0;
    } else if (const std::optional<int64_t> fade = whole_ms(props, "transition_ms")) {
        plan.transition_ms =
            *fade < 0 ? 0 : std::min(static_cast<uint64_t>(*fade), plan.interval_ms / 2);
    } else {
        plan.transition_ms = plan.interval_ms < 1400 ? plan.interval_ms / 2 : 700;
    }
    const Value* shuffle = find_property(props, "shuffle");
    plan.shuffle =
        shuffle != nullptr && std::holds_alternative<bool>(*shuffle) && std::get<bool>(*shuffle);
    const std::string* fit = enum_word(props, "fit");
    plan.fill = fit != nullptr && *fit == "fill";
    return plan;
}

std::optional<std::shared_ptr<const SlideshowPlan>> slideshow_plan(const Source& source,
                                                                   FolderListings& folders) {
    if (source.type_id != slideshow_type) {
        return std::nullopt;
    }
    std::vector<std::string> files =
        folders.expand_file_list(slideshow_file_entries(source.props), slideshow_extensions);
    if (files.empty()) {
        return std::nullopt;
    }
    auto plan = std::make_shared<SlideshowPlan>(slideshow_timing(source.props));
    plan->files = std::move(files);
    return plan;
}

std::vector<uint64_t> shuffle_order(uint64_t n, uint64_t seed) {
    std::vector<uint64_t> order(n);
    for (uint64_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    uint64_t x = (seed * 0x9e3779b97f4a7c15ULL) ^ 0xd1b54a32d192ed03ULL;
    for (uint64_t j = n; j >= 2; --j) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        std::swap(order[j - 1], order[x % j]);
    }
    return order;
}

uint64_t slideshow_pick(uint64_t n, bool shuffle, int64_t counter) {
    if (!shuffle || n <= 2) {
        return wrapped(counter, n);
    }
    const int64_t cycle = floor_div(counter, static_cast<int64_t>(n));
    std::vector<uint64_t> order = shuffle_order(n, static_cast<uint64_t>(cycle));
    const std::vector<uint64_t> previous = shuffle_order(n, static_cast<uint64_t>(cycle - 1));
    if (previous.back() == order.front()) {
        std::swap(order[0], order[1]);
    }
    return order[wrapped(counter, n)];
}

SlideshowFrame slideshow_frame(const SlideshowPlan& plan, int64_t time_ms) {
    const auto interval = static_cast<int64_t>(plan.interval_ms);
    const int64_t c = floor_div(time_ms, interval);
    const int64_t r = time_ms - c * interval;
    const uint64_t n = plan.files.size();
    SlideshowFrame frame;
    frame.current = plan.files[slideshow_pick(n, plan.shuffle, c)];
    frame.next = plan.files[slideshow_pick(n, plan.shuffle, c + 1)];
    const auto transition = static_cast<int64_t>(plan.transition_ms);
    if (transition >= 1 && r >= interval - transition) {
        const float m =
            static_cast<float>(r + transition - interval) / static_cast<float>(transition);
        frame.blend = m * m * (3 - 2 * m);
    }
    return frame;
}

}  // namespace tandra::render
