#include "sysmon/card_use_summary.h"

#include <algorithm>
#include <array>
#include <compare>
#include <utility>

namespace tandra::sysmon {
namespace {

std::string lowered_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

double at_most_100(double percent) { return percent > 100 ? 100 : percent; }

}  // namespace

EngineClass card_engine_class(std::string_view type) {
    const std::string name = lowered_ascii(type);
    constexpr std::array<std::string_view, 4> drawing = {"render", "gfx", "rcs", "ccs"};
    constexpr std::array<std::string_view, 6> video = {"dec", "enc", "enc_1", "vcs", "vecs", "vpe"};
    constexpr std::array<std::string_view, 2> copy = {"dma", "bcs"};
    if (std::ranges::find(drawing, name) != drawing.end()) {
        return EngineClass::render;
    }
    if (std::ranges::find(video, name) != video.end()) {
        return EngineClass::video;
    }
    if (std::ranges::find(copy, name) != copy.end()) {
        return EngineClass::copy;
    }
    return engine_class(type);
}

std::string_view engine_class_word(EngineClass engine_class) {
    switch (engine_class) {
        case EngineClass::render:
            return "graphics";
        case EngineClass::video:
            return "video";
        case EngineClass::copy:
            return "copy";
        case EngineClass::other:
            break;
    }
    return "other";
}

bool is_card_encode_engine(std::string_view type) {
    const std::string name = lowered_ascii(type);
    return name.find("encode") != std::string::npos || name.find("codec") != std::string::npos ||
           name == "enc" || name.starts_with("enc_") || name == "video" || name == "vcs";
}

MaxEngineUse max_engine_use(std::span<const EngineLoad> engines,
                            const std::function<bool(std::string_view)>& takes) {
    MaxEngineUse use;
    for (const EngineLoad& engine : engines) {
        if (takes(engine.type)) {
            use.matched = true;
            use.value = std::max(use.value, engine.ours);
        }
    }
    use.value = at_most_100(use.value);
    return use;
}

std::vector<EngineUsage> engine_use_entries(std::span<const EngineLoad> engines,
                                            const std::map<std::string, int>& name_counts) {
    std::vector<EngineUsage> out;
    for (const EngineLoad& engine : engines) {
        if (!(engine.ours >= 0.05) && !(engine.all >= 0.05)) {
            continue;
        }
        const auto count = name_counts.find(lowered_ascii(engine.type));
        const bool numbered = count != name_counts.end() && count->second >= 2 && engine.number;
        out.push_back(EngineUsage{
            numbered ? engine.type + " " + std::to_string(*engine.number) : engine.type,
            std::string(engine_class_word(card_engine_class(engine.type))),
            at_most_100(engine.ours), at_most_100(engine.all)});
    }
    return out;
}

CardUsage summarize_card_use(const std::string& key, std::span<const EngineLoad> engines,
                             std::optional<PidPercent> top_other, std::string source) {
    const auto of_class = [](EngineClass wanted) {
        return [wanted](std::string_view type) { return card_engine_class(type) == wanted; };
    };
    CardUsage card;
    card.key = key;
    card.source = std::move(source);
    card.render_percent = max_engine_use(engines, of_class(EngineClass::render)).value;
    if (const MaxEngineUse video = max_engine_use(engines, of_class(EngineClass::video));
        video.matched) {
        card.video_percent = video.value;
    }
    if (const MaxEngineUse encode = max_engine_use(engines, is_card_encode_engine);
        encode.matched) {
        card.encode_percent = encode.value;
    }
    std::map<std::string, int> name_counts;
    for (const EngineLoad& engine : engines) {
        ++name_counts[lowered_ascii(engine.type)];
    }
    card.engines = engine_use_entries(engines, name_counts);
    std::ranges::sort(card.engines, [](const EngineUsage& a, const EngineUsage& b) {
        if (const auto order = std::strong_order(b.ours, a.ours); order != 0) {
            return order < 0;
        }
        if (const auto order = std::strong_order(b.all, a.all); order != 0) {
            return order < 0;
        }
        return a.engine < b.engine;
    });
    // Everyone's use of the drawing engines: no floor at 0.
    for (const EngineLoad& engine : engines) {
        if (card_engine_class(engine.type) == EngineClass::render) {
            card.whole_percent = card.whole_percent
                                     ? std::max(*card.whole_percent, at_most_100(engine.all))
                                     : at_most_100(engine.all);
        }
    }
    if (top_other) {
        card.top_other = OtherProcessUsage{top_other->pid, "", at_most_100(top_other->percent)};
    }
    return card;
}

}  // namespace tandra::sysmon
