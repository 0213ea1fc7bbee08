#pragma once
// What a watch knows of each source, worked out again only for the records that changed: fed
// the changes of every snapshot in turn, it holds what a reading of every source would give.

#include <map>
#include <optional>
#include <utility>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/state/source_changes.h"

namespace tandra {

// The records of the sources that have something a caller follows, by id in key order.
using SourceSubset = std::map<Uuid, Shared<Source>>;

template <typename Fact>
class SourceFacts {
  public:
    // `read(id, record)` gives a source's fact, none when the source has nothing this watch
    // follows; it reads the record alone. `changes` has just been updated with `state`; had this
    // watch missed one of its updates (or been fed from another), every source is read again.
    // True when a fact came, went or changed since the update before.
    template <typename Read>
    bool update(const ModelState& state, const SourceChanges& changes, Read&& read) {
        bool moved = false;
        if (from_ != &changes || fed_ + 1 != changes.updates()) {
            from_ = &changes;
            std::map<Uuid, Fact> all;
            for (const auto& [id, record] : state.sources) {
                if (std::optional<Fact> fact = read(id, record)) {
                    all.emplace(id, std::move(*fact));
                }
            }
            moved = all != facts_;
            facts_ = std::move(all);
        } else {
            for (const Uuid& id : changes.gone()) {
                moved = facts_.erase(id) > 0 || moved;
            }
            for (const auto& [id, record] : changes.read()) {
                std::optional<Fact> fact = read(id, record);
                const auto known = facts_.find(id);
                if (!fact) {
                    if (known != facts_.end()) {
                        facts_.erase(known);
                        moved = true;
                    }
                } else if (known == facts_.end()) {
                    facts_.emplace(id, std::move(*fact));
                    moved = true;
                } else if (!(known->second == *fact)) {
                    known->second = std::move(*fact);
                    moved = true;
                }
            }
        }
        fed_ = changes.updates();
        return moved;
    }

    // The sources with a fact, in key order.
    const std::map<Uuid, Fact>& facts() const { return facts_; }

  private:
    std::map<Uuid, Fact> facts_;
    const SourceChanges* from_ = nullptr;
    uint64_t fed_ = 0;
};

// A watch of the records themselves of the sources for which a test holds: its facts are a
// SourceSubset.
using SourceRecordFacts = SourceFacts<Shared<Source>>;

// The reader for a SourceRecordFacts: the record where `keep(record)` holds.
template <typename Keep>
auto records_where(Keep keep) {
    return [keep = std::move(keep)](const Uuid&,
                                    const Shared<Source>& record) -> std::optional<Shared<Source>> {
        if (keep(*record)) {
            return record;
        }
        return std::nullopt;
    };
}

// The records of `state`'s sources for which `keep(record)` holds: what a SourceFacts of
// records gives, read from every source.
template <typename Keep>
SourceSubset source_subset(const ModelState& state, Keep&& keep) {
    SourceSubset subset;
    for (const auto& [id, record] : state.sources) {
        if (keep(*record)) {
            subset.emplace_hint(subset.end(), id, record);
        }
    }
    return subset;
}

}  // namespace tandra
