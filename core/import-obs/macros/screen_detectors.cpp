#include "import-obs/macros/screen_detectors.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/joined.h"
#include "base/unicode.h"
#include "import-obs/macros/advss_macros.h"
#include "import-obs/obs_json.h"
#include "model/records/values/new_id.h"

namespace tandra {
namespace {

double number_at(const json::Value& value, std::string_view pointer, double fallback) {
    return obs_json::number(obs_json::at_pointer(value, pointer)).value_or(fallback);
}

}  // namespace

std::optional<DetectConditions> read_detect_conditions(const json::Value& macro) {
    if (!macro.is_object()) {
        return std::nullopt;
    }
    if (const std::optional<int64_t> mode = obs_json::integer_member(macro, "actionTriggerMode", 2);
        mode && *mode != 0 && *mode != 1) {
        return std::nullopt;
    }
    if (const auto others = enabled_segments(macro, "elseActions"); others && !others->empty()) {
        return std::nullopt;
    }
    const json::Value* conditions = obs_json::member(macro, "conditions");
    if (conditions == nullptr || !conditions->is_array()) {
        return std::nullopt;
    }
    const std::optional<std::vector<KeptCondition>> kept = macro_condition_list(*conditions);
    if (!kept) {
        return std::nullopt;
    }
    DetectConditions out;
    std::vector<std::pair<std::string, std::string>> seen;
    std::optional<bool> join_and;
    bool any_plain = false;
    bool any_negated = false;
    for (size_t i = 0; i < kept->size(); ++i) {
        const KeptCondition& c = (*kept)[i];
        const json::Value& entry = *c.entry;
        const std::optional<int64_t> kind = obs_json::integer_member(entry, "condition", std::nullopt);
        if (obs_json::text_or(entry, "id", "") != "video" || (kind != 8 && kind != 5)) {
            return std::nullopt;
        }
        PicturePlan plan;
        if (kind == 8) {
            const json::Value* ocr = obs_json::member(entry, "ocrData");
            if (ocr == nullptr) {
                return std::nullopt;
            }
            const std::string pattern(trim_white_space(obs_json::text_or(*ocr, "pattern", "")));
            if (pattern.empty()) {
                return std::nullopt;
            }
            WordOptions words;
            words.text = pattern;
            const json::Value* regex = obs_json::at_pointer(*ocr, "/regexConfig/enable");
            const json::Value* partial = obs_json::at_pointer(*ocr, "/regexConfig/partial");
            if (regex != nullptr && regex->if_bool() && *regex->if_bool()) {
                words.mode = WordsMode::regex;
            } else if (partial != nullptr && partial->if_bool() && !*partial->if_bool()) {
                words.mode = WordsMode::exact;
            }
            const std::array<std::string_view, 3> channels{"red", "green", "blue"};
            for (size_t k = 0; k < 3; ++k) {
                const json::Value* v = obs_json::at_pointer(*ocr, "/textColor/" + std::string(channels[k]));
                const auto* u = v ? std::get_if<uint64_t>(&v->data) : nullptr;
                const auto* s = v ? std::get_if<int64_t>(&v->data) : nullptr;
                words.color[k] = u ? static_cast<uint8_t>(std::min<uint64_t>(*u, 255))
                                 : s ? uint8_t{0}
                                     : uint8_t{255};
            }
            words.tolerance = static_cast<float>(
                std::clamp(number_at(*ocr, "/colorThreshold/value", 0.3), 0.0, 1.0));
            plan.reference = "words:" + pattern;
            plan.words = std::move(words);
            plan.threshold = 1.0;
        } else {
            const std::string* file = obs_json::text_member(entry, "filePath");
            if (file == nullptr) {
                return std::nullopt;
            }
            plan.reference = *file;
            plan.threshold = number_at(entry, "/patternMatchData/threshold/value", 0.9);
        }
        const json::Value* source = obs_json::at_pointer(entry, "/videoInputData/source/name");
        if (obs_json::number(obs_json::at_pointer(entry, "/videoInputData/type")) != 1.0 ||
            !std::holds_alternative<uint64_t>(obs_json::at_pointer(entry, "/videoInputData/type")->data) ||
            source == nullptr || !source->is_string()) {
            return std::nullopt;
        }
        if (!c.logic_known) {
            return std::nullopt;
        }
        bool negated = false;
        if (i == 0) {
            if (c.logic != 0 && c.logic != 1) {
                return std::nullopt;
            }
            negated = c.logic == 1;
        } else {
            if (c.logic < 101 || c.logic > 104) {
                return std::nullopt;
            }
            const bool is_and = c.logic == 101 || c.logic == 103;
            if (join_and && *join_and != is_and) {
                return std::nullopt;
            }
            join_and = is_and;
            negated = c.logic == 103 || c.logic == 104;
        }
        (negated ? any_negated : any_plain) = true;
        const std::pair<std::string, std::string> pair{*source->if_string(), plan.reference};
        if (std::ranges::find(seen, pair) != seen.end()) {
            out.checks_twice = true;
        } else {
            seen.push_back(pair);
        }
        if (std::ranges::find(out.sources, pair.first) == out.sources.end()) {
            out.sources.push_back(pair.first);
        }
        if (std::ranges::none_of(out.pictures,
                                 [&](const PicturePlan& p) { return p.reference == plan.reference; })) {
            const json::Value* area = obs_json::at_pointer(entry, "/areaData/enabled");
            if (area != nullptr && area->if_bool() && *area->if_bool()) {
                plan.area_on = true;
                plan.x = number_at(entry, "/areaData/area/x/value", 0);
                plan.y = number_at(entry, "/areaData/area/y/value", 0);
                plan.width = number_at(entry, "/areaData/area/width/value", 0);
                plan.height = number_at(entry, "/areaData/area/height/value", 0);
            }
            out.pictures.push_back(std::move(plan));
        }
    }
    out.all = join_and.value_or(false);
    out.fully_negated = any_negated && !any_plain;
    out.partly_negated = any_negated && any_plain;
    return out;
}

std::vector<std::string> screen_detect_picture_labels(const std::vector<PicturePlan>& pictures) {
    std::vector<std::string> labels;
    for (const PicturePlan& picture : pictures) {
        const std::string& text = picture.reference;
        if (text.size() >= 6 && text.starts_with("words:")) {
            labels.push_back("\"" + text.substr(6) + "\"");
            continue;
        }
        const size_t slash = text.find_last_of("/\\");
        std::string_view name = slash == std::string::npos ? std::string_view(text)
                                                           : std::string_view(text).substr(slash + 1);
        while (name.ends_with(".png")) {
            name.remove_suffix(4);
        }
        labels.emplace_back(name);
    }
    return labels;
}

std::optional<Uuid> DetectorBuilder::find_or_make(const std::vector<std::string>& sources,
                                                  const std::vector<PicturePlan>& pictures,
                                                  bool all_pictures) {
    std::vector<Watch> watch;
    for (const std::string& name : sources) {
        const std::optional<Uuid> id = source_id_(name);
        if (!id) {
            return std::nullopt;
        }
        watch.push_back(Watch{*id, std::nullopt});
    }
    std::vector<std::string> references;
    for (const PicturePlan& picture : pictures) {
        references.push_back(picture.reference);
    }
    const auto key = std::tuple{sources, references, all_pictures};
    if (const auto known = by_key_.find(key); known != by_key_.end()) {
        return known->second;
    }
    double feed_w = 1920;
    double feed_h = 1080;
    for (const PicturePlan& p : pictures) {
        if (p.area_on && (p.x + p.width > 1920 || p.y + p.height > 1080)) {
            feed_w = 3840;
            feed_h = 2160;
            break;
        }
    }
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    bool any_area = false;
    for (const PicturePlan& p : pictures) {
        const double x = p.area_on ? p.x : 0;
        const double y = p.area_on ? p.y : 0;
        const double w = p.area_on ? p.width : feed_w;
        const double h = p.area_on ? p.height : feed_h;
        any_area = any_area || p.area_on;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
    ReferenceRegion region{0, 0, 1, 1};
    if (any_area) {
        const double rx = left / feed_w;
        const double ry = top / feed_h;
        region = {rx, ry, std::min((right - left) / feed_w, 1 - rx),
                  std::min((bottom - top) / feed_h, 1 - ry)};
    }
    double smallest = 1.0;
    for (const PicturePlan& p : pictures) {
        smallest = std::min(smallest, p.threshold);
    }
    const float enter = static_cast<float>(std::max(smallest - 0.15, 0.6));
    const float exit = std::max(enter - 0.1f, 0.4f);

    std::vector<Reference> made_references;
    for (const PicturePlan& p : pictures) {
        std::optional<ReferenceRegion> own;
        if (p.area_on && pictures.size() >= 2) {
            const double nx = p.x / feed_w;
            const double ny = p.y / feed_h;
            double nw = p.width / feed_w;
            double nh = p.height / feed_h;
            nw = std::isnan(nw) ? 1 - nx : std::min(1 - nx, nw);
            nh = std::isnan(nh) ? 1 - ny : std::min(1 - ny, nh);
            const ReferenceRegion normalised{nx, ny, nw, nh};
            if (normalised != region) {
                own = normalised;
            }
        }
        if (p.words) {
            made_references.emplace_back(ReferenceWords{p.words->text, p.words->mode,
                                                        p.words->color, p.words->tolerance, own});
            continue;
        }
        std::optional<std::string> file = locate_ ? locate_(p.reference) : std::nullopt;
        if (!file) {
            problems_.push_back(fmt::format(
                "picture {} isn't on this computer; that detector can't run until it's found",
                p.reference));
        }
        made_references.emplace_back(
            ReferenceImage{file.value_or(p.reference), static_cast<uint32_t>(feed_h), own});
    }
    const std::vector<std::string> labels = screen_detect_picture_labels(pictures);
    Detector detector;
    detector.id = new_id();
    detector.name = joined(labels, all_pictures ? " and " : " or ") + " on " + joined(sources, " or ");
    detector.enabled = true;
    detector.watch = std::move(watch);
    detector.region = region;
    detector.margin = 0.25;
    detector.reference = made_references.front();
    detector.also.assign(made_references.begin() + 1, made_references.end());
    detector.all_pictures = all_pictures;
    detector.rate_hz = 10;
    detector.steadiness = "balanced";
    detector.enter = enter;
    detector.exit = exit;
    detector.only_while_showing = false;
    detector.showing_counts_mirrors = true;
    notes_.push_back(fmt::format(
        "{}: pictures treated as cut from a {}p feed (their area fits {}), so they match {} at any "
        "size",
        detector.name, static_cast<int>(feed_h), feed_h > 1080 ? "only 4K" : "1080p",
        joined(sources, " and ")));
    by_key_.emplace(key, detector.id);
    made_.push_back(detector);
    return made_.back().id;
}

}  // namespace tandra
