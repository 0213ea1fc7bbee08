// The emote grid's paint pass: section headers in the look of their tab, the cells (pictures,
// glyphs, placeholders while pictures load, tiles, hover and focus marks, locked emotes), the
// bubble over the hovered cell and the empty state. Pictures come from the artwork cache.

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

#include "chat/picker/artwork_cache.h"
#include "chat/picker/emote_grid.h"
#include "chat/picker/platform_tabs_bar.h"
#include "theme/theme_manager.h"

namespace tandra::chat {
namespace {

QColor gridAlpha(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

QFont gridFont(const QFont& base, int pixels, QFont::Weight weight) {
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void drawRoundOrRect(QPainter& painter, const QRectF& r, int radius, int cell) {
    if (2 * radius < cell) {
        painter.drawRoundedRect(r, radius, radius);
    } else {
        painter.drawEllipse(r);
    }
}

}  // namespace

void drawLockBadge(QPainter& painter, const QRectF& box) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 205));
    painter.drawEllipse(box);
    // The icon set's resource is registered by the first icon asked for.
    ThemeManager::instance().icon(QStringLiteral("lock"));
    QFile file(QStringLiteral(":/icons/lock.svg"));
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray svg = file.readAll();
        svg.replace("currentColor", "#FFFFFF");
        svg.replace("stroke-width=\"2\"", "stroke-width=\"2.6\"");
        QSvgRenderer renderer(svg);
        const double side = 0.62 * box.width();
        renderer.render(&painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    }
    painter.restore();
}

QPixmap EmoteGrid::picture(const PickerEmote& emote, int side, int cell, qint64 timeMs, bool* animated) {
    const double ratio = viewport()->devicePixelRatioF();
    // Only looked up: the prefetch asks for what is missing.
    const QString url = emoteVariantUrl(emote.urls, side * ratio);
    bool moving = false;
    const QPixmap pixmap =
        emoteImagePixmap(core_, url, static_cast<int>(std::lround(side * ratio)),
                         std::max(1, static_cast<int>(std::lround((cell - 2) * ratio))), timeMs, &moving);
    *animated = *animated || moving;
    return pixmap;
}

void EmoteGrid::drawSectionHeader(QPainter& painter, const GridSection& section, const QRect& rect, double ratio,
                                  qint64 timeMs) const {
    const ThemeManager& theme = ThemeManager::instance();
    const PickerStyle fallback;
    const PickerStyle& style = section.style != nullptr ? *section.style : fallback;
    const int x = rect.x();
    const int y = rect.y();
    const int w = rect.width();
    const int h = rect.height();
    QString note = section.note;
    painter.save();
    if (section.crossPlatform) {
        drawIconDescriptor(painter, core_, section.icon, QRectF(x, y + 6, 22, 22), 20, style.accent, ratio, timeMs, true);
        const QFont titleFont = gridFont(font(), 14, QFont::Bold);
        painter.setFont(titleFont);
        painter.setPen(theme.color(QStringLiteral("color.text")));
        painter.drawText(QRect(x + 28, y + 6, w - 28, 22), Qt::AlignLeft | Qt::AlignVCenter, section.title);
        if (!note.isEmpty()) {
            const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(section.title);
            painter.setFont(gridFont(font(), 12, QFont::Normal));
            painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
            painter.drawText(QRect(x + 36 + titleWidth, y + 6, w, 22), Qt::AlignLeft | Qt::AlignVCenter, note);
        }
        const int bottom = y + h - 1;
        QLinearGradient underline(x, 0, x + w - 1, 0);
        underline.setColorAt(0, gridAlpha(style.accent, 170));
        underline.setColorAt(1, gridAlpha(style.accent, 0));
        painter.fillRect(QRect(x, bottom - 2, w, 2), underline);
        painter.restore();
        return;
    }
    const bool caps = style.header == QLatin1String("caps");
    if (caps) {
        QFont titleFont = gridFont(font(), 10, QFont::DemiBold);
        titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 2.4);
        painter.setFont(titleFont);
        painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
        const QString title = section.title.toUpper();
        painter.drawText(QRect(x + 2, y + 10, w, h - 12), Qt::AlignLeft | Qt::AlignVCenter, title);
        if (section.locked) {
            drawLockBadge(painter, QRectF(x + QFontMetrics(titleFont).horizontalAdvance(title) + 10, y + 13, 13, 13));
        }
    } else if (style.header == QLatin1String("plain")) {
        painter.setFont(gridFont(font(), 12, QFont::Medium));
        painter.setPen(theme.color(QStringLiteral("color.text.secondary")));
        painter.drawText(QRect(x + 2, y + 6, w, h - 6), Qt::AlignLeft | Qt::AlignVCenter, section.title);
    } else {
        drawIconDescriptor(painter, core_, section.icon, QRectF(x, y + 7, 22, 22), 20, style.accent, ratio, timeMs,
                           section.kind != QLatin1String("emoji"));
        painter.setFont(gridFont(font(), 13, style.look == QLatin1String("kick") ? QFont::Bold : QFont::DemiBold));
        painter.setPen(theme.color(QStringLiteral("color.text")));
        painter.drawText(QRect(x + 28, y + 7, w - 28, 22), Qt::AlignLeft | Qt::AlignVCenter, section.title);
        if (note.isEmpty() && section.locked) {
            for (const PickerEmote* emote : section.emotes) {
                if (!emote->locked.isEmpty()) {
                    note = emote->locked;
                    break;
                }
            }
        }
    }
    if (!note.isEmpty()) {
        painter.setFont(gridFont(font(), caps ? 10 : 11, QFont::Normal));
        painter.setPen(theme.color(QStringLiteral("color.text.tertiary")));
        painter.drawText(caps ? QRect(x, y + 10, w, h - 12) : QRect(x, y + 7, w, 22), Qt::AlignRight | Qt::AlignVCenter,
                         note);
    }
    painter.restore();
}

void EmoteGrid::drawEmoteTip(QPainter& painter, int index, int scroll) const {
    const ThemeManager& theme = ThemeManager::instance();
    const GridCell& cell = cells_.at(index);
    const QRect r = cellRect(index).translated(0, -scroll);
    const bool glyph = !cell.emote->glyph.isEmpty();
    const QString title = glyph ? cell.emote->detail : cell.emote->code;
    const QString second = cell.emote->locked;
    const QFont titleFont = gridFont(font(), 12, QFont::DemiBold);
    QFont secondFont = font();
    secondFont.setPixelSize(11);
    const int widest = std::max(QFontMetrics(titleFont).horizontalAdvance(title),
                                second.isEmpty() ? 0 : QFontMetrics(secondFont).horizontalAdvance(second));
    const int viewWidth = viewport()->width();
    const int w = std::min(viewWidth - 8, widest + 22);
    const int h = second.isEmpty() ? 24 : 40;
    const QPoint c = r.center();
    const int left = std::max(4, std::min(viewWidth - 4 - w, c.x() - w / 2));
    int top = r.top() - 6 - h;
    const bool below = top < 2;
    if (below) {
        top = r.bottom() + 6;
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 60));
    painter.drawRoundedRect(QRect(left, top + 2, w, h), 6, 6);
    const QColor bubble = theme.color(QStringLiteral("color.tooltip"));
    painter.setBrush(bubble);
    painter.drawRoundedRect(QRect(left, top, w, h), 6, 6);
    const int u = std::max(std::min(left + w - 8, c.x()), left + 8);
    const QPolygonF pointer = below ? QPolygonF({QPointF(u - 5, top), QPointF(u + 5, top), QPointF(u, top - 5)})
                                    : QPolygonF({QPointF(u - 5, top + h), QPointF(u + 5, top + h), QPointF(u, top + h + 5)});
    painter.drawPolygon(pointer);
    QColor text = theme.color(QStringLiteral("color.tooltip.text"));
    painter.setFont(titleFont);
    painter.setPen(text);
    painter.drawText(QRect(left + 6, top + 4, w - 12, 16), Qt::AlignCenter,
                     QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, w - 12));
    if (!second.isEmpty()) {
        text.setAlphaF(0.75);
        painter.setFont(secondFont);
        painter.setPen(text);
        painter.drawText(QRect(left + 6, top + 20, w - 12, 16), Qt::AlignCenter,
                         QFontMetrics(secondFont).elidedText(second, Qt::ElideRight, w - 12));
    }
    painter.restore();
}

void EmoteGrid::drawEmptyState(QPainter& painter) const {
    const ThemeManager& theme = ThemeManager::instance();
    const QRect r = viewport()->rect();
    const QPoint c = r.center();
    if (!emptyIcon.isEmpty()) {
        drawIconDescriptor(painter, core_, emptyIcon, QRectF(c.x() - 18, c.y() - 46, 36, 36), 30,
                           theme.color(QStringLiteral("color.accent.strong")), viewport()->devicePixelRatioF(), 0, true);
    }
    painter.setFont(gridFont(font(), 13, QFont::Normal));
    painter.setPen(theme.color(QStringLiteral("color.text.secondary")));
    painter.drawText(r.adjusted(24, 0, -24, 0), Qt::AlignCenter | Qt::TextWordWrap, emptyText);
}

void EmoteGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const ThemeManager& theme = ThemeManager::instance();
    const double ratio = viewport()->devicePixelRatioF();
    const int v = verticalScrollBar()->value();
    const qint64 t = motion_ ? clock_.elapsed() : 0;
    if (sections_.isEmpty() || cells_.isEmpty()) {
        drawEmptyState(painter);
        frameTimer_.stop();
        return;
    }
    bool sawAnimated = false;
    bool sawMissing = false;
    const auto first = std::partition_point(rows_.begin(), rows_.end(),
                                            [v](const GridRow& row) { return row.y + row.height <= v; });
    const qsizetype start = std::max<qsizetype>(0, (first - rows_.begin()) - 1);
    const bool dark = isDarkTheme();
    for (qsizetype i = start; i < rows_.size(); ++i) {
        const GridRow& row = rows_.at(i);
        const int top = row.y - v;
        if (top > viewport()->height()) {
            break;
        }
        if (row.header) {
            drawSectionHeader(painter, sections_.at(row.section), QRect(10, top, viewport()->width() - 20, row.height),
                              ratio, t);
            continue;
        }
        for (int c = row.firstCell; c < row.firstCell + row.count; ++c) {
            const GridCell& cell = cells_.at(c);
            const PickerStyle& style = *cell.style;
            const PickerEmote& emote = *cell.emote;
            const QRect rect = cellRect(c).translated(0, -v);
            const QRectF inset = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
            const QPoint centre = rect.center();
            const bool locked = !emote.locked.isEmpty();
            const bool focused = c == currentIndex_ && hasFocus() && keyboardFocus_;
            const bool highlighted = c == hoverIndex_ || focused;
            if (style.tiles) {
                if (highlighted) {
                    painter.setPen(QPen(gridAlpha(style.accent, 45), 4));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRoundedRect(inset.adjusted(-1, -1, 1, 1), style.radius + 1, style.radius + 1);
                }
                painter.setPen(QPen(highlighted ? gridAlpha(style.accent, 140) : theme.color(QStringLiteral("color.border")), 1));
                painter.setBrush(gridAlpha(theme.color(QStringLiteral("color.text")), highlighted ? 22 : 7));
                painter.drawRoundedRect(inset, style.radius, style.radius);
            } else if (highlighted) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(gridAlpha(theme.color(QStringLiteral("color.text")), dark ? 28 : 20));
                drawRoundOrRect(painter, inset, style.radius, style.cell);
            }
            if (focused) {
                painter.setPen(QPen(style.accent, 2));
                painter.setBrush(Qt::NoBrush);
                drawRoundOrRect(painter, inset.adjusted(1, 1, -1, -1), style.radius, style.cell);
            }
            const bool veil = style.lock == QLatin1String("veil");
            painter.setOpacity(locked ? (veil ? 0.32 : 0.42) : 1.0);
            const int s = style.emote;
            if (emote.glyph.isEmpty()) {
                const QPixmap image = picture(emote, s, style.cell, t, &sawAnimated);
                if (image.isNull()) {
                    sawMissing = true;
                    const double side = s * 0.72;
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(gridAlpha(theme.color(QStringLiteral("color.text")), 14));
                    painter.drawRoundedRect(QRectF(centre.x() - side / 2 + 0.5, centre.y() - side / 2 + 0.5, side, side), 5,
                                            5);
                } else {
                    const QSizeF shown = QSizeF(image.size()) / ratio;
                    painter.drawPixmap(QRectF(rect.x() + (rect.width() - shown.width()) / 2,
                                              rect.y() + (rect.height() - shown.height()) / 2, shown.width(),
                                              shown.height()),
                                       image, QRectF(image.rect()));
                }
            } else {
                const QPixmap glyph = glyphPixmap(emote.glyph, static_cast<int>(std::lround(s * ratio)));
                painter.drawPixmap(QRectF(centre.x() - s / 2.0 + 0.5, centre.y() - s / 2.0 + 0.5, s, s), glyph,
                                   QRectF(glyph.rect()));
            }
            painter.setOpacity(1.0);
            if (locked) {
                if (veil) {
                    const double side = std::min(18.0, style.cell / 2.0);
                    drawLockBadge(painter, QRectF(centre.x() - side / 2 + 0.5, centre.y() - side / 2 + 0.5, side, side));
                } else {
                    drawLockBadge(painter, QRectF(rect.x() + rect.width() - 15, rect.y() + rect.height() - 15, 15, 15));
                }
            }
        }
    }
    if (hoverIndex_ >= 0 && hoverIndex_ < cells_.size()) {
        drawEmoteTip(painter, hoverIndex_, v);
    }
    waitingForImages_ = sawMissing;
    if (sawMissing && !revisionTimer_.isActive()) {
        revisionTimer_.start();
    }
    if (!sawAnimated || !motion_) {
        frameTimer_.stop();
    } else if (!frameTimer_.isActive()) {
        frameTimer_.start();
    }
}

}  // namespace tandra::chat
