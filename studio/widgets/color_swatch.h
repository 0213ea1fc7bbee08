#pragma once
// The small round colour button of a colour list: a click asks its owner to change the colour;
// when the owner allows removal, a × badge shows on hover, and a click on it or a right-click asks
// to remove the colour. It edits nothing itself. Border, badge and cross take the theme's colours
// at each paint.

#include <QColor>
#include <QRectF>
#include <QSize>
#include <QToolButton>

namespace tandra {

class ColorSwatch : public QToolButton {
    Q_OBJECT

  public:
    ColorSwatch(const QColor& color, bool removable, QWidget* parent = nullptr);

    QColor color() const { return color_; }
    bool removable() const { return removable_; }
    QSize sizeHint() const override;

    // The shapes it draws, in logical pixels.
    static QRectF circleRect();
    QRectF badgeRect() const;
    bool hitRemove(const QPointF& position) const;

  signals:
    void changeRequested();
    void removeRequested();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QColor color_;
    bool removable_ = false;
    bool hovered_ = false;
    bool overRemove_ = false;
};

}  // namespace tandra
