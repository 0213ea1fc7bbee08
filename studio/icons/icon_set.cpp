#include "icons/icon_set.h"

#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include <utility>

// The resource is compiled into this library; a static library's resource is registered by hand.
static void registerIcons() {
    Q_INIT_RESOURCE(icons);
}

namespace tandra {
namespace {

// Draws the set's SVG with its "currentColor" strokes in the mode's colour.
class ColouredSvgEngine final : public QIconEngine {
  public:
    ColouredSvgEngine(QByteArray svg, IconColours colours)
        : svg_(std::move(svg)), colours_(std::move(colours)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QColor colour = colours_ ? colours_(mode) : QColor(Qt::black);
        QByteArray bytes = svg_;
        bytes.replace("currentColor", colour.name(QColor::HexRgb).toLatin1());
        QSvgRenderer renderer(bytes);
        painter->save();
        painter->setOpacity(painter->opacity() * colour.alphaF());
        renderer.render(painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!size.isEmpty()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        return QPixmap::fromImage(std::move(image));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new ColouredSvgEngine(svg_, colours_); }
    QString key() const override { return QStringLiteral("tandra-coloured-svg"); }
    bool isNull() override { return svg_.isEmpty(); }

  private:
    QByteArray svg_;
    IconColours colours_;
};

}  // namespace

QByteArray iconSvg(const QString& name) {
    static QMutex lock;
    static QHash<QString, QByteArray> kept;
    const QMutexLocker guard(&lock);
    const auto found = kept.constFind(name);
    if (found != kept.constEnd()) {
        return *found;
    }
    static const bool registered = (registerIcons(), true);
    (void)registered;
    QByteArray bytes;
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
    }
    kept.insert(name, bytes);
    return bytes;
}

QIcon colouredIcon(const QString& name, IconColours colours) {
    QByteArray svg = iconSvg(name);
    if (svg.isEmpty()) {
        return {};
    }
    return QIcon(new ColouredSvgEngine(std::move(svg), std::move(colours)));
}

}  // namespace tandra
