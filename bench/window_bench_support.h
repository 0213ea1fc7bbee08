#pragma once
// What the benchmarks that drive the main window share: ids, colour sources, the core's replies
// read as JSON, the main canvas of a state and a few turns of the event loop.

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstdio>

#include "ffi/tandra_core.h"

namespace tandra::bench {

inline QString idOf(int kind, int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-%1%2")
        .arg(kind, 2, 10, QLatin1Char('0'))
        .arg(n, 10, 10, QLatin1Char('0'));
}

inline QJsonObject colourSource(const QString& id, int n) {
    const double shade = (n % 17) / 17.0;
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.color"},
            {"name", QStringLiteral("Colour %1").arg(n)},
            {"props",
             QJsonObject{
                 {"values", QJsonObject{{"color", QJsonObject{{"t", "color"},
                                                              {"v", QJsonObject{{"r", shade},
                                                                                {"g", 1 - shade},
                                                                                {"b", 0.5},
                                                                                {"a", 1.0}}}}}}}}}};
}

// An "add_item" command of a layer showing `source` with `placement`, its `n`th of the scene (its
// scene item number n + 1).
inline QJsonObject layerCommand(const QString& scene, const QString& canvas, const QString& item,
                                const QString& source, int n, const QJsonObject& placement) {
    return {
        {"cmd", "add_item"},
        {"scene", scene},
        {"canvas", canvas},
        {"item",
         QJsonObject{{"id", item},
                     {"scene_item_id", n + 1},
                     {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
                     {"visible", true},
                     {"locked", false},
                     {"placement", placement},
                     {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
                     {"blend", "normal"},
                     {"pin_top", false}}}};
}

// A free placement at `pos` and `scale` of the canvas.
inline QJsonObject freePlacement(const QJsonArray& pos, double scale) {
    const QJsonObject transform{{"pos", pos},
                                {"anchor", QJsonArray{0, 0}},
                                {"scale", QJsonArray{scale, scale}},
                                {"rotation", 0}};
    return {{"kind", "free"}, {"transform", transform}};
}

// An "add_item" command of a free layer showing `source` at `pos` and `scale` of the canvas.
inline QJsonObject freeLayer(const QString& scene, const QString& canvas, const QString& item,
                             const QString& source, int n, const QJsonArray& pos, double scale) {
    return layerCommand(scene, canvas, item, source, n, freePlacement(pos, scale));
}

// The reply's object; the text is freed.
inline QJsonObject parsed(char* text) {
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(text)).object();
    core_free_string(text);
    return object;
}

// Applies `commands` as one transaction, saves the collection and closes `core`; false, with the
// reply on standard error, when the transaction or the save failed.
inline bool commitAndClose(TandraCore* core, const QJsonArray& commands) {
    const QJsonObject batch{
        {"label", "Collection"}, {"origin", QJsonObject{{"kind", "ui"}}}, {"commands", commands}};
    const QJsonObject reply = parsed(core_apply_transaction(
        core, QJsonDocument(batch).toJson(QJsonDocument::Compact).constData()));
    const bool saved = core_save_now(core, 10000) == 1;
    core_close(core);
    if (reply.value("result").toString() != "committed" || !saved) {
        std::fprintf(stderr, "the collection was not written: %s\n",
                     QJsonDocument(reply).toJson(QJsonDocument::Compact).left(400).constData());
        return false;
    }
    return true;
}

// The id of the state's main canvas.
inline QString mainCanvasId(const QJsonObject& state) {
    QString canvas;
    for (const QJsonValue& value :
         state.value("collection").toObject().value("canvases").toArray()) {
        if (value.toObject().value("role").toString() == "main") {
            canvas = value.toObject().value("id").toString();
        }
    }
    return canvas;
}

// Posted events delivered and the loop turned a few times.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace tandra::bench
