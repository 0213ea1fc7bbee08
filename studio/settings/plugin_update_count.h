#pragma once
// How many installed plug-ins the gallery offers a newer version of: the gallery's index (fresh
// when the gallery can be reached, else the copy it keeps) read against the installed plug-ins.
// The reading is pure; the loading waits on the network, so it runs off the GUI thread.

#include <QJsonArray>
#include <QJsonObject>

namespace tandra::gallery {

// The index the core's gallery service gives for {"op": "refresh"}, else for {"op": "cached"};
// empty when it has none.
QJsonObject loadIndex();
// The installed plug-ins ("plugins" of the plug-in manager's list), each with "id" and "version".
QJsonArray installedPlugins();
// The installed plug-ins whose entry among the index's "items" (category "plugins") lists, as
// its newest version (the first of "versions"), a higher version than the installed one.
int pluginUpdateCount(const QJsonObject& index, const QJsonArray& installed);

}  // namespace tandra::gallery
