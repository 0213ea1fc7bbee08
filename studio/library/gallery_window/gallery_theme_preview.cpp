#include "library/gallery_window/gallery_theme_preview.h"

#include <QPainter>

#include <algorithm>

#include "theme/engine/theme.h"

namespace tandra {
namespace {

// Text stands in as rounded bars, so the picture needs no fonts and reads at card size.
void textBar(QPainter& painter, const QRectF& rect, const QColor& colour) {
    painter.setBrush(colour);
    painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
}

}  // namespace

QImage paintThemePreview(const Theme& theme, QSize size) {
    if (size.isEmpty()) {
        return {};
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(theme.color(QStringLiteral("color.window")));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Everything is laid out in 1/64ths of the width so any size gives the same picture.
    const double unit = size.width() / 64.0;
    const double height = size.height();
    const double radius = unit * 0.5;
    const QColor surface = theme.color(QStringLiteral("color.surface"));
    const QColor raised = theme.color(QStringLiteral("color.surface.raised"));
    const QColor text = theme.color(QStringLiteral("color.text"));
    const QColor secondary = theme.color(QStringLiteral("color.text.secondary"));
    const QColor accent = theme.color(QStringLiteral("color.accent"));
    const QColor border = theme.color(QStringLiteral("color.border"));

    // Header bar with the accent's "Go live" button and the live mark.
    painter.setBrush(surface);
    painter.drawRect(QRectF(0, 0, size.width(), unit * 3));
    textBar(painter, QRectF(unit, unit * 1.1, unit * 6, unit * 0.8), text);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(size.width() - unit * 9, unit * 0.6, unit * 8, unit * 1.8), radius, radius);
    textBar(painter, QRectF(size.width() - unit * 7.5, unit * 1.2, unit * 5, unit * 0.6),
            theme.color(QStringLiteral("color.accent.text")));
    painter.setBrush(theme.color(QStringLiteral("color.live")));
    painter.drawEllipse(QRectF(size.width() - unit * 11, unit * 1.1, unit * 0.8, unit * 0.8));

    // Scenes and sources down the left, one row chosen.
    const QRectF side(unit, unit * 4, unit * 14, height - unit * 5);
    painter.setBrush(surface);
    painter.drawRoundedRect(side, radius, radius);
    for (int row = 0; row < 8; ++row) {
        const QRectF line(side.left() + unit, side.top() + unit * (1 + row * 2.2), side.width() - unit * 2, unit * 1.6);
        if (row == 1) {
            painter.setBrush(theme.color(QStringLiteral("color.selection")));
            painter.drawRoundedRect(line, radius, radius);
        }
        textBar(painter, QRectF(line.left() + unit * 0.6, line.center().y() - unit * 0.3, line.width() * 0.6, unit * 0.6),
                row == 1 ? text : secondary);
    }

    // The preview: backdrop, canvas with its edge, and a selected layer's handles.
    const QRectF stage(unit * 16, unit * 4, unit * 47, height * 0.62);
    painter.setBrush(theme.color(QStringLiteral("color.preview.backdrop")));
    painter.drawRoundedRect(stage, radius, radius);
    const double canvasWidth = stage.width() - unit * 4;
    const double canvasHeight = std::min(stage.height() - unit * 2, canvasWidth * 9 / 16);
    const QRectF canvas(stage.center().x() - canvasWidth / 2, stage.center().y() - canvasHeight / 2, canvasWidth,
                        canvasHeight);
    painter.setBrush(raised);
    painter.drawRect(canvas);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(theme.color(QStringLiteral("color.preview.selection")), unit * 0.15));
    const QRectF layer(canvas.left() + canvas.width() * 0.55, canvas.top() + canvas.height() * 0.5,
                       canvas.width() * 0.35, canvas.height() * 0.38);
    painter.drawRect(layer);
    painter.setPen(Qt::NoPen);

    // The mixer under the preview: one meter per track in the accent.
    const QRectF mixer(stage.left(), stage.bottom() + unit, stage.width(), height - stage.bottom() - unit * 2);
    painter.setBrush(surface);
    painter.drawRoundedRect(mixer, radius, radius);
    painter.setBrush(border);
    painter.drawRect(QRectF(mixer.left(), mixer.top() + unit * 2.4, mixer.width(), std::max(1.0, unit * 0.06)));
    for (int track = 0; track < 3; ++track) {
        const double top = mixer.top() + unit * (3.4 + track * 2.2);
        if (top + unit > mixer.bottom()) {
            break;
        }
        textBar(painter, QRectF(mixer.left() + unit, top, unit * 6, unit * 0.6), secondary);
        painter.setBrush(theme.color(QStringLiteral("color.surface.sunken")));
        painter.drawRoundedRect(QRectF(mixer.left() + unit * 8, top, mixer.width() - unit * 10, unit * 0.6), radius,
                                radius);
        painter.setBrush(accent);
        painter.drawRoundedRect(QRectF(mixer.left() + unit * 8, top, (mixer.width() - unit * 10) * (0.7 - track * 0.2),
                                       unit * 0.6),
                                radius, radius);
    }
    textBar(painter, QRectF(mixer.left() + unit, mixer.top() + unit * 0.9, unit * 5, unit * 0.7), text);
    return picture;
}

}  // namespace tandra
