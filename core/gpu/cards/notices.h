#pragma once
// Notices to the user that are given at most once per key in a run (the renderer's and the
// encoders' "this card can't be used" messages), queued until the C interface takes them.

#include <string>
#include <vector>

namespace tandra::gpu {

// Queues `message` unless `key` was used before in this run.
void notice_once(std::string key, std::string message);
// The queued messages, oldest first; the queue is left empty (the keys stay used).
std::vector<std::string> take_notices();

}  // namespace tandra::gpu
