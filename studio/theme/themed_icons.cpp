// The manager's icons: the icon set's SVG pictures re-coloured and re-stroked from the theme in
// effect each time they are drawn, coloured dots, and labels that keep their picture in the
// theme's colours.

#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <QTransform>

#include <cmath>
#include <utility>

#include "icons/icon_set.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QString shortNumber(double value) {
    return QString::number(value, 'g', 6);
}

QString argbText(const QColor& colour) {
    return QStringLiteral("%1").arg(colour.rgba(), 8, 16, QLatin1Char('0'));
}

QSize devicePixels(const QSize& size, double scale) {
    return {static_cast<int>(std::lround(size.width() * scale)),
            static_cast<int>(std::lround(size.height() * scale))};
}

// The toolkit asks an engine for a scaled pixmap by its size in device pixels; the picture is
// drawn at the logical size that gives.
QSize logicalPixels(const QSize& device, double scale) {
    return {static_cast<int>(std::lround(device.width() / scale)),
            static_cast<int>(std::lround(device.height() / scale))};
}

// Paints a pixmap of the engine's at the painter's device pixel ratio.
template <typename Engine>
void paintScaled(Engine& engine, QPainter* painter, const QRect& rect, QIcon::Mode mode,
                 QIcon::State state) {
    const double ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap pixmap = engine.scaledPixmap(devicePixels(rect.size(), ratio), mode, state, ratio);
    if (!pixmap.isNull()) {
        painter->drawPixmap(rect, pixmap);
    }
}

class TintedSvgEngine final : public QIconEngine {
  public:
    TintedSvgEngine(QString name, QByteArray svg, QString normal, QString active, QString disabled,
                    QString on)
        : name_(std::move(name)),
          svg_(std::move(svg)),
          normalToken_(std::move(normal)),
          activeToken_(std::move(active)),
          disabledToken_(std::move(disabled)),
          onToken_(on.isEmpty() ? activeToken_ : std::move(on)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        paintScaled(*this, painter, rect, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QString key() const override { return QStringLiteral("tandra-tinted-svg"); }
    QIconEngine* clone() const override {
        return new TintedSvgEngine(name_, svg_, normalToken_, activeToken_, disabledToken_, onToken_);
    }
    bool isNull() override { return svg_.isEmpty(); }

    QPixmap scaledPixmap(const QSize& device, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (device.isEmpty() || scale <= 0) {
            return {};
        }
        const QSize size = logicalPixels(device, scale);
        const Theme& theme = ThemeManager::instance().current();
        const QColor colour = theme.color(tokenFor(mode, state));
        const double stroke = theme.numberF(QStringLiteral("icon.stroke"));
        const QString cacheKey = QStringLiteral("tandra-icon:%1:%2:%3:%4x%5@%6")
                                     .arg(name_, argbText(colour), shortNumber(stroke))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(shortNumber(scale));
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap)) {
            return pixmap;
        }
        QByteArray svg = svg_;
        svg.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        svg.replace("stroke-width=\"2\"", QStringLiteral("stroke-width=\"%1\"").arg(shortNumber(stroke)).toLatin1());
        pixmap = QPixmap(device);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(colour.alphaF());
            QSvgRenderer renderer(svg);
            renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

  private:
    const QString& tokenFor(QIcon::Mode mode, QIcon::State state) const {
        if (mode == QIcon::Disabled) {
            return disabledToken_;
        }
        if (state == QIcon::On) {
            return onToken_;
        }
        if (mode == QIcon::Active || mode == QIcon::Selected) {
            return activeToken_;
        }
        return normalToken_;
    }

    QString name_;
    QByteArray svg_;
    QString normalToken_;
    QString activeToken_;
    QString disabledToken_;
    QString onToken_;
};

class DotEngine final : public QIconEngine {
  public:
    explicit DotEngine(QString token) : token_(std::move(token)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        paintScaled(*this, painter, rect, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QString key() const override { return QStringLiteral("tandra-dot"); }
    QIconEngine* clone() const override { return new DotEngine(token_); }

    QPixmap scaledPixmap(const QSize& device, QIcon::Mode, QIcon::State, qreal scale) override {
        if (device.isEmpty() || scale <= 0) {
            return {};
        }
        const QSize size = logicalPixels(device, scale);
        const QColor colour = ThemeManager::instance().color(token_);
        const QString cacheKey = QStringLiteral("tandra-dot:%1:%2x%3@%4")
                                     .arg(argbText(colour))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(shortNumber(scale));
        QPixmap pixmap;
        if (QPixmapCache::find(cacheKey, &pixmap)) {
            return pixmap;
        }
        pixmap = QPixmap(device);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            const double u = std::min(size.width(), size.height()) * 0.0625;
            painter.drawEllipse(QRectF(size.width() * 0.5 - 4 * u, size.height() * 0.5 - 4 * u, 8 * u, 8 * u));
        }
        QPixmapCache::insert(cacheKey, pixmap);
        return pixmap;
    }

  private:
    QString token_;
};

QIcon tinted(const QString& name, QString normal, QString active, QString on) {
    QByteArray svg = iconSvg(name);
    if (svg.isEmpty()) {
        return {};
    }
    return QIcon(new TintedSvgEngine(name, std::move(svg), std::move(normal), std::move(active),
                                     QStringLiteral("color.text.disabled"), std::move(on)));
}

void repaintLabel(QLabel* label) {
    const QIcon icon = label->property("tandraIcon").value<QIcon>();
    const QSize size = label->property("tandraIconSize").toSize();
    const auto mode = static_cast<QIcon::Mode>(label->property("tandraIconMode").toInt());
    const auto state = static_cast<QIcon::State>(label->property("tandraIconState").toInt());
    QPixmap pixmap = icon.pixmap(size, label->devicePixelRatioF(), mode, state);
    if (const int turn = label->property("tandraIconTurn").toInt(); turn != 0 && !pixmap.isNull()) {
        const double ratio = pixmap.devicePixelRatio();
        pixmap = pixmap.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
        pixmap.setDevicePixelRatio(ratio);
    }
    label->setPixmap(pixmap);
}

}  // namespace

QIcon ThemeManager::icon(const QString& name, bool accent) const {
    if (accent) {
        const QString strong = QStringLiteral("color.accent.strong");
        return tinted(name, strong, strong, strong);
    }
    return tinted(name, QStringLiteral("color.text.secondary"), QStringLiteral("color.text"), {});
}

QIcon ThemeManager::tintedIcon(const QString& name, const QString& token) const {
    // At rest the icon reads as any other; the token is for the state On (a checked button).
    return tinted(name, QStringLiteral("color.text.secondary"), QStringLiteral("color.text"), token);
}

QIcon ThemeManager::dotIcon(const QString& token) const {
    return QIcon(new DotEngine(token));
}

void ThemeManager::showIcon(QLabel* label, const QIcon& icon, const QSize& size, QIcon::Mode mode,
                            QIcon::State state, int turn) {
    if (label == nullptr) {
        return;
    }
    label->setProperty("tandraIcon", icon);
    label->setProperty("tandraIconSize", size);
    label->setProperty("tandraIconMode", static_cast<int>(mode));
    label->setProperty("tandraIconState", static_cast<int>(state));
    label->setProperty("tandraIconTurn", turn);
    repaintLabel(label);
    if (label->property("tandraIconFollows").toBool()) {
        return;
    }
    label->setProperty("tandraIconFollows", true);
    const auto repaint = [label] { repaintLabel(label); };
    onRestyle(label, repaint, repaint);
}

}  // namespace tandra
