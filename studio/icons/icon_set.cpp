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
        // A button draws its icon on each paint: the picture of a size and colour is drawn once.
        const QColor colour = colours_ ? colours_(mode) : QColor(Qt::black);
        const Drawn key{size, colour.rgba(), mode, state};
        if (const auto found = drawn_.constFind(key); found != drawn_.constEnd()) {
            return *found;
        }
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        if (!size.isEmpty()) {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        QPixmap picture = QPixmap::fromImage(std::move(image));
        if (drawn_.size() >= kDrawnKept) {
            drawn_.clear();
        }
        drawn_.insert(key, picture);
        return picture;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new ColouredSvgEngine(svg_, colours_); }
    QString key() const override { return QStringLiteral("tandra-coloured-svg"); }
    bool isNull() override { return svg_.isEmpty(); }

  private:
    // One picture drawn: its size, colour, mode and state.
    struct Drawn {
        QSize size;
        QRgb colour = 0;
        QIcon::Mode mode = QIcon::Normal;
        QIcon::State state = QIcon::Off;
        bool operator==(const Drawn&) const = default;
    };
    friend size_t qHash(const Drawn& drawn, size_t seed) {
        return qHashMulti(seed, drawn.size.width(), drawn.size.height(), drawn.colour,
                          int(drawn.mode), int(drawn.state));
    }
    // Sizes for a few screens and modes; beyond that the pictures are drawn again.
    static constexpr qsizetype kDrawnKept = 16;

    QByteArray svg_;
    IconColours colours_;
    QHash<Drawn, QPixmap> drawn_;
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
