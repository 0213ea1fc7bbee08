#pragma once
// The launch options that set the built window up before any hook looks at it: "--select" a
// layer by name, "--dock" a panel to the front, "--workspace" a layout, "--maximized".

#include <QStringList>

#include <optional>

namespace tandra {

class MainWindow;

namespace startoptions {

// Applies the options given, in that order. A name that finds nothing ends the launch: 4 for a
// layer, 7 for a panel, 17 for a workspace (none: start-up goes on).
std::optional<int> apply(MainWindow& window, const QStringList& arguments);

}  // namespace startoptions
}  // namespace tandra
