#include "automation/triggers/media_triggers.h"

#include <vector>

#include "automation/triggers/paced_thread.h"
#include "automation/triggers/rule_firing.h"
#include "automation/triggers/source_names.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

std::string media_because(const std::string& name, const MediaPoint& point) {
    if (const auto* p = std::get_if<MediaPercent>(&point)) {
        return name + " played " + plain_decimal(p->percent) + "%";
    }
    if (const auto* s = std::get_if<MediaSecondsLeft>(&point)) {
        return name + " had " + plain_decimal(s->seconds) + " s left";
    }
    return name + " finished";
}

// Same kind and, for the numbered kinds, the same number (as floats: NaN never equals).
bool same_point(const MediaPoint& a, const MediaPoint& b) { return a == b; }

}  // namespace

bool MediaTriggerWatch::pass(const ModelState& snapshot, MediaStatusHost* host,
                             RuleFiring& firing) {
    std::vector<std::pair<const Rule*, const TriggerMediaReached*>> watches;
    for (const auto& [id, rule] : snapshot.rules) {
        if (const auto* t = std::get_if<TriggerMediaReached>(&rule->trigger); rule->enabled && t) {
            watches.emplace_back(rule.get(), t);
        }
    }
    std::erase_if(states_, [&](const auto& entry) {
        return std::ranges::none_of(watches, [&](const auto& w) { return w.first->id == entry.first; });
    });
    for (const auto& [rule, trigger] : watches) {
        bool reached = false;
        if (host != nullptr) {
            const std::optional<MediaSample> status = host->media_status(trigger->source);
            reached = status && media_point_reached(trigger->point, *status);
        }
        const auto old = states_.find(rule->id);
        const bool rose = old != states_.end() && !old->second.reached && reached &&
                          old->second.source == trigger->source &&
                          same_point(old->second.point, trigger->point);
        states_.insert_or_assign(rule->id, Watched{trigger->point, trigger->source, reached});
        if (rose) {
            firing.fire_rule(*rule, RuleFire{media_because(source_name_or_empty(snapshot,
                                                                                trigger->source),
                                                           trigger->point),
                                             {}, {}, {}});
        }
    }
    return !watches.empty();
}

NamedThread start_media_triggers(MediaTriggerInputs inputs) {
    auto watch = std::make_shared<MediaTriggerWatch>();
    return start_paced_thread("tandra-media-triggers", [in = std::move(inputs), watch] {
        const auto snapshot = in.snapshot();
        const std::shared_ptr<MediaStatusHost> host = in.host ? in.host() : nullptr;
        const bool watching = watch->pass(*snapshot, host.get(), *in.firing);
        return std::chrono::milliseconds(watching ? 4 : 100);
    });
}

}  // namespace tandra
