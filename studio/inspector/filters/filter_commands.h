#pragma once
// What a new filter of a built-in type starts with, and the batches the filters section sends.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

struct FilterStart {
    QString baseName;
    QString undoLabel;
    QJsonObject values;
    bool enabled = true;
};

// The name, undo label, starting values and on/off state of a new filter of that type (the
// variant "light_up" picks the develop filter's other kind). `maskFile` is the image mask's
// picture; `followId` the source an ambient filter follows first (none when empty).
FilterStart filterStart(const QString& typeId, const QString& variant, const QString& maskFile = {},
                        const QString& followId = {});

// The base name, or "<base> 2", "<base> 3"… until no filter of the chain has it (ignoring case).
QString uniqueFilterName(const QString& base, const QJsonArray& filters);

// The one "add_filter" command.
QJsonObject addFilterCommand(const QString& ownerId, const QString& filterId, const QString& typeId,
                             const QString& name, const QJsonObject& values, bool enabled);
// The coalescing key of one property of one filter.
QString filterCoalesceKey(const QString& filterId, const QString& key);
// The key of every edit one held slider or open colour picker sends, press to release: the core
// joins a gesture's edits into one undo step however long the hand pauses. `gesture` is a fresh
// number per gesture (`nextGesture`).
QString filterGestureKey(quint64 gesture, const QString& filterId, const QString& key);

// The first camera or game capture (by name) other than the owner: a new ambient filter follows
// it.
QString firstFollowCandidate(const QJsonObject& collection, const QString& ownerId);

}  // namespace tandra
