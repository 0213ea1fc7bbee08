#pragma once
// The chat rows the dock shows, in time order, each the JSON form of one chat event; with the
// clear points of each platform's channels (rows up to a point are hidden after a chat clear).

#include <QAbstractListModel>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tandra::chat {

class ChatModel : public QAbstractListModel {
    Q_OBJECT

  public:
    static constexpr int EventRole = Qt::UserRole + 1;
    static constexpr int IsEventRole = Qt::UserRole + 2;
    // Rows the poll adds one by one are capped: at the cap the oldest drop in one batch.
    static constexpr int rowCap = 5000;
    static constexpr int capDrop = 500;

    explicit ChatModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void addRow(const QJsonObject& event);
    void resetRows(const QList<QJsonObject>& rows);
    void editMessage(qint64 eventId, const QString& text, const QJsonArray& parts);
    void markDeleted(const QJsonArray& eventIds, const QString& by);
    // Replaces the row with the same event id in place; false when there is none.
    bool replaceRow(const QJsonObject& event);
    // Removes the messages of that channel and raises its clear point ("through" below 1: the
    // highest event id held).
    void clearChannel(const QString& platform, const QString& channel, qint64 through);
    void applyClearPoints(const QJsonArray& points);
    bool isCleared(const QJsonObject& event) const;
    const QJsonObject& rowAt(int row) const { return rows_.at(row); }
    int rowOf(qint64 eventId) const { return index_.value(eventId, -1); }

  signals:
    void clearPointsChanged();

  private:
    bool raisePoint(const QString& platform, const QString& channel, qint64 through);
    void rebuildIndex();

    QList<QJsonObject> rows_;
    QHash<qint64, int> index_;
    QHash<QString, qint64> clearPoints_;
};

qint64 eventId(const QJsonObject& event);

}  // namespace tandra::chat
