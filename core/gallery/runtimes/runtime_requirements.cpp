#include "gallery/runtimes/runtime_requirements.h"

#include <algorithm>
#include <variant>

#include "base/joined.h"
#include "bundle/records/hardware/runtime_downloads.h"

namespace tandra {
namespace {

std::string pair_text(const VersionPair& pair) {
    return std::to_string(pair.first) + "." + std::to_string(pair.second);
}

std::optional<VersionPair> requirement(const std::optional<std::string>& text) {
    return text ? bundle::parse_major_minor(*text) : std::nullopt;
}

struct ChosenCard {
    const CardFacts* card = nullptr;
    bool confirmed = true;
};

// The card the backend runs on, or the reason none will do.
std::variant<ChosenCard, std::string> choose_card(const bundle::Backend& backend,
                                                  const bundle::GpuReq& gpu,
                                                  const SystemFacts& facts) {
    const bool any = std::ranges::find(gpu.vendors, "any") != gpu.vendors.end();
    const bool discrete_only = gpu.integrated && *gpu.integrated == "no";
    std::vector<const CardFacts*> candidates;
    for (const CardFacts& card : facts.cards) {
        if (card.unusable || (discrete_only && card.integrated)) {
            continue;
        }
        if (any || std::ranges::find(gpu.vendors, card.vendor) != gpu.vendors.end()) {
            candidates.push_back(&card);
        }
    }
    if (candidates.empty()) {
        const std::string words =
            any ? "a graphics card"
                : joined(vendor_phrases(gpu.vendors), " or ") + " graphics card";
        return backend.name + " needs " + words + ", and none was found";
    }
    std::ranges::stable_sort(candidates, [](const CardFacts* a, const CardFacts* b) {
        if (a->integrated != b->integrated) {
            return !a->integrated;
        }
        return a->memory_mb.value_or(0) > b->memory_mb.value_or(0);
    });
    const auto compute = requirement(gpu.min_compute_capability);
    const auto cuda = requirement(gpu.min_driver_cuda);
    std::vector<std::string> failures;
    for (const CardFacts* card : candidates) {
        bool confirmed = true;
        if (compute) {
            if (!card->compute_capability) {
                confirmed = false;
            } else if (*card->compute_capability < *compute) {
                failures.push_back("the " + card->name + " is compute capability " +
                                   pair_text(*card->compute_capability) + "; " + backend.name +
                                   " needs " + pair_text(*compute) + " or newer");
                continue;
            }
        }
        if (cuda) {
            if (!facts.cuda) {
                confirmed = false;
            } else if (*facts.cuda < *cuda) {
                failures.push_back("the NVIDIA driver supports CUDA " + pair_text(*facts.cuda) +
                                   "; " + backend.name + " needs CUDA " + pair_text(*cuda) +
                                   " (update the NVIDIA driver)");
                continue;
            }
        }
        if (gpu.min_free_memory_mb && card->memory_mb &&
            *card->memory_mb < *gpu.min_free_memory_mb) {
            failures.push_back("the " + card->name + " has " + std::to_string(*card->memory_mb) +
                               " MB of memory; " + backend.name + " needs " +
                               std::to_string(*gpu.min_free_memory_mb) + " MB free");
            continue;
        }
        return ChosenCard{card, confirmed};
    }
    return backend.name + ": " + joined(failures, "; ");
}

}  // namespace

std::vector<std::string> vendor_phrases(std::span<const std::string> vendors) {
    std::vector<std::string> phrases;
    for (const std::string& vendor : vendors) {
        phrases.push_back(vendor == "nvidia"  ? "an NVIDIA"
                          : vendor == "amd"   ? "an AMD"
                          : vendor == "intel" ? "an Intel"
                          : vendor == "apple" ? "an Apple"
                                              : "a");
    }
    return phrases;
}

HardwareVerdict hardware_verdict(const bundle::Hardware& hardware, const SystemFacts& facts) {
    HardwareVerdict verdict;
    verdict.when_none = hardware.when_none == bundle::WhenNone::refuse ? "refuse" : "warn";
    verdict.summary = hardware.summary;
    std::vector<std::string> reasons;
    for (const bundle::Backend& backend : hardware.backends) {
        if (std::ranges::find(backend.platforms, facts.platform) == backend.platforms.end()) {
            reasons.push_back(backend.name + " isn't offered on this kind of computer");
            continue;
        }
        ChosenCard chosen;
        if (backend.gpu) {
            auto card = choose_card(backend, *backend.gpu, facts);
            if (auto* reason = std::get_if<std::string>(&card)) {
                reasons.push_back(std::move(*reason));
                continue;
            }
            chosen = std::get<ChosenCard>(card);
        }
        if (backend.cpu && backend.cpu->min_logical_cores &&
            facts.logical_processors < *backend.cpu->min_logical_cores) {
            reasons.push_back(backend.name + " needs a processor with " +
                              std::to_string(*backend.cpu->min_logical_cores) +
                              " threads; this one has " + std::to_string(facts.logical_processors));
            continue;
        }
        if (backend.runtime) {
            if (const bundle::RuntimeAsset* asset =
                    bundle::find_runtime_asset(hardware, *backend.runtime, facts.platform)) {
                uint64_t bytes = 0;
                bool every_size = true;
                for (const bundle::Package& package : asset->packages) {
                    every_size = every_size && package.bytes != 0;
                    bytes += package.bytes;
                }
                verdict.runtime =
                    VerdictRuntime{*backend.runtime, every_size ? bytes : 0, asset->unpacked_bytes};
            }
        }
        const std::string display =
            chosen.card ? backend.name + " on the " + chosen.card->name : backend.name;
        if (backend.timed) {
            verdict.verdict = "may";
            verdict.why =
                "Runs with " + display + " if it keeps up; the plugin checks when it starts.";
        } else if (chosen.confirmed) {
            verdict.verdict = "best";
            verdict.why = "Runs with " + display + ".";
        } else {
            verdict.verdict = "may";
            verdict.why = "Should run with " + display +
                          "; Studio couldn't confirm every requirement, so the plugin checks when "
                          "it starts.";
        }
        verdict.backend = backend.id;
        verdict.backend_name = backend.name;
        if (chosen.card) {
            verdict.card = chosen.card->name;
        }
        return verdict;
    }
    verdict.verdict = "none";
    verdict.why = "Your computer can't run this one: " + joined(reasons, "; ") + ".";
    return verdict;
}

}  // namespace tandra
