#pragma once
// The scenes list's item delegate: a row drawn the standard way, with the web-page warning icon
// at its right end while the row carries a warning.

#include <QStyledItemDelegate>

namespace tandra {

class WebMarkDelegate : public QStyledItemDelegate {
    Q_OBJECT

  public:
    // The row's warning text, under this role; empty for none.
    static constexpr int kWarningRole = Qt::UserRole + 6;
    static constexpr int kBaseTooltipRole = Qt::UserRole + 7;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace tandra
