#include "detect/evaluation/fire_details.h"

namespace tandra::detect {

std::string file_part(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void build_reference_scores(const std::vector<Reference>& references, uint64_t first_index,
                            const WatchDetail& detail, const ReferenceRegion& detector_region,
                            std::vector<RefScore>& out) {
    for (size_t p = 0; p < references.size(); ++p) {
        const uint64_t i = first_index + p;
        RefScore score;
        score.index = i;
        score.which = i == 0 ? "reference" : "also " + std::to_string(i);
        if (const auto* image = std::get_if<ReferenceImage>(&references[p])) {
            score.kind = "image";
            score.file = file_part(image->file);
            score.region = image->region.value_or(detector_region);
        } else {
            const auto& words = std::get<ReferenceWords>(references[p]);
            score.kind = "words";
            score.words = words.text;
            score.region = words.region.value_or(detector_region);
        }
        if (i < detail.scores.size() && detail.scores[i].produced) {
            score.score = detail.scores[i].score;
        }
        if (i < detail.matches.size() && detail.matches[i].found) {
            score.found_at = detail.matches[i].box;
        }
        out.push_back(std::move(score));
    }
}

void describe_rule_outcomes(const std::vector<RuleOutcome>& outcomes, FireSide kind,
                            const ModelState& collection, std::vector<FireRule>& out) {
    for (const RuleOutcome& o : outcomes) {
        FireRule rule;
        rule.id = o.rule;
        if (const Shared<Rule>* found = collection.rules.find(o.rule)) {
            rule.name = (*found)->name;
        }
        if (kind == FireSide::enter) {
            rule.action = o.change == RuleChange::switched_on ? "started"
                          : o.on                              ? "already on"
                                                              : "waiting";
        } else {
            rule.action = o.change == RuleChange::switched_off ? "stopped"
                          : o.on                               ? "still on"
                                                               : "off";
        }
        out.push_back(std::move(rule));
    }
}

std::pair<int64_t, Uuid> choose_seeing_source(const std::vector<Uuid>& candidates,
                                              const std::map<Uuid, int64_t>& ranks,
                                              std::pair<int64_t, Uuid> start) {
    std::pair<int64_t, Uuid> choice = start;
    for (const Uuid& candidate : candidates) {
        const auto rank = ranks.find(candidate);
        if (rank != ranks.end() && choice.first > rank->second) {
            choice = {rank->second, candidate};
        }
    }
    return choice;
}

}  // namespace tandra::detect
