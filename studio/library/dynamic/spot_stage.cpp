#include "library/dynamic/spot_stage.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "library/dynamic/item_painting.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/picture_thumb.h"
#include "theme/theme_manager.h"

namespace tandra::dynlib {

SpotStage::SpotStage(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(230);
}

SpotStage::~SpotStage() = default;

void SpotStage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF stage = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath stagePath;
    stagePath.addRoundedRect(stage, 10, 10);
    QRadialGradient backdrop(QPointF(0.7 * stage.width(), 0.3 * stage.height()),
                             0.7 * stage.width());
    backdrop.setColorAt(0, themeColor("color.surface.raised"));
    backdrop.setColorAt(1, themeColor("color.preview.backdrop"));
    p.fillPath(stagePath, backdrop);
    p.setPen(themeColor("color.border"));
    p.drawPath(stagePath);
    const QFont font = scaledFont(this->font(), 0.86);
    p.setFont(font);
    const QImage& picture = pictureThumb(file).picture;
    QSizeF shape = spotSize;
    if (shape.isEmpty()) {
        shape = picture.isNull() ? QSizeF(16, 9) : QSizeF(picture.size());
    }
    const QRectF area = stage.adjusted(40, 46, -40, -40);
    QRectF spot(QPointF(), shape.scaled(area.size(), Qt::KeepAspectRatio));
    spot.moveCenter(area.center());
    const bool video = isVideoFile(file);
    if (video) {
        const QRect icon(int(spot.center().x() - 16), int(spot.center().y() - 16), 32, 32);
        ThemeManager::instance().icon(QStringLiteral("film")).paint(&p, icon, Qt::AlignCenter);
        p.setPen(themeColor("color.text.secondary"));
        p.drawText(QRectF(spot.left(), spot.center().y() + 20, spot.width(), 20),
                   Qt::AlignHCenter | Qt::AlignTop, QFileInfo(file).fileName());
    } else if (!picture.isNull()) {
        QSizeF drawn = spot.size();
        if (fit == QLatin1String("fill")) {
            drawn = QSizeF(picture.size()).scaled(spot.size(), Qt::KeepAspectRatioByExpanding);
        } else if (fit != QLatin1String("stretch")) {
            drawn = QSizeF(picture.size()).scaled(spot.size(), Qt::KeepAspectRatio);
        }
        const double factor = align == QLatin1String("left")    ? 0
                              : align == QLatin1String("right") ? 1
                                                                : 0.5;
        const QRectF box(spot.left() + (spot.width() - drawn.width()) * factor,
                         spot.top() + (spot.height() - drawn.height()) * 0.5, drawn.width(),
                         drawn.height());
        p.save();
        p.setClipRect(spot);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(box, picture);
        p.restore();
    }
    p.setPen(QPen(themeColor("color.text.secondary"), 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(spot, 4, 4);
    p.setPen(themeColor("color.text.secondary"));
    p.drawText(QRectF(spot.left(), spot.top() - 22, stage.width() - spot.left() - 16, 18),
               Qt::AlignLeft | Qt::AlignVCenter,
               sceneName.isEmpty() ? tr("The spot (not in a scene yet)")
                                   : tr("The spot in \u201c%1\u201d").arg(sceneName));
    const QString badge = fit == QLatin1String("fill") ? tr("Fills the spot \u00b7 cut to it")
                          : fit == QLatin1String("stretch")
                              ? tr("Stretched to the spot's shape")
                              : tr("Fits inside the spot \u00b7 never "
                                   "cropped or stretched");
    const double w = QFontMetricsF(font).horizontalAdvance(badge);
    const QRectF box(stage.right() - w - 28, stage.bottom() - 30, w + 16, 22);
    QPainterPath badgePath;
    badgePath.addRoundedRect(box, 5, 5);
    p.save();
    p.setOpacity(0.85);
    p.fillPath(badgePath, themeColor("color.surface.overlay"));
    p.restore();
    p.drawText(box, Qt::AlignCenter, badge);
}

}  // namespace tandra::dynlib
