#include "audio/filters/filter_plan.h"

#include <vector>

#include "audio/filters/filter_kinds.h"
#include "base/fatal.h"

namespace tandra::audio {

FilterChain build_filter_chain(const std::vector<FilterEntry>& previous,
                               const std::vector<FilterEntry>& settings, bool mono) {
    std::vector<bool> taken(previous.size(), false);
    std::vector<std::optional<std::size_t>> pairs(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        for (std::size_t p = 0; p < previous.size(); ++p) {
            if (!taken[p] && previous[p] == settings[i]) {
                pairs[i] = p;
                taken[p] = true;
                break;
            }
        }
    }
    FilterChain chain;
    chain.reserve(settings.size());
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const FilterEntry& entry = settings[i];
        std::optional<std::size_t> keep = pairs[i];
        if (!keep) {
            for (std::size_t p = 0; p < previous.size(); ++p) {
                if (!taken[p] && previous[p].kind == entry.kind) {
                    keep = p;
                    taken[p] = true;
                    break;
                }
            }
        }
        if (!keep) {
            chain.push_back(build_running_filter(entry, mono));
            continue;
        }
        std::optional<FilterEntry> retune;
        if (!(previous[*keep] == entry)) {
            retune = entry;
        }
        chain.push_back(std::make_unique<KeptFilter>(entry.kind, *keep, std::move(retune)));
    }
    return chain;
}

void merge_filter_chain(FilterChain& current, FilterChain& next) {
    for (std::unique_ptr<RuntimeFilter>& place : next) {
        auto* kept = dynamic_cast<KeptFilter*>(place.get());
        if (!kept) {
            continue;
        }
        const std::size_t position = kept->position();
        if (position >= current.size() || !current[position] ||
            dynamic_cast<KeptFilter*>(current[position].get())) {
            fatal("running filter");
        }
        if (kept->retune()) {
            current[position]->retune(*kept->retune());
        }
        // The place holder goes where the filter was, to be freed with the old chain.
        std::swap(place, current[position]);
    }
}

}  // namespace tandra::audio
