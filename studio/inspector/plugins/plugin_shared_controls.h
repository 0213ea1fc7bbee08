#pragma once
// The plug-in section's controls made of the studio's shared widgets: a switch as a check box
// whose label wraps in a narrow column, a font family as the font picker.

#include "sources/plugins/plugin_control_maker.h"

namespace tandra {

// The control of a "bool" or "font" property; no widget for any other kind.
PluginControl sharedPluginControl(const QJsonObject& prop, QObject* context,
                                  std::function<void(const QJsonObject&)> send);

}  // namespace tandra
