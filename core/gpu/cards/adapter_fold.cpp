#include "gpu/cards/adapter_fold.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "base/ascii.h"

namespace tandra::gpu {

namespace {

bool luids_equal(const std::string& a, const std::string& b) {
    return ascii_lowered(a) == ascii_lowered(b);
}

// Pass one's test: a LUID pair decides when both have one; otherwise both slots must be there
// and equal.
bool same_card_across_apis(const ListedAdapter& kept, const ListedAdapter& added) {
    bool identified;
    if (kept.id.luid && added.id.luid) {
        identified = luids_equal(*kept.id.luid, *added.id.luid);
    } else {
        identified = kept.id.pci && added.id.pci && *kept.id.pci == *added.id.pci;
    }
    return identified && ids_compatible(kept.id, added.id);
}

int score(const ListedAdapter& entry) {
    return (entry.id.pci ? 2 : 0) + (entry.id.luid ? 1 : 0);
}

bool stands_in(const ListedAdapter& entry) {
    return entry.paravirtualized || entry.indirect_display || entry.remote_session ||
           (entry.id.luid && !entry.id.pci);
}

}  // namespace

bool is_card_behind(const ListedAdapter& copy, const ListedAdapter& card) {
    if (!card.id.pci || card.paravirtualized || card.indirect_display || card.remote_session) {
        return false;
    }
    return copy.id.vendor != 0 && copy.id.vendor == card.id.vendor &&
           copy.id.device == card.id.device && same_card_name(copy.id.name, card.id.name) &&
           (copy.subsystem == card.subsystem || copy.subsystem == 0 || card.subsystem == 0);
}

FoldResult fold_proxy_adapters(std::vector<ListedAdapter> listing) {
    FoldResult result;
    for (ListedAdapter& added : listing) {
        ListedAdapter* match = nullptr;
        for (ListedAdapter& kept : result.kept) {
            if (same_card_across_apis(kept, added)) {
                match = &kept;
                break;
            }
        }
        if (!match) {
            result.kept.push_back(std::move(added));
            continue;
        }
        ListedAdapter dropped;
        if (score(added) > score(*match)) {
            dropped = std::exchange(*match, std::move(added));
        } else {
            dropped = std::move(added);
        }
        ListedAdapter& staying = *match;
        if (!staying.id.pci) {
            staying.id.pci = dropped.id.pci;
        }
        if (!staying.id.luid) {
            staying.id.luid = dropped.id.luid;
        }
        if (staying.subsystem == 0) {
            staying.subsystem = dropped.subsystem;
        }
        result.folded.push_back(FoldedAdapter{dropped.id, staying.id, reason_other_api, false});
    }

    std::vector<bool> removed(result.kept.size(), false);
    for (size_t s = 0; s < result.kept.size(); ++s) {
        const ListedAdapter& candidate = result.kept[s];
        if (!stands_in(candidate)) {
            continue;
        }
        std::vector<size_t> hosts;
        for (size_t h = 0; h < result.kept.size(); ++h) {
            if (h != s && is_card_behind(candidate, result.kept[h])) {
                hosts.push_back(h);
            }
        }
        if (hosts.empty()) {
            continue;
        }
        std::string_view reason = candidate.paravirtualized    ? reason_paravirtualized
                                  : candidate.indirect_display ? reason_indirect_display
                                  : candidate.remote_session   ? reason_remote_session
                                                               : reason_no_pci_slot;
        std::optional<AdapterId> here;
        if (hosts.size() == 1) {
            here = result.kept[hosts[0]].id;
        }
        result.folded.push_back(FoldedAdapter{candidate.id, std::move(here), reason, true});
        removed[s] = true;
    }
    std::vector<ListedAdapter> kept;
    for (size_t i = 0; i < result.kept.size(); ++i) {
        if (!removed[i]) {
            kept.push_back(std::move(result.kept[i]));
        }
    }
    result.kept = std::move(kept);
    return result;
}

void report_folded_adapters(const std::vector<FoldedAdapter>& folded) {
    static std::mutex mutex;
    static std::set<std::pair<std::string, std::optional<std::string>>> reported;
    std::lock_guard lock(mutex);
    for (const FoldedAdapter& entry : folded) {
        // The LUID is part of the key even when the card key is its slot.
        if (!reported.emplace(card_key(entry.card), entry.card.luid).second) {
            continue;
        }
        std::string line =
            entry.card_here
                ? fmt::format("[gpu] {} isn't listed on its own: {} ({})\n", card_label(entry.card),
                              entry.reason, card_label(*entry.card_here))
                : fmt::format("[gpu] {} isn't listed on its own: {}\n", card_label(entry.card),
                              entry.reason);
        std::fputs(line.c_str(), stderr);
    }
}

}  // namespace tandra::gpu
