#pragma once
// An end the system asks for (SIGTERM, SIGINT, SIGHUP) takes the road of the window's Quit, with
// nobody asked: the quit can't be called off, the dialogs are dismissed, and the window's close
// ends what is on air, the live-recovery record among it, before the save and the log's end.

namespace tandra {

// On the application's thread, with the signal's number. A second signal while such a quit runs
// changes nothing: the quit's watch already bounds it.
void quitForSignal(int signal);

}  // namespace tandra
