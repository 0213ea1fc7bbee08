#pragma once
// Where the inspector shows a plug-in's own settings: the "Plugin" section of a selected plug-in
// source, and the settings on the card of a plug-in filter. Both are the plug-in section built
// from the plug-in's schema, following the core's state while they show.

#include <QString>

#include "inspector/filters/filters_section.h"

class QWidget;

namespace tandra {

class CoreClient;
class PluginSection;

// Hands the filters section its maker of plug-in filter settings and the plug-in sections their
// controls of the shared widgets; the inspector panel calls it once it is made.
void installPluginHosting();

// The section for the source of a "plugin." type, parented to `host`; it refreshes its controls
// whenever the core's state changes.
PluginSection* pluginSourceSection(CoreClient& client, const QString& sourceId,
                                   const QString& typeId, QWidget* host);

// The settings of a plug-in filter on its card (the maker the filters section asks).
PluginFilterSettings pluginFilterSettings(CoreClient* client, const QString& filterId,
                                          const QString& typeId, QWidget* card,
                                          const QString& ownerId);

}  // namespace tandra
