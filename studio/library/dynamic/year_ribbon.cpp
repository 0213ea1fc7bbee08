#include "library/dynamic/year_ribbon.h"

#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <cmath>

#include "library/dynamic/item_painting.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/model/holiday_calendar.h"
#include "library/dynamic/model/when_rule.h"
#include "theme/theme_manager.h"

namespace tandra::dynlib {

namespace {

constexpr int headerHeight = 24;
constexpr int rowHeight = 30;
constexpr double reach = 6;

QString minuteLabel(int m) {
    return QLocale().toString(QTime(m / 60 - (m / 1440) * 24, m % 60), QLocale::ShortFormat);
}

}  // namespace

YearRibbon::YearRibbon(CoreClient& core, QWidget* parent) : QWidget(parent), core_(core) {
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void YearRibbon::setRows(const QList<RibbonRow>& rows, bool dayMode) {
    if (dragRow_ >= 0) {
        return;
    }
    rows_ = rows;
    dayMode_ = dayMode;
    if (!referencePinned_) {
        referenceTime_ = QDateTime::currentDateTime();
    }
    updateGeometry();
    update();
}

void YearRibbon::setSelectedSource(const QString& source) {
    selectedSource_ = source;
    update();
}

void YearRibbon::setReferenceTime(const QDateTime& time) {
    referencePinned_ = time.isValid();
    referenceTime_ = referencePinned_ ? time : QDateTime::currentDateTime();
    update();
}

QSize YearRibbon::sizeHint() const {
    return {900, rowHeight * int(rows_.size()) + 30};
}

QSize YearRibbon::minimumSizeHint() const {
    return {550, sizeHint().height()};
}

RibbonScale YearRibbon::scale() const {
    return {dayMode_, referenceTime_.date().year()};
}

HolidayDates YearRibbon::holidayDates() const {
    return [this](const QString& id, int year) {
        return holidayCalendar(core_).holidayDate(id, year);
    };
}

int YearRibbon::rowAt(double y) const {
    const int at = int(y);
    if (at < headerHeight) {
        return -1;
    }
    const int row = (at - headerHeight) / rowHeight;
    return row < rows_.size() ? row : -1;
}

QRectF YearRibbon::trackRect() const {
    return {190, double(headerHeight), double(std::max(width() - 194, 1)),
            double(rowHeight * rows_.size())};
}

double YearRibbon::xForUnit(double unit) const {
    const QRectF track = trackRect();
    return track.left() + track.width() * unit / unitCount(scale());
}

double YearRibbon::unitAtX(double x) const {
    const QRectF track = trackRect();
    const double units = unitCount(scale());
    return std::clamp((x - track.left()) / track.width() * units, 0.0, units);
}

std::pair<int, QString> YearRibbon::handleAt(const QPointF& point) const {
    const int row = rowAt(point.y());
    if (row < 0 || rows_[row].when.isEmpty()) {
        return {-1, QString()};
    }
    for (const RibbonSegment& bar : ribbonSegments(rows_[row].when, scale(), holidayDates())) {
        if (!bar.startHandle.isEmpty() && std::abs(point.x() - xForUnit(bar.start)) <= reach) {
            return {row, bar.startHandle};
        }
        if (!bar.endHandle.isEmpty() && std::abs(point.x() - xForUnit(bar.end)) <= reach) {
            return {row, bar.endHandle};
        }
    }
    return {-1, QString()};
}

bool YearRibbon::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && dragRow_ < 0) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().y());
        if (row < 0) {
            QToolTip::hideText();
            return true;
        }
        const RibbonRow& r = rows_[row];
        const QString text =
            r.when.isEmpty()
                ? tr("%1: shows where nothing above it does").arg(r.name)
                : QStringLiteral("%1\n%2").arg(r.name, ruleSummary(holidayCalendar(core_), r.when));
        QToolTip::showText(help->globalPos(), text, this, QRect());
        return true;
    }
    return QWidget::event(event);
}

void YearRibbon::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto [row, key] = handleAt(event->position());
    if (row >= 0) {
        dragRow_ = row;
        dragHandle_ = key;
        dragRule_ = rows_[row].when;
        selectedSource_ = rows_[row].source;
        emit selected(selectedSource_);
        update();
        return;
    }
    const int at = rowAt(event->position().y());
    if (at >= 0) {
        selectedSource_ = rows_[at].source;
        emit selected(selectedSource_);
        update();
    }
}

void YearRibbon::mouseMoveEvent(QMouseEvent* event) {
    if (dragRow_ < 0) {
        setCursor(handleAt(event->position()).first >= 0 ? Qt::SizeHorCursor : Qt::ArrowCursor);
        return;
    }
    const QJsonObject& stored = rows_[dragRow_].when;
    const int value =
        dragValue(stored, dragHandle_, unitAtX(event->position().x()), scale(), holidayDates());
    dragRule_ = applyHandleMove(stored, dragHandle_, value, scale());
    setToolTip(QString());
    QToolTip::showText(event->globalPosition().toPoint(),
                       ruleSummary(holidayCalendar(core_), dragRule_), this, QRect());
    update();
}

void YearRibbon::mouseReleaseEvent(QMouseEvent* event) {
    if (dragRow_ < 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QString source = rows_[dragRow_].source;
    const QJsonObject old = rows_[dragRow_].when;
    const QJsonObject moved = dragRule_;
    dragRow_ = -1;
    dragHandle_.clear();
    QToolTip::hideText();
    if (moved != old) {
        for (RibbonRow& row : rows_) {
            if (row.source == source) {
                row.when = moved;
            }
        }
        emit ruleDragged(source, moved);
    }
    update();
}

void YearRibbon::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().y());
    if (row >= 0 && !rows_[row].source.isEmpty()) {
        emit activated(rows_[row].source);
    }
}

void YearRibbon::leaveEvent(QEvent* event) {
    if (dragRow_ < 0) {
        unsetCursor();
    }
    QWidget::leaveEvent(event);
}

QString YearRibbon::barLabel(const QJsonObject& rule) const {
    const QString kind = rule.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("dates")) {
        const QJsonObject from = rule.value(QLatin1String("from")).toObject();
        const QJsonObject to = rule.value(QLatin1String("to")).toObject();
        return QStringLiteral("%1 \u2013 %2")
            .arg(monthDayText(from.value("month").toInt(), from.value("day").toInt()),
                 monthDayText(to.value("month").toInt(), to.value("day").toInt()));
    }
    if (kind == QLatin1String("holiday")) {
        return holidayCalendar(core_).holidayName(rule.value(QLatin1String("holiday")).toString());
    }
    if (kind == QLatin1String("times")) {
        return QStringLiteral("%1 \u2013 %2")
            .arg(minuteLabel(rule.value(QLatin1String("from")).toInt()),
                 minuteLabel(rule.value(QLatin1String("to")).toInt()));
    }
    return ruleSummary(holidayCalendar(core_), rule);
}

void YearRibbon::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont small = font();
    if (small.pointSizeF() > 0) {
        small.setPointSizeF(small.pointSizeF() * 0.86);
    } else {
        small.setPixelSize(std::max(9, int(small.pixelSize() * 0.86)));
    }
    p.setFont(small);
    const QFontMetrics metrics(small);
    const QRectF track = trackRect();
    const RibbonScale s = scale();
    const int units = unitCount(s);
    const QDate first(s.year, 1, 1);
    const QLocale locale;
    // Header: months, or three-hour steps of the day.
    const int marks = s.dayMode ? 8 : 12;
    for (int i = 0; i < marks; ++i) {
        const int u = s.dayMode ? i * 180 : int(first.daysTo(QDate(s.year, i + 1, 1)));
        const int next = s.dayMode ? u + 180
                         : i == 11 ? units
                                   : int(first.daysTo(QDate(s.year, i + 2, 1)));
        const double x1 = xForUnit(u);
        const double x2 = xForUnit(next);
        p.setPen(themeColor("color.divider"));
        p.drawLine(QPointF(x1, 4), QPointF(x1, track.bottom()));
        p.setPen(themeColor("color.text.tertiary"));
        const QString label = s.dayMode ? locale.toString(QTime(u / 60, 0), QLocale::ShortFormat)
                                        : locale.monthName(i + 1, QLocale::ShortFormat);
        p.drawText(QRectF(x1 + 4, 0, x2 - x1 - 4, 20), Qt::AlignLeft | Qt::AlignVCenter, label);
    }
    QList<QJsonObject> rules;
    for (int i = 0; i < rows_.size(); ++i) {
        rules.append(i == dragRow_ ? dragRule_ : rows_[i].when);
    }
    const QList<StackedRow> stacked = stackRows(rules, s, holidayDates());
    for (int i = 0; i < rows_.size(); ++i) {
        const RibbonRow& row = rows_[i];
        const QJsonObject& rule = rules[i];
        const double top = rowTop(i);
        const bool isSelected = !selectedSource_.isEmpty() && row.source == selectedSource_;
        p.setPen(themeColor("color.divider"));
        p.drawLine(QPointF(track.left(), top), QPointF(track.right(), top));
        if (isSelected) {
            QPainterPath label;
            label.addRoundedRect(QRectF(0, top + 3, 182, 24), 5, 5);
            p.fillPath(label, themeColor("color.selection"));
        }
        double x = 6;
        if (!row.thumbnail.isNull()) {
            const QSizeF size = QSizeF(row.thumbnail.size()).scaled(64, 18, Qt::KeepAspectRatio);
            const QRectF box(x, top + (rowHeight - size.height()) / 2, size.width(), size.height());
            p.save();
            QPainterPath clip;
            clip.addRoundedRect(box, 3, 3);
            p.setClipPath(clip);
            p.drawImage(box, row.thumbnail);
            p.restore();
            x = box.right() + 8;
        }
        p.setPen(rule.isEmpty() ? themeColor("color.text.tertiary")
                 : isSelected   ? themeColor("color.text")
                                : themeColor("color.text.secondary"));
        p.drawText(QRectF(x, top, 182 - x, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(row.name, Qt::ElideRight, int(182 - x)));
        const double bandTop = top + 6;
        const StackedRow& placed = stacked[i];
        if (rule.isEmpty()) {
            for (const auto& [gs, ge] : placed.gaps) {
                const QRectF bar(xForUnit(gs), bandTop, std::max(xForUnit(ge) - xForUnit(gs), 2.0),
                                 18);
                QPainterPath path;
                path.addRoundedRect(bar.adjusted(0.5, 0, -0.5, 0), 5, 5);
                p.fillPath(path, themeColor("color.surface.overlay"));
                p.setPen(themeColor("color.border.strong"));
                p.drawPath(path);
                if (bar.width() > 24) {
                    const QString label =
                        s.dayMode ? locale.toString(QTime(gs / 60, gs % 60), QLocale::ShortFormat)
                                  : locale.toString(first.addDays(gs), QStringLiteral("MMM d"));
                    p.setPen(themeColor("color.text.secondary"));
                    p.drawText(bar.adjusted(6, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                               metrics.elidedText(label, Qt::ElideRight, int(bar.width() - 10)));
                }
            }
            continue;
        }
        const QColor colour = row.color.isValid() ? row.color : themeColor("color.accent");
        if (placed.bars.isEmpty()) {
            const QRectF band(track.left() + 1, bandTop + 3, track.width() - 2, 12);
            QColor fill = colour;
            fill.setAlphaF(0.16f);
            QPainterPath path;
            path.addRoundedRect(band, 4, 4);
            p.fillPath(path, fill);
            p.setPen(QPen(colour, 1, Qt::DashLine));
            p.drawPath(path);
            p.setPen(themeColor("color.text.secondary"));
            const QString text =
                tr("Any day, when: %1").arg(ruleSummary(holidayCalendar(core_), rule));
            p.drawText(band.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(text, Qt::ElideRight, int(band.width() - 16)));
            continue;
        }
        int longest = 0;
        for (int b = 1; b < placed.bars.size(); ++b) {
            const RibbonSegment& bar = placed.bars[b];
            const RibbonSegment& best = placed.bars[longest];
            if (bar.end - bar.start > best.end - best.start) {
                longest = b;
            }
        }
        for (int b = 0; b < placed.bars.size(); ++b) {
            const RibbonSegment& bar = placed.bars[b];
            const QRectF rect(xForUnit(bar.start), bandTop,
                              std::max(xForUnit(bar.end) - xForUnit(bar.start), 3.0), 18);
            QPainterPath path;
            path.addRoundedRect(rect.adjusted(0.5, 0, -0.5, 0), 5, 5);
            p.save();
            p.setClipPath(path);
            p.fillRect(rect, colour);
            QColor overlay = themeColor("color.window");
            overlay.setAlphaF(0.62f);
            for (const auto& [ps, pe] : placed.overridden[b]) {
                const QRectF part(xForUnit(ps), rect.top(), xForUnit(pe) - xForUnit(ps), 18);
                p.fillRect(part, overlay);
                p.setPen(QPen(overlay, 2));
                for (double k = part.left() - part.height(); k < part.right(); k += 7) {
                    p.drawLine(QPointF(k, part.bottom()), QPointF(k + part.height(), part.top()));
                }
            }
            p.restore();
            if (isSelected || i == dragRow_) {
                p.setPen(QPen(themeColor("color.focus"), 1.5));
                p.drawPath(path);
            }
            if (b == longest && rect.width() > 28) {
                QString label = barLabel(rule);
                if (!s.dayMode && rule.value(QLatin1String("kind")).toString() == "holiday") {
                    label =
                        QStringLiteral("%1 \u00b7 %2 \u2013 %3")
                            .arg(label,
                                 locale.toString(first.addDays(bar.start), QStringLiteral("MMM d")),
                                 locale.toString(first.addDays(bar.end - 1),
                                                 QStringLiteral("MMM d")));
                }
                p.setPen(readableOn(colour));
                p.drawText(rect.adjusted(7, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                           metrics.elidedText(label, Qt::ElideRight, int(rect.width() - 11)));
            }
        }
    }
    // Today, or now.
    const double u = s.dayMode ? referenceTime_.time().hour() * 60 + referenceTime_.time().minute()
                               : first.daysTo(referenceTime_.date()) + 0.5;
    const double x = xForUnit(u);
    p.setPen(QPen(themeColor("color.success"), 2));
    p.drawLine(QPointF(x, 22), QPointF(x, track.bottom()));
    QFont badge = small;
    badge.setWeight(QFont::Weight(600));
    p.setFont(badge);
    const QString text = s.dayMode ? tr("NOW") : tr("TODAY");
    const double w = QFontMetricsF(badge).horizontalAdvance(text) + 10;
    const double left = std::max(track.left(), std::min(track.right() - w, x - w / 2));
    QPainterPath marker;
    marker.addRoundedRect(QRectF(left, 2, w, 16), 4, 4);
    p.fillPath(marker, themeColor("color.success"));
    p.setPen(readableOn(themeColor("color.success")));
    p.drawText(QRectF(left, 2, w, 16), Qt::AlignCenter, text);
}

}  // namespace tandra::dynlib
