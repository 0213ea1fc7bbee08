#include "inspector/sections/effect_previews.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <cmath>

#include "inspector/sections/effect_catalogue.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

std::atomic<bool> stopped{false};
std::atomic<bool> held{false};
std::atomic<qint64> lastRelease{0};
std::atomic<bool> jobRunning{false};
std::atomic<int> drawn{0};
std::atomic<int> drawnHeld{0};
std::atomic<qint64> renderMicros{0};

int roundHalfAway(double x) {
    return static_cast<int>(x >= 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5));
}

void setPointerHeld(bool now) {
    if (held.exchange(now) && !now) {
        lastRelease.store(QDateTime::currentMSecsSinceEpoch());
    }
}

class DragWatch : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                setPointerHeld(static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton);
                break;
            case QEvent::ApplicationDeactivate:
                if (held.exchange(false)) {
                    lastRelease.store(QDateTime::currentMSecsSinceEpoch());
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QList<PreviewRequest> previewRequests(const QJsonObject& effectFilter,
                                      const QList<bool>& tileVisible) {
    QList<PreviewRequest> list;
    const QStringList& keys = effectKeys();
    const QJsonObject stored =
        effectFilter.value("props").toObject().value("values").toObject();
    for (int i = 0; i <= keys.size(); ++i) {
        if (i > 0 && !tileVisible.value(i, false)) {
            continue;
        }
        QJsonObject request;
        if (!effectFilter.isEmpty()) {
            request.insert("without", effectFilter.value("id").toString());
        }
        if (i > 0) {
            const QString key = keys.at(i - 1);
            QJsonObject values = stored;
            if (values.value("effect").toObject().value("v").toString() != key) {
                values = {};
            }
            values.insert("effect", typedEnum(key));
            request.insert("type_id", "tandra.filter.effect");
            request.insert("props", QJsonObject{{"values", values}});
        }
        list.append({i, request});
    }
    return list;
}

qint64 previewBaseKey(const QJsonArray& filters, int width) {
    const QByteArray text = QJsonDocument(filters).toJson(QJsonDocument::Compact);
    return static_cast<qint64>(qHash(text, 0)) ^ (static_cast<qint64>(width) << 32);
}

qint64 previewTileKey(qint64 plainHash, qint64 baseKey, int tile) {
    const auto base = static_cast<quint64>(plainHash ^ baseKey);
    if (tile == 0) {
        return static_cast<qint64>(base);
    }
    return static_cast<qint64>(base * 1099511628211ULL + static_cast<quint64>(tile));
}

qint64 pictureHash(const QImage& picture) {
    return static_cast<qint64>(
        qHash(QByteArrayView(picture.constBits(), picture.sizeInBytes()), 0));
}

QSize previewPixelSize(double ratio) {
    return {roundHalfAway(84 * ratio), roundHalfAway(48 * ratio)};
}

QImage composeTile(const QImage& rendered, QSize size, double ratio) {
    QImage tile(size, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    const int cell = std::max(4, roundHalfAway(6 * ratio));
    QPainter painter(&tile);
    for (int y = 0; y < size.height(); y += cell) {
        for (int x = 0; x < size.width(); x += cell) {
            const bool even = (y / cell + x / cell) % 2 == 0;
            painter.fillRect(x, y, cell, cell, QColor(255, 255, 255, even ? 12 : 28));
        }
    }
    painter.drawImage(0, 0, rendered);
    painter.end();
    tile.setDevicePixelRatio(ratio);
    return tile;
}

void ensureDragWatch() {
    static DragWatch* watch = [] {
        auto* made = new DragWatch(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(watch);
}

bool previewsPaused() {
    return held.load() || QDateTime::currentMSecsSinceEpoch() - lastRelease.load() < 250;
}

QThreadPool* effectPreviewPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(1);
        made->setExpiryTimeout(-1);
        return made;
    }();
    return pool;
}

bool effectPreviewsStopped() {
    return stopped.load();
}

void stopEffectPreviews() {
    stopped.store(true);
    effectPreviewPool()->clear();
    effectPreviewPool()->waitForDone(-1);
}

bool effectJobRunning() {
    return jobRunning.load();
}

int effectJobsRunning() {
    return jobRunning.load() ? 1 : 0;
}

int effectTilesDrawn() {
    return drawn.load();
}

int effectTilesDrawnHeld() {
    return drawnHeld.load();
}

double effectTileAverageMs() {
    const int count = drawn.load();
    return count == 0 ? 0.0 : static_cast<double>(renderMicros.load()) / 1000.0 / count;
}

bool isOnScreen(const QWidget* widget) {
    if (!widget || !widget->isVisible()) {
        return false;
    }
    const QWidget* window = widget->window();
    if (window->isMinimized()) {
        return false;
    }
    return !widget->visibleRegion().isEmpty();
}

namespace preview_counters {

void setJobRunning(bool running) {
    jobRunning.store(running);
}

void countRender(qint64 micros) {
    renderMicros.fetch_add(micros);
}

bool pointerHeld() {
    return held.load();
}

void noteHeldDuringRender() {
    drawn.fetch_add(1);
    if (held.load()) {
        drawnHeld.fetch_add(1);
    }
}

}  // namespace preview_counters

}  // namespace tandra
