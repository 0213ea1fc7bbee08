#include "automation/triggers/stopped_sources.h"

#include <fmt/format.h>

#include <vector>

#include "automation/triggers/paced_thread.h"
#include "automation/triggers/rule_firing.h"
#include "automation/triggers/source_names.h"
#include "automation/triggers/trigger_state.h"
#include "model/records/automation/media_point.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

constexpr uint64_t gap_ms = 500;
constexpr uint64_t steady_ms = 999;

void note(PictureRun& run, uint64_t now_ms) {
    if (!run.valid || elapsed_ms(now_ms, run.last) > gap_ms) {
        run.since = now_ms;
    }
    run.valid = true;
    run.active = true;
    run.last = now_ms;
}

}  // namespace

void PictureStatistics::note_picture(const Uuid& source, uint64_t now_ms,
                                     std::optional<uint64_t> fingerprint) {
    std::lock_guard lock(mutex_);
    PictureStats& s = stats_[source];
    note(s.arrival, now_ms);
    if (!fingerprint || !s.fingerprint || *fingerprint != *s.fingerprint) {
        note(s.change, now_ms);
    }
    s.fingerprint = fingerprint;
}

std::map<Uuid, PictureStats> PictureStatistics::copy() const {
    std::lock_guard lock(mutex_);
    return stats_;
}

void PictureStatistics::keep_only(const std::set<Uuid>& watched) {
    std::lock_guard lock(mutex_);
    std::erase_if(stats_, [&](const auto& entry) { return !watched.contains(entry.first); });
}

std::string stopped_for_text(uint32_t after_ms) {
    if (after_ms % 1000 == 0) {
        return fmt::format("for {} s", after_ms / 1000);
    }
    return fmt::format("for {:.1f} s", after_ms / 1000.0);
}

bool StoppedSourceWatch::round(const ModelState& snapshot, PictureStatistics& pictures,
                               uint64_t now_ms, RuleFiring& firing) {
    std::vector<std::pair<const Rule*, const TriggerSourceStopped*>> rules;
    std::set<Uuid> watched;
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* t = std::get_if<TriggerSourceStopped>(&rule->trigger);
        if (rule->enabled && t != nullptr && snapshot.sources.contains(t->source)) {
            rules.emplace_back(rule.get(), t);
            watched.insert(t->source);
        }
    }
    for (auto it = watches_.begin(); it != watches_.end();) {
        const bool kept = std::ranges::any_of(rules, [&](const auto& r) {
            return r.first->id == it->first && *r.second == it->second.trigger;
        });
        if (kept) {
            ++it;
            continue;
        }
        if (it->second.fired) {
            firing.put_back_rule(it->first, snapshot);
        }
        it = watches_.erase(it);
    }
    pictures.keep_only(watched);
    if (rules.empty()) {
        return false;
    }
    const std::map<Uuid, PictureStats> stats = pictures.copy();
    for (const auto& [rule, trigger] : rules) {
        auto [at, made] = watches_.try_emplace(rule->id, Watch{*trigger, now_ms, false, false});
        Watch& w = at->second;
        const auto found = stats.find(trigger->source);
        if (found == stats.end()) {
            continue;
        }
        const PictureRun& run = trigger->frozen ? found->second.change : found->second.arrival;
        if (!w.armed) {
            w.armed = run.valid && run.last >= w.started;
        }
        if (!w.armed || !run.valid) {
            continue;
        }
        const uint64_t elapsed = elapsed_ms(now_ms, run.last);
        const std::string name = source_name_or_empty(snapshot, trigger->source);
        if (w.fired) {
            if (run.active && elapsed <= gap_ms && elapsed_ms(now_ms, run.since) > steady_ms) {
                w.fired = false;
                firing.put_back_rule(rule->id, snapshot);
            }
            continue;
        }
        if (elapsed < trigger->after_ms) {
            continue;
        }
        w.fired = true;
        firing.remember_put_back(snapshot, *rule, name + " is sending pictures again: put back");
        firing.fire_rule(*rule,
                         RuleFire{name + " sent no new picture " + stopped_for_text(trigger->after_ms),
                                  {{"trigger.source", name},
                                   {"trigger.seconds", plain_decimal(trigger->after_ms / 1000.0)}},
                                  {},
                                  {}});
    }
    return true;
}

NamedThread start_stopped_watcher(StoppedSourceInputs inputs) {
    auto watch = std::make_shared<StoppedSourceWatch>();
    return start_paced_thread("tandra-stopped", [in = std::move(inputs), watch] {
        const auto since = in.clock->monotonic_ns() - in.started;
        const uint64_t now = since.count() <= 0 ? 0 : uint64_t(since.count() / 1000000);
        const bool watching = watch->round(*in.snapshot(), *in.pictures, now, *in.firing);
        return std::chrono::milliseconds(watching ? 100 : 250);
    });
}

}  // namespace tandra
