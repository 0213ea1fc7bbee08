#pragma once
// The header bar's settings-menu entries whose owners this build doesn't have yet (most settings
// dialogs): each is disabled with a tooltip that says so, never a click that looks like it did
// something. An owner that arrives takes its line out of the table.

namespace tandra {

class HeaderBar;

void markUnavailableControls(HeaderBar& bar);

}  // namespace tandra
