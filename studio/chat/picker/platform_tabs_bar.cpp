#include "chat/picker/platform_tabs_bar.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "chat/picker/artwork_cache.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

QFont tabLabelFont(const QFont& base, bool selected) {
    QFont font = base;
    font.setPixelSize(13);
    font.setWeight(selected ? QFont::Bold : QFont::DemiBold);
    return font;
}

QFont tabCountFont(const QFont& base, bool painted) {
    QFont font = base;
    font.setPixelSize(11);
    if (painted) {
        font.setWeight(QFont::Medium);
    }
    return font;
}

}  // namespace

QString platformLabel(const QString& key) {
    static const QHash<QString, QString> labels{{"orbisk", "Orbisk"},
                                                {"twitch", "Twitch"},
                                                {"kick", "Kick"},
                                                {"youtube", "YouTube"},
                                                {"owncast", "Owncast"}};
    return labels.value(key, key);
}

bool isDarkTheme() {
    return ThemeManager::instance().color(QStringLiteral("color.window")).lightnessF() < 0.5;
}

PlatformTabsBar::PlatformTabsBar(const QStringList& platforms, QWidget* parent)
    : QWidget(parent), platforms_(platforms) {
    setFixedHeight(48);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::NoFocus);
}

void PlatformTabsBar::setCurrent(const QString& platform) {
    current_ = platform;
    update();
}

void PlatformTabsBar::setAccent(const QString& platform, const QColor& accent) {
    accents_.insert(platform, accent);
    update();
}

void PlatformTabsBar::setCount(const QString& platform, int count) {
    counts_.insert(platform, count);
    update();
}

QColor PlatformTabsBar::accentFor(const QString& platform) const {
    const auto found = accents_.constFind(platform);
    return found != accents_.constEnd() ? *found : ThemeManager::instance().color(QStringLiteral("color.accent"));
}

double PlatformTabsBar::tabWidth(const QString& platform, bool selected) const {
    double width = QFontMetricsF(tabLabelFont(font(), selected)).horizontalAdvance(platformLabel(platform)) + 53;
    const int count = counts_.value(platform, 0);
    if (selected && count > 0) {
        width += QFontMetricsF(tabCountFont(font(), false)).horizontalAdvance(QLocale().toString(count)) + 6;
    }
    return width;
}

void PlatformTabsBar::layoutTabs() {
    tabRects_.clear();
    double total = 0;
    for (const QString& platform : platforms_) {
        total += tabWidth(platform, platform == current_) + 4;
    }
    compact_ = total > width() - 16;
    double x = 10;
    for (const QString& platform : platforms_) {
        const bool selected = platform == current_;
        const double w = compact_ && !selected ? 40 : tabWidth(platform, selected);
        tabRects_.append(QRectF(x, (height() - 34) / 2.0, w, 34));
        x += w + 4;
    }
}

void PlatformTabsBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    layoutTabs();
    const ThemeManager& theme = ThemeManager::instance();
    const bool dark = isDarkTheme();
    const int markSide = int(std::lround(20 * devicePixelRatioF()));
    for (int i = 0; i < platforms_.size(); ++i) {
        const QString& platform = platforms_.at(i);
        const bool selected = platform == current_;
        const bool hovered = i == hoverIndex_;
        const QRectF r = tabRects_.at(i);
        if (selected) {
            QColor line = accentFor(platform);
            QColor fill = line;
            line.setAlpha(dark ? 120 : 150);
            fill.setAlpha(dark ? 40 : 30);
            painter.setPen(QPen(line, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
            painter.setBrush(fill);
            const QRectF pill = r.adjusted(0.5, 0.5, -0.5, -0.5);
            painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        } else if (hovered) {
            QColor wash = theme.color(QStringLiteral("color.text"));
            wash.setAlpha(18);
            painter.setPen(Qt::NoPen);
            painter.setBrush(wash);
            painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        const bool iconOnly = compact_ && !selected;
        const double x = iconOnly ? r.center().x() - 10 : r.left() + 12;
        painter.setOpacity(selected || hovered ? 1.0 : 0.72);
        const QPixmap mark = platformMarkPixmap(platform, markSide);
        if (!mark.isNull()) {
            painter.drawPixmap(QRectF(x, r.center().y() - 10, 20, 20), mark, QRectF(mark.rect()));
        }
        painter.setOpacity(1.0);
        if (iconOnly) {
            continue;
        }
        const QFont labelFont = tabLabelFont(font(), selected);
        painter.setFont(labelFont);
        painter.setPen(theme.color(selected ? QStringLiteral("color.text") : QStringLiteral("color.text.secondary")));
        const double textX = x + 20 + 7;
        const QString label = platformLabel(platform);
        painter.drawText(QRectF(textX, r.top(), r.right() - textX, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         label);
        const int count = counts_.value(platform, 0);
        if (selected && count > 0) {
            painter.setFont(tabCountFont(font(), true));
            painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
            painter.drawText(QRectF(textX + QFontMetricsF(labelFont).horizontalAdvance(label) + 6, r.top(), 60,
                                    r.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, QLocale().toString(count));
        }
    }
}

void PlatformTabsBar::mouseMoveEvent(QMouseEvent* event) {
    int index = -1;
    for (int i = 0; i < tabRects_.size(); ++i) {
        if (tabRects_.at(i).contains(event->position())) {
            index = i;
        }
    }
    if (index == hoverIndex_) {
        return;
    }
    hoverIndex_ = index;
    setToolTip(index >= 0 ? platformLabel(platforms_.at(index)) : QString());
    setCursor(index >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PlatformTabsBar::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i < tabRects_.size(); ++i) {
        if (tabRects_.at(i).contains(event->position()) && onTabClicked) {
            onTabClicked(platforms_.at(i));
        }
    }
}

void PlatformTabsBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hoverIndex_ = -1;
    update();
}

}  // namespace tandra::chat
