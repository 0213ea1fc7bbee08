#include "chat/picker/section_rail.h"

#include <QMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "chat/picker/artwork_cache.h"
#include "chat/picker/emote_grid.h"
#include "chat/picker/platform_tabs_bar.h"
#include "theme/colour_contrast.h"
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
    const QColor text = theme.color(QStringLiteral("color.text"));
    const QColor divider = theme.color(QStringLiteral("color.divider"));
    const bool dark = isDarkTheme();
    if (vertical_) {
        QColor wash = text;
        wash.setAlpha(dark ? 6 : 8);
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
        if (discs_) {
            drawRailDisc(painter, QRectF(r), entry, active, hovered);
            continue;
        }
        if (active || hovered) {
            QColor fill = text;
            fill.setAlpha(active ? (dark ? 26 : 20) : 14);
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(r.adjusted(3, 3, -3, -3), 6, 6);
        }
        const bool image = entry.icon.value(QStringLiteral("t")).toString() == QLatin1String("image");
        drawIconDescriptor(painter, core_, entry.icon, QRectF(r), 20, style_.accent, devicePixelRatioF(), 0,
                           !(image && entry.key.startsWith(QLatin1String("emoji"))));
        if (active) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(style_.accent.isValid() ? style_.accent : text);
            const QRectF bar = vertical_ ? QRectF(1, r.top() + 9, 3, r.height() - 18)
                                         : QRectF(r.left() + 8, height() - 3, r.width() - 16, 3);
            painter.drawRoundedRect(bar, 1.5, 1.5);
        }
    }
}

void SectionRail::drawRailDisc(QPainter& painter, const QRectF& r, const RailEntry& entry, bool active,
                               bool hovered) const {
    const ThemeManager& theme = ThemeManager::instance();
    const QColor base = theme.color(QStringLiteral("color.text"));
    const auto withAlpha = [](QColor colour, int alpha) {
        colour.setAlpha(alpha);
        return colour;
    };
    const double ratio = devicePixelRatioF();
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withAlpha(base, active ? 26 : hovered ? 18 : 8));
    painter.drawEllipse(r);
    if (active) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(base, 20), 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawEllipse(r.adjusted(-0.5, -0.5, 0.5, 0.5));
    }
    const QRectF inner(r.center().x() - 14, r.center().y() - 14, 28, 28);
    const QString& kind = entry.kind;
    const bool channelKind = kind == QLatin1String("channel") || kind == QLatin1String("subscription");
    const QString iconType = entry.icon.value(QStringLiteral("t")).toString();
    const QString url = iconType == QLatin1String("image") ? entry.icon.value(QStringLiteral("url")).toString() : QString();
    const QColor gold(212, 175, 55);
    const QColor c = entry.accent.isValid() ? entry.accent : gold;
    // The disc's gradient by what the entry holds; the first matching row applies.
    struct Stops {
        QColor first, middle, last;
        bool light;
    };
    Stops stops{withAlpha(base, 51), withAlpha(base, 26), withAlpha(base, 13), false};
    if (kind == QLatin1String("all")) {
        stops = {QColor(253, 230, 138), QColor(251, 191, 36), QColor(245, 158, 11), true};
    } else if (kind == QLatin1String("global")) {
        stops = {QColor(252, 211, 77), QColor(251, 191, 36), QColor(245, 158, 11), true};
    } else if (kind == QLatin1String("raid")) {
        stops = {QColor(254, 240, 138), QColor(250, 204, 21), QColor(239, 68, 68), true};
    } else if (kind == QLatin1String("emoji")) {
        stops = {QColor(125, 211, 252, 179), QColor(56, 189, 248, 153), QColor(59, 130, 246, 179), true};
    } else if (entry.icon.value(QStringLiteral("service")).toString() == QLatin1String("7tv")) {
        stops = {QColor(15, 28, 36), QColor(19, 48, 63), QColor(15, 28, 36), true};
    } else if (channelKind) {
        stops = {withAlpha(c, 77), withAlpha(c, 77), withAlpha(c, 77), true};
    }
    QLinearGradient gradient(inner.topLeft(), inner.bottomRight());
    gradient.setColorAt(0, stops.first);
    gradient.setColorAt(0.5, stops.middle);
    gradient.setColorAt(1, stops.last);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(inner);

    QPixmap picture;
    if (!url.isEmpty()) {
        picture = coverImagePixmap(core_, url, int(std::lround(28 * ratio)));
        requestEmoteImage(core_, url);
    }
    const QString service = entry.icon.value(QStringLiteral("service")).toString();
    if (!picture.isNull()) {
        QPainterPath disc;
        disc.addEllipse(inner);
        painter.save();
        painter.setClipPath(disc);
        const QSizeF shown = QSizeF(picture.size()) / ratio;
        painter.drawPixmap(QRectF(inner.center().x() - shown.width() / 2, inner.center().y() - shown.height() / 2,
                                  shown.width(), shown.height()),
                           picture, QRectF(picture.rect()));
        painter.restore();
    } else if (iconType == QLatin1String("initial") || (!url.isEmpty() && pictureFailed(url))) {
        // A picture that failed to load shows the section's first letter instead.
        QFont font = painter.font();
        font.setPixelSize(14);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(channelKind ? c : base);
        const QString letter = iconType == QLatin1String("initial")
                                   ? entry.icon.value(QStringLiteral("text")).toString()
                                   : entry.title.left(1).toUpper();
        painter.drawText(inner, Qt::AlignCenter, letter);
    } else if (kind == QLatin1String("all") || kind == QLatin1String("raid")) {
        const bool all = kind == QLatin1String("all");
        QFont font = painter.font();
        font.setPixelSize(9);
        font.setWeight(QFont::Black);
        font.setLetterSpacing(QFont::AbsoluteSpacing, all ? 0.9 : -0.2);
        painter.setFont(font);
        painter.setPen(all ? QColor(0, 0, 0, 204) : QColor(185, 28, 28));
        painter.drawText(all ? inner.translated(0.45, 0) : inner, Qt::AlignCenter,
                         all ? QStringLiteral("ALL") : QStringLiteral("RAID"));
    } else if (iconType == QLatin1String("service")) {
        const QPixmap logo = serviceLogoPixmap(service, int(std::lround(17 * ratio)),
                                               service == QLatin1String("7tv") ? QColor(41, 182, 246) : QColor());
        painter.drawPixmap(QRectF(inner.center().x() - 8.5, inner.center().y() - 8.5, 17, 17), logo,
                           QRectF(logo.rect()));
    } else if (iconType == QLatin1String("symbol")) {
        const QPixmap symbol = recolouredIconPixmap(entry.icon.value(QStringLiteral("name")).toString(), 14, ratio,
                                                    stops.light ? QColor(Qt::white) : base);
        painter.drawPixmap(QRectF(inner.center().x() - 7, inner.center().y() - 7, 14, 14), symbol,
                           QRectF(symbol.rect()));
    } else if (url.isEmpty()) {
        drawIconDescriptor(painter, core_, entry.icon, inner, 18, entry.accent.isValid() ? entry.accent : base, ratio,
                           0, true);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(base, 26), 1));
    painter.drawEllipse(inner.adjusted(0.5, 0.5, -0.5, -0.5));
    const double w = active ? 2.5 : 1.5;
    const int alpha = kind == QLatin1String("all") || kind == QLatin1String("raid") ? 230
                      : kind == QLatin1String("emoji")                            ? 179
                                                                                  : 204;
    painter.setPen(QPen(entry.accent.isValid() ? withAlpha(entry.accent, alpha) : withAlpha(base, 38), w,
                        Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    painter.drawEllipse(inner.adjusted(-w / 2, -w / 2, w / 2, w / 2));
    if (entry.accent.isValid() &&
        colour::contrastRatio(entry.accent, theme.color(QStringLiteral("color.surface.overlay"))) < 1.4) {
        painter.setPen(QPen(withAlpha(base, 64), 1));
        painter.drawEllipse(inner.adjusted(-w - 0.5, -w - 0.5, w + 0.5, w + 0.5));
    }
    if (entry.locked && channelKind) {
        drawLockBadge(painter, QRectF(r.right() - 13, r.bottom() - 13, 14, 14));
    }
    painter.restore();
}

bool SectionRail::pictureFailed(const QString& url) const {
    return core_.emoteImageFailed != nullptr && core_.emoteImageFailed(url.toUtf8().constData()) != 0;
}

bool SectionRail::iconsReady() const {
    if (isHidden()) {
        return true;
    }
    for (const RailEntry& entry : entries_) {
        if (entry.icon.value(QStringLiteral("t")).toString() != QLatin1String("image") ||
            core_.emoteImageInfo == nullptr) {
            continue;
        }
        const QByteArray url = entry.icon.value(QStringLiteral("url")).toString().toUtf8();
        if (core_.emoteImageInfo(url.constData(), 1, 0, nullptr, nullptr, nullptr, nullptr) == 0 &&
            !pictureFailed(QString::fromUtf8(url))) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra::chat
