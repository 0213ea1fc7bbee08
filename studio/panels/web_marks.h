#pragma once
// Web pages that did not load show nothing on air: the docks mark the layers and scenes that
// show one. The page states come from a reader the main window installs; these are the pure
// parts, the walk of a scene and the texts.

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QString>

#include <functional>

namespace tandra {

class StateReaders;

// A web page source's state: {"state" ("failed" when it did not load), "reason", "message"};
// empty when nothing is known of it.
using BrowserStateReader = std::function<QJsonObject(const QString& sourceId)>;

// The visible web pages of the items (and of the scenes they nest, up to 16 deep, each scene
// once) that failed, by source id with their short reasons.
void collectFailedWebPages(const StateReaders& state, const QJsonArray& items,
                           const BrowserStateReader& reader, QMap<QString, QString>* failures,
                           QSet<QString>* visited, int depth);
// A scene's warning: one "name: reason" line per failing page, sorted; empty for none.
QString sceneWebWarning(const StateReaders& state, const QString& sceneId,
                        const BrowserStateReader& reader);
// A scene row's tooltip with its warning under the row's own tooltip.
QString sceneWebTooltip(const QString& base, const QString& warning);
// A layer's badge tooltip for the page's state; empty when the page did not fail.
QString webBadgeTooltip(const QJsonObject& pageState);
// The warning icon the rows show, 14 by 14 at that pixel ratio.
QPixmap webWarningPixmap(qreal devicePixelRatio);

}  // namespace tandra
