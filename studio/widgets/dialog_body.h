#pragma once
// The scrolling body of a dialog: the dialog asks for enough height to show all of the content at
// its preferred width, and the body scrolls vertically when given less (down to 160 pixels).

#include <QScrollArea>

namespace tandra {

class DialogBody : public QScrollArea {
    Q_OBJECT

  public:
    DialogBody(QWidget* content, QWidget* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
    bool hasHeightForWidth() const override { return true; }
};

}  // namespace tandra
