#pragma once
// The groups and items of the emote picker and the emote collections: sets of the emote services,
// Owncast's emotes and the service's own collections.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "answers/chat_answers.h"
#include "json/value.h"

namespace tandra {

enum class EmoteService : uint8_t { seventv, bttv, ffz };

// "7tv", "bttv", "ffz"; and "7TV", "BTTV", "FFZ".
std::string emote_service_key(EmoteService service);
std::string emote_service_display_name(EmoteService service);

// A set of one emote service with its emotes already in the form the answer shows them (the
// picker's and the collections' emote forms differ).
struct EmoteSetForm {
    std::vector<json::Value> emotes;
    bool global = false;  // the service's global set, else the channel's own
    EmoteService service = EmoteService::seventv;
};

struct OwncastEmote {
    std::string name;  // the emote's code
    std::string url;
};

// {"emotes","group":"thirdparty","provider","scope"}.
json::Value third_party_picker_group(const EmoteSetForm& set);
// {"code","id","urls":[url]}.
json::Value owncast_picker_emote(const OwncastEmote& emote);
// Each element of the answer's "collections" with "group" "orbisk" and "me" the signed-in
// username ("" when signed out); a null element becomes just those two. Other kinds are skipped:
// they cannot carry the two members.
json::Value service_collection_items(const json::Value& answer, const std::string& me);
// {"accessible":true,"displayName":"FFZ · channel","emotes","source"}.
json::Value third_party_collection(const EmoteSetForm& set);
// {"assetVariants":{"static2x":url},"code":":name:","displayName":name}.
json::Value owncast_collection_emote(const OwncastEmote& emote);

// The picker's "platforms": the request's own "connections" when it carries them, else the chat
// hub's list with each state converted.
json::Value picker_connections(const json::Value& request,
                               std::span<const ConnectionEntry> hub_connections);

// Runs each fetch on its own thread ("tandra-emote-fetch") and gives the results in the order
// they were started. A fetch that has not finished by the deadline, ended with an exception or
// found no thread gives `failed`: a slow emote service never holds the picker's answer. A fetch
// still running is asked to stop and kept in the process's list of fetch threads; its late
// result is dropped. The fetch owns everything it uses.
std::vector<json::Value> run_emote_fetches(
    std::vector<std::function<json::Value(std::stop_token)>> fetches,
    std::chrono::milliseconds time_limit, const json::Value& failed);

// For the core's close: asks every fetch thread still running to stop and waits for them, all
// within `bound`; true when each ended in time (one that didn't is named on standard error and
// left to finish). Later fetches run as before.
bool stop_emote_fetch_threads(std::chrono::milliseconds bound = std::chrono::seconds(20));

}  // namespace tandra
