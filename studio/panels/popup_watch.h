#pragma once
// A popup that edits one source closes itself at the first change of the state after which it
// no longer fits: another collection was opened, or its source is gone (undone, deleted, removed
// by a remote client).

class QObject;

namespace tandra {

class CoreClient;

// Ties the popup (an application audio popup: its owner key is the source it edits, empty for
// none) to the client's state; a popup already watched, or null, gets no second watch.
void watchCore(CoreClient& client, QObject* popup);

}  // namespace tandra
