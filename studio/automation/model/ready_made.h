#pragma once
// The ready-made automations around a clip wall and neon signs (going live out of the wall, a
// break into it and back, a breathing sign), and what they read of the collection: its clip
// walls, what a scene visibly shows, its neon signs, and the defaults guessed from scene names.
// Pure functions of the collection object of a state snapshot.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace tandra {

struct ReadyMadeTemplate {
    QString key;
    QString title;
    QString description;
};

// What one ready-made automation is made for.
struct ReadyMadeChoice {
    QString wall;
    QString wallScene;
    QString liveScene;
    QStringList signSources;  // each once, in the order first met
    QStringList signItems;    // one per layer showing a sign
};

namespace readymade {

using Named = std::pair<QString, QString>;  // id, name
using SceneVisitor =
    std::function<void(const QJsonObject& item, const QString& kind, const QString& id)>;

QList<ReadyMadeTemplate> catalogue();
// The rule of the template for that choice, without an id (the editor saves it as new).
QJsonObject buildRule(const QString& key, const QJsonObject& collection,
                      const ReadyMadeChoice& choice);

QList<Named> clipWalls(const QJsonObject& collection);
QList<Named> scenesInOrder(const QJsonObject& collection);
QJsonObject findScene(const QJsonObject& collection, const QString& id);
QJsonObject findSource(const QJsonObject& collection, const QString& id);
QJsonArray sceneItems(const QJsonObject& collection, const QString& canvas, const QString& scene);
QString sourceOfItem(const QJsonObject& collection, const QString& item);
QJsonValue sourceProp(const QJsonObject& source, const QString& name);
bool isNeonSign(const QJsonObject& source);
// Depth first over the visible layers, at most 33 scenes a walk, each once.
void walkScene(const QJsonObject& collection, const QString& canvas, const QString& scene,
               QSet<QString>& visited, const SceneVisitor& visit);
bool sceneShows(const QJsonObject& collection, const QString& canvas, const QString& scene,
                const QString& target);
std::pair<QStringList, QStringList> signsIn(const QJsonObject& collection, const QString& canvas,
                                            const QString& scene);
bool nameHasWord(const QString& name, const QStringList& words);
QString pickScene(const QSet<QString>& nested, const QList<Named>& candidates,
                  const QStringList& words);
ReadyMadeChoice guessChoice(const QJsonObject& collection, const QString& canvas,
                            const QString& programScene, const QString& key, const QString& wall);

}  // namespace readymade
}  // namespace tandra
