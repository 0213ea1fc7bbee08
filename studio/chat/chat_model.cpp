#include "chat/chat_model.h"

#include <algorithm>

#include "chat/chat_events.h"

namespace tandra::chat {

namespace {

QString pointKey(const QString& platform, const QString& channel) {
    return platform + QLatin1Char('\n') + channel;
}

double timeOf(const QJsonObject& event) {
    return event.value(QStringLiteral("ts")).toDouble();
}

}  // namespace

qint64 eventId(const QJsonObject& event) {
    return qint64(event.value(QStringLiteral("eid")).toDouble());
}

ChatModel::ChatModel(QObject* parent) : QAbstractListModel(parent) {}

int ChatModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ChatModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= rows_.size()) {
        return {};
    }
    const QJsonObject& row = rows_.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return jsonText(row, QStringLiteral("text"));
        case EventRole:
            return row;
        case IsEventRole:
            return isEventMessage(row);
        default:
            return {};
    }
}

void ChatModel::rebuildIndex() {
    index_.clear();
    for (int i = 0; i < rows_.size(); ++i) {
        index_.insert(eventId(rows_.at(i)), i);
    }
}

void ChatModel::addRow(const QJsonObject& event) {
    if (event.value(QStringLiteral("flags")).toObject().value(QStringLiteral("replay")).toBool()) {
        return;
    }
    if (rows_.size() >= rowCap) {
        beginRemoveRows(QModelIndex(), 0, capDrop - 1);
        rows_.erase(rows_.begin(), rows_.begin() + capDrop);
        endRemoveRows();
        rebuildIndex();
    }
    const double ts = timeOf(event);
    const auto at = std::upper_bound(rows_.begin(), rows_.end(), ts,
                                     [](double t, const QJsonObject& row) { return t < timeOf(row); });
    const int row = int(at - rows_.begin());
    beginInsertRows(QModelIndex(), row, row);
    rows_.insert(row, event);
    endInsertRows();
    if (row == rows_.size() - 1) {
        index_.insert(eventId(event), row);
    } else {
        rebuildIndex();
    }
}

void ChatModel::resetRows(const QList<QJsonObject>& rows) {
    beginResetModel();
    rows_ = rows;
    rebuildIndex();
    endResetModel();
}

void ChatModel::editMessage(qint64 id, const QString& text, const QJsonArray& parts) {
    const int row = rowOf(id);
    if (row < 0) {
        return;
    }
    QJsonObject& event = rows_[row];
    event.insert(QStringLiteral("text"), text);
    event.insert(QStringLiteral("parts"),
                 parts.isEmpty() ? QJsonArray{QJsonObject{{"t", "text"}, {"text", text}}} : parts);
    QJsonObject flags = event.value(QStringLiteral("flags")).toObject();
    flags.insert(QStringLiteral("edited"), true);
    event.insert(QStringLiteral("flags"), flags);
    emit dataChanged(index(row), index(row));
}

void ChatModel::markDeleted(const QJsonArray& eventIds, const QString& by) {
    for (const QJsonValue& id : eventIds) {
        const int row = rowOf(qint64(id.toDouble()));
        if (row < 0) {
            continue;
        }
        rows_[row].insert(QStringLiteral("state"), QJsonObject{{"t", "deleted"}, {"by", by}});
        emit dataChanged(index(row), index(row));
    }
}

bool ChatModel::replaceRow(const QJsonObject& event) {
    const int row = rowOf(eventId(event));
    if (row < 0) {
        return false;
    }
    rows_[row] = event;
    emit dataChanged(index(row), index(row));
    return true;
}

void ChatModel::clearChannel(const QString& platform, const QString& channel, qint64 through) {
    qint64 highest = 0;
    for (int row = int(rows_.size()) - 1; row >= 0; --row) {
        const QJsonObject& event = rows_.at(row);
        highest = std::max(highest, eventId(event));
        const QString kind = messageKind(event);
        if (jsonText(event, QStringLiteral("platform")) == platform &&
            jsonText(event, QStringLiteral("channel")) == channel &&
            (kind == QLatin1String("message") || kind == QLatin1String("action"))) {
            beginRemoveRows(QModelIndex(), row, row);
            rows_.removeAt(row);
            endRemoveRows();
        }
    }
    rebuildIndex();
    if (raisePoint(platform, channel, through < 1 ? highest : through)) {
        emit clearPointsChanged();
    }
}

bool ChatModel::raisePoint(const QString& platform, const QString& channel, qint64 through) {
    const QString key = pointKey(platform, channel);
    const auto found = clearPoints_.constFind(key);
    if (found != clearPoints_.constEnd() && *found >= through) {
        return false;
    }
    clearPoints_.insert(key, through);
    return true;
}

void ChatModel::applyClearPoints(const QJsonArray& points) {
    bool rose = false;
    for (const QJsonValue& value : points) {
        const QJsonObject point = value.toObject();
        rose = raisePoint(jsonText(point, QStringLiteral("platform")),
                          jsonText(point, QStringLiteral("channel")),
                          qint64(point.value(QStringLiteral("through")).toDouble())) ||
               rose;
    }
    if (rose) {
        emit clearPointsChanged();
    }
}

bool ChatModel::isCleared(const QJsonObject& event) const {
    const auto found = clearPoints_.constFind(pointKey(jsonText(event, QStringLiteral("platform")),
                                                       jsonText(event, QStringLiteral("channel"))));
    return found != clearPoints_.constEnd() && *found >= eventId(event);
}

}  // namespace tandra::chat
