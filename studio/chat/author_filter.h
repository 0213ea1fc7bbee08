#pragma once
// The chat messages of one author on one platform, for the author card.

#include <QSortFilterProxyModel>

namespace tandra::chat {

class AuthorFilter : public QSortFilterProxyModel {
  public:
    AuthorFilter(const QString& platform, const QString& authorId, QObject* parent = nullptr);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    const QString platform_;
    const QString authorId_;
};

}  // namespace tandra::chat
