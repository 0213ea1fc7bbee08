#pragma once
// "--orbisk-setup skip|done" (with "--orbisk-setup-user <account>", default "setup-check", and
// "--snapshot"): the service's audio set-up worked through as a user would, one source switched to
// "Not sent", then left with "Skip for now" or stepped to its end and finished with "Done". One
// line "orbisk-setup: <mode> pending-before=.. pending-chosen=.. changed=0|1 pending-after=..
// seen=0|1", then "orbisk-setup: ok|FAILED": 0 or 4. A page's name ("welcome", "viewers", "vod",
// "stems", "summary") pictures the set-up on that page instead; any other word ends with 2.

#include "selftest/registry.h"

namespace tandra::selftest {

HookRow orbiskSetupHook();

}  // namespace tandra::selftest
