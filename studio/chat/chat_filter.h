#pragma once
// A view of the chat rows: all of them (mode 0), chat messages only (1) or events only (2), of one
// platform or all, matching a search, and leaving out the event groups the user switched off.

#include <QPointer>
#include <QSortFilterProxyModel>

namespace tandra::chat {

class ChatModel;

class ChatFilter : public QSortFilterProxyModel {
    Q_OBJECT

  public:
    explicit ChatFilter(int mode, QObject* parent = nullptr);

    void setMode(int mode);
    void setPlatform(const QString& key);
    void setSearch(const QString& text);
    int mode() const { return mode_; }
    void setSourceModel(QAbstractItemModel* model) override;

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    int mode_ = 0;
    QString platform_;
    QString search_;
    QPointer<ChatModel> chat_;
    QMetaObject::Connection clearPoints_;
};

// The settings group under "chat/show/" that switches an event kind's rows.
QString eventShowKey(const QString& kind);

}  // namespace tandra::chat
