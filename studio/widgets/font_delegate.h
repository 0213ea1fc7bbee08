#pragma once
// Draws the font popup's rows: headings small and upper-cased, families in their own face with a
// rounded highlight when chosen or under the pointer, and a tick on the family shown now.

#include <QStyledItemDelegate>

namespace tandra {

class FontDelegate : public QStyledItemDelegate {
  public:
    FontDelegate(const QString& current, QObject* parent);
    ~FontDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    QString current_;
};

}  // namespace tandra
