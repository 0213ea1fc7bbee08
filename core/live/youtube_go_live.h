#pragma once
// What going live asks of the YouTube destination work: a signed-in destination that would send
// with another's key gets a stream of its own, its broadcast is set up before its stream goes out
// and started once it has; a destination with a pasted key is checked against the others' keys and
// watched for the broadcast YouTube makes; the live YouTube destination's chat follows its
// broadcast, and a stop releases what no live destination needs any more. The work itself belongs
// to the chat's YouTube side, which the core handle puts into these steps; a step left empty is
// skipped.

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"

namespace tandra::live {

struct YouTubeSteps {
    // True: a stream of its own was given; false: nothing to do; an error refuses the destination.
    std::function<std::expected<bool, std::string>(const std::string& id,
                                                   const std::vector<std::string>& others)>
        give_own_stream;
    // An error when another destination going live sends with the same key.
    std::function<std::optional<std::string>(const std::string& id, const std::string& key,
                                             const std::vector<std::string>& ids)>
        check_key_shared;
    // None: not a signed-in destination with a stream of its own.
    std::function<std::optional<std::expected<json::Value, std::string>>(
        const std::string& id, const json::Value& options)>
        set_up_broadcast;
    std::function<void(const std::string& id, const std::string& key, bool keep_stream_info)>
        register_own_key_watch;
    std::function<bool(const std::string& id)> start_own_key_watch;
    std::function<void(const std::string& id, bool follow_chat)> start_broadcast_later;
    std::function<void(const std::optional<std::string>& id)> set_live_destination;
    std::function<void(const std::vector<std::string>& keep)> release_destinations;
    std::function<void(const std::string& id)> end_destination;
};

// A destination of the platform "youtube".
bool is_youtube_request(const json::Value& request);
// A YouTube destination that sends with a key the user pasted from YouTube ("youtube_mode"
// "own_key"): YouTube makes its broadcast, the studio only watches for it.
bool sends_own_youtube_key(const json::Value& request);

// One start's YouTube destinations, from before each is read to its result.
class YouTubeStart {
  public:
    // `ids`: every YouTube destination of this start and those live already.
    YouTubeStart(const YouTubeSteps& steps, std::vector<std::string> ids);

    // Before its record is read (its key may change here); an error text refuses it.
    std::optional<std::string> before(const std::string& id, const json::Value& request);
    // Its stream key known, before its stream goes out; an error text refuses it (and ends what
    // was set up for it).
    std::optional<std::string> prepared(const std::string& id, const json::Value& request,
                                        const std::string& key);
    // Its stream went out: its broadcast starts or its own-key watch does; the broadcast's facts
    // go into its result as "youtube". The destination whose chat follows its broadcast is the
    // live one (`set_live_destination`).
    void started(const std::string& id, json::Value& result, bool follow_chat);
    // Its start did not go through after `prepared`: what was set up for it ends.
    void failed(const std::string& id);

  private:
    const YouTubeSteps& steps_;
    std::vector<std::string> ids_;
    std::map<std::string, json::Value, std::less<>> broadcasts_;  // managed: its facts
    std::map<std::string, bool, std::less<>> own_keys_;           // own key: watched
};

// After a start: the first live YouTube destination is the live one.
void youtube_live_now(const YouTubeSteps& steps, const std::vector<std::string>& live_youtube);
// After a stop: what the destinations no longer live had (broadcasts, own-key watches, chat pins)
// is released, and the first still live is the live one (none when none is).
void youtube_after_stop(const YouTubeSteps& steps, const std::vector<std::string>& live_youtube);

}  // namespace tandra::live
