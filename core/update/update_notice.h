#pragma once
// Why an update waits: the notice shown while the studio is live, recording or keeping a replay
// buffer, named by the update service's activity word.

#include <string>
#include <string_view>

namespace tandra::update {

// "Studio won't update while it's live; the update will wait until your stream ends". The words
// "live", "recording", "replay" and "replay buffer" are matched exactly; any other word stands
// for both the activity and the moment.
std::string update_deferral_notice(std::string_view activity);

}  // namespace tandra::update
