#pragma once
// Raid progress as the chat connections report it (a raid session's countdown started, the raid
// went out, it was cancelled), kept in one process-wide numbered list of the last 64 signals for
// the raid control to fold into the raid it waits on; and the test that tells whether a raid
// candidate is the same streamer as an account on another platform.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "answers/replies/raid_records.h"
#include "base/named_lock.h"

namespace tandra::chat {

inline constexpr size_t raid_signal_limit = 64;

namespace raid_signal_kinds {
struct Started {
    std::string session_id;
    std::string target;                        // the raided channel's user name
    std::optional<int64_t> countdown_ends_at;  // as the service sends it
    friend bool operator==(const Started&, const Started&) = default;
};
struct Launched {
    std::optional<std::string> session_id;
    std::string target;
    std::optional<uint64_t> viewer_count;
    friend bool operator==(const Launched&, const Launched&) = default;
};
struct Cancelled {
    std::optional<std::string> session_id;
    std::string reason;
    friend bool operator==(const Cancelled&, const Cancelled&) = default;
};
}  // namespace raid_signal_kinds

using RaidSignalKind = std::variant<raid_signal_kinds::Started, raid_signal_kinds::Launched,
                                    raid_signal_kinds::Cancelled>;

struct RaidSignal {
    uint64_t seq = 0;  // 1 for the process's first signal
    ChatPlatform platform = ChatPlatform::orbisk;
    RaidSignalKind kind;
    friend bool operator==(const RaidSignal&, const RaidSignal&) = default;
};

class RaidSignals {
  public:
    // Numbers the signal and keeps the newest 64.
    void push(ChatPlatform platform, RaidSignalKind kind);
    // Copies of the platform's signals numbered above `since`, oldest first.
    std::vector<RaidSignal> since(ChatPlatform platform, uint64_t since) const;
    uint64_t last_seq() const;

  private:
    struct State {
        uint64_t last_seq = 0;
        std::vector<RaidSignal> signals;
    };
    mutable NamedLock<State> state_{"raid signals"};
};

// The process's one store, made on first use.
RaidSignals& raid_signals();
void push_raid_signal(RaidSignals& store, ChatPlatform platform, RaidSignalKind kind);
std::vector<RaidSignal> raid_signals_since(const RaidSignals& store, ChatPlatform platform,
                                           uint64_t since);
uint64_t last_raid_signal_seq(const RaidSignals& store);

enum class RaidState : uint8_t { waiting, launched, cancelled };

// The fields of the raid control's raid in progress that signals change.
struct RaidInProgress {
    std::string target;
    RaidState state = RaidState::waiting;
    std::optional<int64_t> countdown_ends_at;
    std::optional<uint64_t> viewer_count;
    std::string message;
};

// While the raid waits: a start for its target (any ASCII case) sets the countdown; a launch
// for its target launches it; any cancel cancels it with the reason. Other targets are skipped.
void apply_raid_signals(RaidInProgress& raid, const std::vector<RaidSignal>& signals);

enum class PictureVerdict : uint8_t { same, different, unknown };

struct RaidCandidateMatch {
    std::vector<std::string> points;
    std::string explanation;
    float score = 0;
    MatchLevel kind = MatchLevel::possible;
    friend bool operator==(const RaidCandidateMatch&, const RaidCandidateMatch&) = default;
};

// Linked when either account lists the other among its linked accounts (by platform key and
// exact, non-empty id); otherwise as likely as their streams look (login, display name,
// category, title), none when not likely at all.
std::optional<RaidCandidateMatch> match_raid_candidate(ChatPlatform platform_a, const RaidTarget& a,
                                                       ChatPlatform platform_b, const RaidTarget& b,
                                                       PictureVerdict pictures);

}  // namespace tandra::chat
