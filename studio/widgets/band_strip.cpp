#include "widgets/band_strip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

#include "theme/theme_manager.h"

namespace tandra {

BandStrip::BandStrip(QWidget* parent) : QWidget(parent) {
    setMinimumHeight(16);
    setMaximumHeight(16);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

BandStrip::~BandStrip() = default;

void BandStrip::setBands(const QList<Band>& bands) {
    // A weight that is not a number never equals itself, so such bands always repaint.
    if (bands.size() == bands_.size() &&
        std::ranges::equal(bands, bands_, [](const Band& a, const Band& b) {
            return a.first == b.first && a.second == b.second;
        })) {
        return;
    }
    bands_ = bands;
    update();
}

void BandStrip::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 4, 4);
    painter.setClipPath(path);
    painter.fillRect(r, ThemeManager::instance().color(QStringLiteral("color.surface.sunken")));
    if (!bands_.isEmpty()) {
        QLinearGradient gradient(r.topLeft(), r.topRight());
        const auto n = static_cast<double>(bands_.size());
        for (qsizetype i = 0; i < bands_.size(); ++i) {
            QColor color = bands_.at(i).first;
            color.setAlphaF(static_cast<float>(std::clamp(bands_.at(i).second, 0.0, 1.0)));
            gradient.setColorAt(bands_.size() == 1 ? 0.5 : (static_cast<double>(i) + 0.5) / n,
                                color);
        }
        painter.fillRect(r, gradient);
    }
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    painter.drawPath(path);
}

}  // namespace tandra
