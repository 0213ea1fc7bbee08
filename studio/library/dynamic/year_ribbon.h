#pragma once
// The year layout's timeline: one row per library item in priority order and a last row for what
// shows when nothing matches, each with bars on the days of the year (or the minutes of a day)
// where its rule holds. A left press selects a row, a double click opens it, and dragging a
// bar's end changes the rule, which the ribbon reports rather than writes.

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include "library/dynamic/model/ribbon_placement.h"

namespace tandra {
class CoreClient;
}

namespace tandra::dynlib {

struct RibbonRow {
    QString source;  // the item's source; the last row's fallback, empty for nothing
    QString name;
    QImage thumbnail;  // small; may be null
    QColor color;      // invalid: the theme's accent
    QJsonObject when;  // empty: shows wherever nothing above it does
};

class YearRibbon : public QWidget {
    Q_OBJECT

  public:
    YearRibbon(CoreClient& core, QWidget* parent = nullptr);

    // Ignored while a bar end is being dragged.
    void setRows(const QList<RibbonRow>& rows, bool dayMode);
    void setSelectedSource(const QString& source);
    // Pins the year and the marker (an invalid time unpins them: the clock again).
    void setReferenceTime(const QDateTime& time);

    const QList<RibbonRow>& rows() const { return rows_; }
    // The left edge of the timeline and the x of a unit on it, for pointing at a bar end.
    double xForUnit(double unit) const;
    int rowTop(int row) const { return 24 + 30 * row; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void selected(QString source);
    void activated(QString source);
    void ruleDragged(QString source, QJsonObject when);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    RibbonScale scale() const;
    HolidayDates holidayDates() const;
    int rowAt(double y) const;
    QRectF trackRect() const;
    double unitAtX(double x) const;
    // The row and handle key of the bar end under the point; row −1 when none.
    std::pair<int, QString> handleAt(const QPointF& point) const;
    QString barLabel(const QJsonObject& rule) const;

    CoreClient& core_;
    QList<RibbonRow> rows_;
    bool dayMode_ = false;
    QString selectedSource_;
    QDateTime referenceTime_ = QDateTime::currentDateTime();
    bool referencePinned_ = false;
    int dragRow_ = -1;
    QString dragHandle_;
    QJsonObject dragRule_;
};

}  // namespace tandra::dynlib
