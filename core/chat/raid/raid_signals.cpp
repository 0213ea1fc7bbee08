#include "chat/raid/raid_signals.h"

#include "base/ascii.h"
#include "chat/platform_keys.h"
#include "chat/raid/stream_likeness.h"

namespace tandra::chat {

void RaidSignals::push(ChatPlatform platform, RaidSignalKind kind) {
    auto state = state_.strict();
    ++state->last_seq;
    state->signals.push_back(RaidSignal{state->last_seq, platform, std::move(kind)});
    if (state->signals.size() > raid_signal_limit) {
        state->signals.erase(state->signals.begin(),
                             state->signals.end() - static_cast<ptrdiff_t>(raid_signal_limit));
    }
}

std::vector<RaidSignal> RaidSignals::since(ChatPlatform platform, uint64_t since) const {
    auto state = state_.strict();
    std::vector<RaidSignal> out;
    for (const RaidSignal& signal : state->signals) {
        if (signal.platform == platform && signal.seq > since) {
            out.push_back(signal);
        }
    }
    return out;
}

uint64_t RaidSignals::last_seq() const {
    return state_.strict()->last_seq;
}

RaidSignals& raid_signals() {
    static RaidSignals store;
    return store;
}

void push_raid_signal(RaidSignals& store, ChatPlatform platform, RaidSignalKind kind) {
    store.push(platform, std::move(kind));
}

std::vector<RaidSignal> raid_signals_since(const RaidSignals& store, ChatPlatform platform,
                                           uint64_t since) {
    return store.since(platform, since);
}

uint64_t last_raid_signal_seq(const RaidSignals& store) {
    return store.last_seq();
}

void apply_raid_signals(RaidInProgress& raid, const std::vector<RaidSignal>& signals) {
    for (const RaidSignal& signal : signals) {
        if (raid.state != RaidState::waiting) {
            return;
        }
        if (const auto* started = std::get_if<raid_signal_kinds::Started>(&signal.kind)) {
            if (started->countdown_ends_at &&
                equal_ignoring_ascii_case(started->target, raid.target)) {
                raid.countdown_ends_at = started->countdown_ends_at;
            }
        } else if (const auto* launched = std::get_if<raid_signal_kinds::Launched>(&signal.kind)) {
            if (equal_ignoring_ascii_case(launched->target, raid.target)) {
                raid.state = RaidState::launched;
                raid.viewer_count = launched->viewer_count;
                raid.countdown_ends_at.reset();
            }
        } else if (const auto* cancelled =
                       std::get_if<raid_signal_kinds::Cancelled>(&signal.kind)) {
            raid.state = RaidState::cancelled;
            raid.message = cancelled->reason;
            raid.countdown_ends_at.reset();
        }
    }
}

namespace {

bool lists(const RaidTarget& owner, ChatPlatform platform, const RaidTarget& other) {
    const std::string_view key = chat_platform_key(platform);
    for (const LinkedAccount& link : owner.linked) {
        if (link.platform == key && !link.id.empty() && link.id == other.id) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<RaidCandidateMatch> match_raid_candidate(ChatPlatform platform_a, const RaidTarget& a,
                                                       ChatPlatform platform_b, const RaidTarget& b,
                                                       PictureVerdict pictures) {
    if (lists(a, platform_b, b) || lists(b, platform_a, a)) {
        const std::string why = "Linked to their Orbisk account";
        return RaidCandidateMatch{{why}, why, 1.0f, MatchLevel::linked};
    }
    const StreamLikeness likeness = compare_streams({a.login, a.display_name, a.category, a.title},
                                                    {b.login, b.display_name, b.category, b.title},
                                                    pictures == PictureVerdict::same);
    if (likeness.confidence == 0) {
        return std::nullopt;
    }
    return RaidCandidateMatch{likeness.points, likeness.explanation, likeness.score,
                              likeness.confidence >= 2 ? MatchLevel::likely : MatchLevel::possible};
}

}  // namespace tandra::chat
