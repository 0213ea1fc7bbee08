#pragma once
// Two groups of a platform's picker tab that every platform shares: the emote services' sections
// (7TV, BTTV, FFZ, the channel's before the globals) and the viewer's favourite and recently
// used emotes, shown first; and the rule that locks an emote of an Orbisk set for the viewer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chat/records/emote_picker_records.h"
#include "json/value.h"

namespace tandra::chat {

// From the sources whose "group" is "thirdparty": for the scopes "channel" then "global" and in
// each for the providers "7tv", "bttv", "ffz" (all compared exactly), one section per matching
// source with emotes, in source order: key "7tv-channel", title "7TV Channel", the service's
// mark, kind "thirdparty", each emote's detail "7TV · channel".
std::vector<PickerSection> third_party_sections(std::string_view platform,
                                                const std::vector<json::Value>& sources);

// The platform's saved favourites ("Favorites") and recent emotes ("Frequently Used" on Twitch,
// "Recently Used" on the Orbisk service, "Recently used" elsewhere) that the sections still offer,
// as the sections offer them (the first of a key wins), before the sections; a saved list that
// finds nothing makes no section. Saved emotes are matched by source and id (the code without
// an id).
std::vector<PickerSection> add_favourite_and_recent_sections(std::string_view platform,
                                                             std::vector<PickerSection> sections,
                                                             const Prefs& prefs);

// Why the viewer can't use an emote of an Orbisk set, from the viewer's access to the set's owner
// ("accessible", "viewerTier", "viewerOwnsSet": the set's own members) and the emote's
// "requiredTier" (a number, else 1, at least 1) and "visibilityScope" (else "global"): none when
// the set is accessible and the viewer owns it, the emote is "channel_only", the viewer has no
// tier, a "channel_and_global" emote meets a tier of at most 0 or the tier reaches the required
// one; otherwise "Unlock with Tier N Sub", N the required tier cut to a whole number.
std::optional<std::string> set_lock_note(const json::Value& access, const json::Value& emote);

}  // namespace tandra::chat
