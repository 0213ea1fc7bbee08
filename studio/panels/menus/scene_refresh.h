#pragma once
// "Refresh this scene": the web pages and devices a scene shows, nested scenes included, and the
// reload of a web page through the handler the window installs.

#include <QJsonArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

struct TandraRenderer;

namespace tandra {

class StateReaders;

// Walks the items (and, up to 16 deep, every layout of the scenes they nest, each scene once):
// web pages and device sources in the order met, each source once.
void collectSceneSources(const StateReaders& state, const QJsonArray& items, QStringList* webPages,
                         QStringList* devices, QSet<QString>* seen, QSet<QString>* visited,
                         int depth);
// The scene's web pages and devices, from every layout it has.
void sceneSources(const StateReaders& state, const QString& sceneId, QStringList* webPages,
                  QStringList* devices);
// A device's status line says it wants reconnecting (it ends "Reconnect to use it").
bool needsReconnect(const QString& status);

// Replaces the handler that reloads a web page by its source id, true when the page is reloaded;
// an empty function clears it.
void setWebPageReloader(std::function<bool(const QString&)> reloader);
bool webPageReloadAvailable();
// Reloads the page through the handler: false for an empty id, without a handler, or when the
// handler could not reload it.
bool reloadWebPage(const QString& sourceId);
// Installs the handler that has the renderer `renderer` gives (asked at each reload; none fails
// the reload) load the source's page again.
void installWebPageReloader(std::function<TandraRenderer*()> renderer);

}  // namespace tandra
