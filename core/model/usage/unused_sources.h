#pragma once
// Which sources nothing uses, for tidying a collection. Cautious on purpose: besides layers and
// node references, any mention of a source's id text anywhere in the collection's records (a
// rule's step, a detector, an audio group, a transition) counts as a use.

#include <map>
#include <set>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"

namespace tandra {

// The ids reached from the scenes: their layers' sources, the node references of scene filters,
// and from each source reached the node references of its settings and filters, transitively;
// then every source whose owner was reached. May hold ids that name no source (a deleted node, a
// scene); callers only test source ids against it.
std::set<Uuid> used_source_ids(const ModelState& state);

// The same with the owner of every source that has one (source id -> owner id), as
// `source_owners` lists them: a caller that keeps that list up to date needs no walk of every
// source.
std::set<Uuid> used_source_ids(const ModelState& state, const std::map<Uuid, Uuid>& owners);

// The owner of every source that has one, by source id.
std::map<Uuid, Uuid> source_owners(const ModelState& state);

// The sources without an owner that are neither used nor mentioned by id text in a rule, a
// detector, an audio group, the default transition, the transition list, a scene or another
// source, in id order. None at all when one of those records cannot be written, since what it
// mentions is then unknown.
std::vector<Uuid> unused_sources(const ModelState& state);

// The sources without an owner that no scene reaches (neither shown by a layer nor referred to by
// what a scene shows), in id order: the add menu's "not in any scene" group. Unlike
// `unused_sources`, a mention by a rule or another record does not count as a use here.
std::vector<Uuid> sources_in_no_scene(const ModelState& state);

}  // namespace tandra
