#pragma once
// How the media controls reach the player of a media source: one function reads its playback
// status (empty: no player, or no GPU preview), the other sends a request and gives the answer
// ("error" when it failed). The main window binds both to its preview's renderer.

#include <QJsonObject>
#include <QString>

#include <functional>

namespace tandra {

struct MediaHooks {
    std::function<QJsonObject(const QString& sourceId)> status;
    std::function<QJsonObject(const QString& sourceId, const QJsonObject& request)> action;
};

}  // namespace tandra
