#pragma once
// "--sample-clip" and "--sample-nested": sample content start-up adds to the run's collection
// before the window's picture or a check's steps, so that a picture or a check has something to
// show or work on. Each is an ordinary undoable edit through the core; both arm only on a
// collection the caller named.

#include <vector>

#include "selftest/registry.h"

namespace tandra {
class CoreClient;
}

namespace tandra::selftest {

// A clipped picture card: "Backdrop", "Frame", "Picture" (clipped to the frame below it),
// "Caption" and a round "Badge" in the edited scene, then their looks and clip as one step "Clip".
void addSampleClip(CoreClient& client);
// A card scene nested in another: the scenes "Card" (holding the blue "Inner") and "Other", and the
// sources "Backdrop" and "Inner"; the edited scene shows Backdrop over the whole canvas and the
// Card scene at (1200, 200) px, with Inner 100 px into it; "Other" shows Card too.
void addSampleNested(CoreClient& client);

// Adds what the run's switches ask for, before the hooks arm and the window shows; on a collection
// the command line or TANDRA_COLLECTION_DIR didn't name, writes why and adds nothing.
void armSampleContent(const HookFrame& frame);

// Their rows: flags of the normal run that edit the collection and combine with any hook.
std::vector<HookRow> sampleContentHooks();

}  // namespace tandra::selftest
