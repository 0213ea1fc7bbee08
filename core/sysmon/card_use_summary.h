#pragma once
// One card's usage summary from its engine table: how much of the card's drawing, video and
// encode engines the studio itself uses, how busy its drawing engines are for everyone, and the
// engines in use, busiest first. The engine names are the DRM drivers' ("render", "gfx", "dec",
// "enc", "video-enhance", ...) or the system counters' ("3D", "VideoDecode", "Copy", ...).

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/card_usage_records.h"
#include "sysmon/process_tables.h"

namespace tandra::sysmon {

// One engine of a card: its type name as given, its number when the card numbers its engines,
// and the studio's use and everyone's use of it, in percent.
struct EngineLoad {
    std::string type;
    std::optional<uint32_t> number;
    double ours = 0;
    double all = 0;
};

// `engine_class`, knowing the DRM drivers' engine names too: "render", "gfx", "rcs" and "ccs"
// draw; "dec", "enc", "enc_1", "vcs", "vecs" and "vpe" are video; "dma" and "bcs" copy.
EngineClass card_engine_class(std::string_view type);
// "graphics", "video", "copy" or "other".
std::string_view engine_class_word(EngineClass engine_class);
// An engine that encodes: a name holding "encode" or "codec", the DRM "enc" engines, and the
// Intel video engine ("video", "vcs"), which both decodes and encodes.
bool is_card_encode_engine(std::string_view type);

struct MaxEngineUse {
    bool matched = false;
    double value = 0;  // from 0, at most 100
};
// The studio's largest use among the engines whose type the predicate takes.
MaxEngineUse max_engine_use(std::span<const EngineLoad> engines,
                            const std::function<bool(std::string_view)>& takes);

// The engines in use (0.05 percent or more, ours or everyone's), in table order, each labelled
// by its type, with its number when the card has two or more engines of that type (letter case
// ignored); both uses at most 100. `name_counts` counts the table's types, lowered.
std::vector<EngineUsage> engine_use_entries(std::span<const EngineLoad> engines,
                                            const std::map<std::string, int>& name_counts);

// The card's summary: key and "engines" sorted by ours, then everyone's (highest first), then
// label; name and vendor empty; `top_other` at most 100 with its name empty.
CardUsage summarize_card_use(const std::string& key, std::span<const EngineLoad> engines,
                             std::optional<PidPercent> top_other, std::string source);

}  // namespace tandra::sysmon
