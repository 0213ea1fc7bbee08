#pragma once
// Where the preview shows a themed place: the place names a widget carries ("themeExample"), and
// the overlay that outlines the places of one check (dimming the rest, with a label) and marks the
// places of every failing check in red.

#include <QList>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace tandra {

// Appends the names `widget` doesn't carry yet; a list only ever grows.
void tagExample(QWidget* widget, const QStringList& names);

// Where the label box of the size `box` goes in an overlay of `area`: below the first outline with
// room under it, else above the first with room over it, else inside the first one's corner.
QPoint labelBoxTopLeft(const QList<QRectF>& outlines, const QSize& box, const QSize& area);

class ExampleHighlight : public QWidget {
  public:
    static constexpr int kRepaintMs = 200;

    ExampleHighlight(QWidget* target, QWidget* parent);

    // The places of the check to show, with the label's two lines; the first widget of each is
    // scrolled into view.
    void setTarget(const QStringList& names, const QString& line, const QString& advice);
    void setMarked(const QStringList& names);
    void refresh();
    // The target's descendants carrying the place, in child order.
    QList<QWidget*> widgetsFor(const QString& name) const;
    // The part of `widget` seen within the target, in the target's coordinates; empty when hidden.
    QRect visibleRect(QWidget* widget) const;
    // The outlines of the places, in this widget's coordinates.
    QList<QRectF> outlines(const QStringList& names) const;

    const QStringList& names() const { return names_; }
    const QStringList& marked() const { return marked_; }
    bool repainting() const { return timer_.isActive(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPointer<QWidget> target_;
    QStringList names_;
    QStringList marked_;
    QString line_;
    QString advice_;
    QTimer timer_;
};

}  // namespace tandra
