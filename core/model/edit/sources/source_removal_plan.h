#pragma once
// What removing a source from every scene, deleting it, or merging sources into one would touch,
// worked out from one state before anything changes: the layers that go, the rules to switch
// off, turn to manual or point at the kept source, the detectors that lose watched sources and
// the settings that must be cleared or pointed elsewhere. Acting on it is the callers' business.

#include <concepts>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/state/model_state.h"
#include "model/usage/usage_source.h"

namespace tandra {

// Lists that a plan kind does not fill stay empty. Rule lists are in usage-report order (names
// in byte order); a rule lands in at most one of them.
struct SourcePlan {
    std::vector<LayerRef> layers{};
    std::vector<Uuid> deleted{};              // sources that stop existing
    std::vector<Uuid> rules_disabled{};       // enabled rules that name something that goes
    std::vector<Uuid> rules_to_manual{};      // removal: triggered by a detector that goes
    std::vector<Uuid> rules_repointed{};      // merge: to name the kept source instead
    std::vector<Uuid> detectors_trimmed{};    // removal: lose some of their watched sources
    std::vector<Uuid> detectors_deleted{};    // removal: lose every watched source
    std::vector<Uuid> detectors_repointed{};  // merge: watch a merged source
    std::vector<Uuid> settings_cleared{};     // removal: sources, then scenes, pointing at it
    std::vector<Uuid> settings_repointed{};   // merge: sources, then scenes, pointing at one
    friend bool operator==(const SourcePlan&, const SourcePlan&) = default;
};
template <std::same_as<SourcePlan> Self>
constexpr auto describe(json::As<Self>) {
    using P = Self;
    return json::record("SourcePlan", json::required("layers", &P::layers),
                        json::required("deleted", &P::deleted),
                        json::required("rules_disabled", &P::rules_disabled),
                        json::required("rules_to_manual", &P::rules_to_manual),
                        json::required("rules_repointed", &P::rules_repointed),
                        json::required("detectors_trimmed", &P::detectors_trimmed),
                        json::required("detectors_deleted", &P::detectors_deleted),
                        json::required("detectors_repointed", &P::detectors_repointed),
                        json::required("settings_cleared", &P::settings_cleared),
                        json::required("settings_repointed", &P::settings_repointed));
}

// Without `delete_source` only the source's layers go and the source stays, so only rules that
// name one of those layers are switched off. With it the source, its filters and the sources it
// owns go too (the owned ones are not listed in `deleted`).
SourcePlan plan_source_removal(const ModelState& state, const Uuid& source_id, bool delete_source);

// Ids of `merged` equal to `keep` are ignored and repeats count once; the others are visited in
// order of first appearance, which gives the order of `deleted` and of the groups in `layers`.
// An id that names no source is still listed in `deleted`, with no layers.
SourcePlan plan_source_merge(const ModelState& state, const Uuid& keep,
                             std::span<const Uuid> merged);

}  // namespace tandra
