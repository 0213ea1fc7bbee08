#pragma once
// Rows of small items that wrap like words in a paragraph: left to right, a new row when the next
// item would pass the right edge. The container's minimum height follows the rows it needs, so
// box layouts and scroll areas that ignore height-for-width still give every row its room.

#include <QLayout>
#include <QList>

namespace tandra {

class FlowLayout : public QLayout {
  public:
    // A negative vertical spacing takes the horizontal one.
    FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

  private:
    // Places the items in `rect` when `apply` is set; returns the height the rows take.
    int layoutRows(const QRect& rect, bool apply) const;
    void syncParentMinimumHeight();

    QList<QLayoutItem*> items_;
    int hSpacing_ = 0;
    int vSpacing_ = 0;
};

}  // namespace tandra
