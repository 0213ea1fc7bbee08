#pragma once
// A collection for the mixer's tests: the core in memory with sound sources laid out in the scene
// on air.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include "core/core_client.h"

namespace tandra::mixer_testing {

inline const QString micId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f001");
inline const QString musicId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000f002");

inline QJsonObject soundSource(const QString& id, const QString& typeId, const QString& name,
                               const QJsonObject& values = {}) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", typeId},
            {"name", name},
            {"props", QJsonObject{{"values", values}}}};
}

// Adds the sources with sound, each in a layer of the scene on air.
inline bool addOnAir(CoreClient& client, const QList<QJsonObject>& creations) {
    const StateReaders& state = client.readers();
    const QString canvas = state.mainCanvas().value("id").toString();
    const QString scene = state.programScene();
    QJsonArray commands;
    int n = 0;
    for (const QJsonObject& creation : creations) {
        const QString id = creation.value("id").toString();
        commands.append(creation);
        commands.append(QJsonObject{{"cmd", "add_audio"}, {"source", id}});
        ++n;
        commands.append(QJsonObject{
            {"cmd", "add_item"},
            {"scene", scene},
            {"canvas", canvas},
            {"item",
             QJsonObject{{"id", QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e%1")
                                    .arg(n, 3, 10, QLatin1Char('0'))},
                         {"scene_item_id", n},
                         {"content", QJsonObject{{"kind", "source"}, {"source", id}}},
                         {"visible", true},
                         {"locked", false},
                         {"placement", QJsonObject{{"kind", "full_canvas"}}},
                         {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                         {"blend", "normal"},
                         {"pin_top", false}}}});
    }
    return client.transact(QStringLiteral("Sound"), commands);
}

inline QJsonObject audioOf(const CoreClient& client, const QString& id) {
    return client.readers().source(id).value("audio").toObject();
}

}  // namespace tandra::mixer_testing
