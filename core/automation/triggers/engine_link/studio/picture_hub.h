#pragma once
// The program clock's way into an open collection's automations: it asks which sources the
// enabled detectors watch and which the stopped-source rules note, hands the detectors' pictures
// to the frame store and each noted picture's fingerprint to the picture statistics. Nothing is
// watched while no engine runs, so the clock then copies and fingerprints nothing.

#include <memory>

namespace tandra {
class TriggerFeeds;
}
namespace tandra::clock {
class AutomationPictureHub;
}

namespace tandra {

// Holds the feeds weakly: a clock that outlives the collection keeps nothing of it.
std::shared_ptr<clock::AutomationPictureHub> automation_picture_hub(
    std::weak_ptr<TriggerFeeds> feeds);

}  // namespace tandra
