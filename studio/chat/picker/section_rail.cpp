#include "chat/picker/section_rail.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "chat/picker/artwork_cache.h"
#include "theme/theme_manager.h"

namespace tandra::chat {

SectionRail::SectionRail(bool vertical, QWidget* parent) : QWidget(parent), vertical_(vertical) {
    setAttribute(Qt::WA_MouseTracking);
    if (vertical_) {
        setFixedWidth(44);
    } else {
        setFixedHeight(38);
    }
}

void SectionRail::setEntries(const QList<RailEntry>& entries, const PickerStyle& style) {
    entries_ = entries;
    style_ = style;
    scrollOffset_ = 0;
    discs_ = style.rail == QLatin1String("discs");
    if (!vertical_) {
        setFixedHeight(discs_ ? 53 : 38);
    }
    update();
}

QRect SectionRail::entryRect(int i) const {
    if (vertical_) {
        return {2, 4 + 40 * i, 40, 38};
    }
    return discs_ ? QRect(12 + 42 * i, 8, 36, 36) : QRect(6 + 38 * i, 0, 38, 36);
}

int SectionRail::extent() const {
    return vertical_ ? height() : width();
}

int SectionRail::minimumOffset() const {
    const int pitch = vertical_ ? 40 : (discs_ ? 42 : 38);
    const int allowance = vertical_ ? (discs_ ? 18 : 8) : (discs_ ? 18 : 8);
    const int content = pitch * int(entries_.size()) + allowance;
    return content > extent() ? -(content - extent()) : 0;
}

int SectionRail::entryAt(QPoint point) const {
    for (int i = 0; i < entries_.size(); ++i) {
        const QRect r = entryRect(i).translated(vertical_ ? 0 : scrollOffset_, vertical_ ? scrollOffset_ : 0);
        if (r.contains(point)) {
            return i;
        }
    }
    return -1;
}

void SectionRail::setCurrent(const QString& key) {
    if (key == current_) {
        return;
    }
    current_ = key;
    for (int i = 0; i < entries_.size(); ++i) {
        if (entries_.at(i).key != key) {
            continue;
        }
        const QRect r = entryRect(i).translated(vertical_ ? 0 : scrollOffset_, vertical_ ? scrollOffset_ : 0);
        const int lead = vertical_ ? r.top() : r.left();
        const int trail = vertical_ ? r.bottom() : r.right();
        int o = scrollOffset_;
        if (lead < 0) {
            o += 4 - lead;
        } else if (trail > extent()) {
            o += extent() - trail - 4;
        }
        scrollOffset_ = std::clamp(o, minimumOffset(), 0);
    }
    update();
}

void SectionRail::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    const int d = delta.y() != 0 ? delta.y() : delta.x();
    scrollOffset_ = std::clamp(scrollOffset_ + d / 3, minimumOffset(), 0);
    update();
    event->accept();
}

void SectionRail::mouseMoveEvent(QMouseEvent* event) {
    const int index = entryAt(event->position().toPoint());
    if (index == hoverIndex_) {
        return;
    }
    hoverIndex_ = index;
    setToolTip(index >= 0 ? entries_.at(index).title : QString());
    update();
}

void SectionRail::mousePressEvent(QMouseEvent* event) {
    const int index = entryAt(event->position().toPoint());
    if (index >= 0 && onEntryClicked) {
        onEntryClicked(entries_.at(index).key);
    }
}

void SectionRail::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hoverIndex_ = -1;
    update();
}

void SectionRail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeManager& theme = ThemeManager::instance();
    QColor text = theme.color(QStringLiteral("color.text"));
    const QColor divider = theme.color(QStringLiteral("color.border"));
    if (vertical_) {
        QColor wash = text;
        wash.setAlpha(8);
        painter.fillRect(rect(), wash);
        painter.fillRect(QRect(width() - 1, 0, 1, height()), divider);
    } else {
        painter.fillRect(QRect(0, height() - 1, width(), 1), divider);
    }
    for (int i = 0; i < entries_.size(); ++i) {
        const RailEntry& entry = entries_.at(i);
        const QRect r = entryRect(i).translated(vertical_ ? 0 : scrollOffset_, vertical_ ? scrollOffset_ : 0);
        const bool active = entry.key == current_;
        const bool hovered = i == hoverIndex_;
        QColor fill = text;
        fill.setAlpha(active ? 26 : hovered ? 14 : (discs_ ? 8 : 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        if (discs_) {
            painter.drawEllipse(r);
        } else if (active || hovered) {
            painter.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
        }
        // An entry without an icon of its own shows its title's initial.
        const QJsonObject icon = entry.icon.contains(QStringLiteral("t"))
                                     ? entry.icon
                                     : QJsonObject{{QStringLiteral("t"), QStringLiteral("initial")},
                                                   {QStringLiteral("text"), entry.title.left(1).toUpper()}};
        const bool image = icon.value(QStringLiteral("t")).toString() == QLatin1String("image");
        const bool round = discs_ || !(image && entry.key.startsWith(QLatin1String("emoji")));
        painter.setOpacity(entry.locked ? 0.55 : 1.0);
        drawIconDescriptor(painter, core_, icon, QRectF(r), discs_ ? 18 : 20,
                           entry.accent.isValid() ? entry.accent : style_.accent, devicePixelRatioF(), 0, round);
        painter.setOpacity(1.0);
        if (active && !discs_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style_.accent.isValid() ? style_.accent : text);
            const QRectF bar = vertical_ ? QRectF(1, r.top() + 9, 3, r.height() - 18)
                                         : QRectF(r.left() + 8, height() - 3, r.width() - 16, 3);
            painter.drawRoundedRect(bar, 1.5, 1.5);
        }
    }
}

}  // namespace tandra::chat
