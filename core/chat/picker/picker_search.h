#pragma once
// The emote picker's search over the cached tabs, what a pick inserts into the message composer,
// and the recent (36) and favourite (120) lists of the picker preferences, newest first. Two
// emotes are the same when their identity keys are equal.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/records/emote_picker_records.h"

namespace tandra::chat {

inline constexpr size_t recent_emotes_limit = 36;
inline constexpr size_t favourite_emotes_limit = 120;
inline constexpr size_t picker_hits_limit = 2000;

// The source, "|" and the id, or the code when the id is empty.
std::string emote_identity_key(const PickEmote& emote);

// 0 the whole name (or an empty query), 1 its start, 2 a word's start, 3 anywhere; none when the
// name does not hold the query. Colons around the query are ignored.
std::optional<int> emote_match_rank(std::string_view code, std::string_view query);

// Best first, within a rank in tab, section and emote order; each emote once per tab, recent and
// favourite sections left out; at most 2000.
std::vector<PickerHit> search_picker_tabs(const std::vector<PickerTab>& tabs,
                                          std::string_view query);

// The text to insert and, for an emote the composer keeps as a span, the span.
std::pair<std::string, std::optional<Inserted>> insertion_for_pick(const PickEmote& emote);

void record_recent_emote(Prefs& prefs, const std::string& platform, const PickEmote& emote);
// Whether the emote became a favourite (false: it stopped being one).
bool toggle_favourite_emote(Prefs& prefs, const std::string& platform, const PickEmote& emote);

}  // namespace tandra::chat
