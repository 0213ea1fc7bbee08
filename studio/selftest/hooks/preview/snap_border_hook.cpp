#include "selftest/hooks/preview/snap_border_hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLineF>
#include <QPixmap>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <cmath>
#include <optional>

#include "core/core_client.h"
#include "panels/layer_transforms.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/steps.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kSnapBorderAtMs = 1200;
constexpr int kSnapBorderMissing = 4;
constexpr int kSnapBorderFailed = 8;
constexpr double kSnapBorderExact = 1e-6;
constexpr double kSnapBorderWidth = 10;
constexpr int kShotTurns = 20;
constexpr int kShotPauseMs = 25;
constexpr int kZoomWidth = 120;
constexpr int kZoomHeight = 90;
constexpr int kZoomFactor = 4;

const QString kSnapKey = QStringLiteral("canvas/snap");
const QString kGridKey = QStringLiteral("canvas/snapToGrid");
const QString kDistanceKey = QStringLiteral("canvas/snapDistance");

// A snapping setting as the user had it; none when the key was never set.
struct KeptSetting {
    QString key;
    std::optional<QVariant> value;
};

KeptSetting keepSetting(const QString& key) {
    QSettings settings;
    return {key, settings.contains(key) ? std::optional<QVariant>(settings.value(key)) : std::nullopt};
}

void putBack(const KeptSetting& kept, const std::optional<QVariant>& absent) {
    QSettings settings;
    if (kept.value) {
        settings.setValue(kept.key, *kept.value);
    } else if (absent) {
        settings.setValue(kept.key, *absent);
    } else {
        settings.remove(kept.key);
    }
}

void setSnapping(bool snap, bool grid) {
    QSettings settings;
    settings.setValue(kSnapKey, snap);
    settings.setValue(kGridKey, grid);
}

struct SnapBorderSetUp {
    QString bordered;
    double width = 1920;
    double height = 1080;
    QString folder;
    KeptSetting snap;
    KeptSetting grid;
    KeptSetting distance;
};

QJsonObject placeAt(double x, double y, double height) {
    return {{"pos", QJsonArray{x / height, y / height}},
            {"anchor", QJsonArray{0, 0}},
            {"scale", QJsonArray{1, 1}},
            {"rotation", 0}};
}

class SnapBorderRun {
  public:
    SnapBorderRun(QWidget* window, MainWindow* main, CoreClient& client, const SnapBorderSetUp& setUp)
        : window_(window), main_(main), client_(client), setUp_(setUp), h_(setUp.height), w_(setUp.width) {}

    int run() {
        preview_ = window_->findChild<PreviewWidget*>();
        if (preview_ == nullptr || main_ == nullptr || !main_->selectLayerNamed(QStringLiteral("Bordered"))) {
            restoreSettings();
            return kSnapBorderMissing;
        }
        QCoreApplication::processEvents();
        t_ = preview_->canvasTransform();
        r_ = t_.mapRect(QRectF(0, 0, w_ / h_, 1));

        placeLayer(0, 0);
        shot(QStringLiteral("corner-before"), 0, 0);
        corners();
        bottomRight();
        gridLine();
        layerToLayer();
        resizeTowardTheMiddle();
        fitToCanvas();
        restoreSettings();
        qInfo().noquote() << "snap-border:" << (pass_ ? "every check held" : "FAILED");
        return pass_ ? 0 : kSnapBorderFailed;
    }

  private:
    const QString& id() const { return setUp_.bordered; }

    void placeLayer(double x, double y) {
        client_.transact(QStringLiteral("Place"), QJsonArray{QJsonObject{
                                                      {"cmd", "set_transform"}, {"item", id()}, {"transform", placeAt(x, y, h_)}}});
        QCoreApplication::processEvents();
    }
    void setLook(const QJsonValue& look) {
        client_.transact(QStringLiteral("Look"),
                         QJsonArray{QJsonObject{{"cmd", "set_item_look"}, {"item", id()}, {"look", look}}});
    }
    QPointF itemPosPx() const {
        const QJsonArray pos = itemTransform(client_, id()).value("pos").toArray();
        return {pos.at(0).toDouble() * h_, pos.at(1).toDouble() * h_};
    }
    QPolygonF outline() const { return layerOutlineOnPreview(*preview_, client_, preview_->selectedItem()); }
    // O: what shows of the selected layer, its border included, on the preview.
    QRectF outer() const {
        const QJsonObject item = itemById(client_.readers(), preview_->selectedItem());
        const double perCanvasPixel = r_.height() / h_;
        return grownOutline(outline(), snapBorderReach(item.value("look").toObject()) * perCanvasPixel).boundingRect();
    }
    QPointF widgetAt(double x, double y) const { return t_.map(QPointF(x / h_, y / h_)); }
    QPointF canvasPxOf(QPointF widget) const { return t_.inverted().map(widget) * h_; }

    void dragBy(QPointF offset) {
        const QPointF from = outline().boundingRect().center();
        cropMouseDrag(preview_, from, from + offset, Qt::NoModifier);
    }

    void check(const QString& label, QPointF at, QPointF want) {
        qInfo().noquote() << snapCheckLine(pass_, label, at, want);
    }

    void shot(const QString& name, double x, double y) {
        client_.setLayerSelection({});
        preview_->setSelectedItem(QString());
        preview_->update();
        for (int turn = 0; turn < kShotTurns; ++turn) {
            QCoreApplication::processEvents();
            QThread::msleep(kShotPauseMs);
        }
        const QDir folder(setUp_.folder);
        const QPixmap picture = preview_->grab();
        picture.save(folder.filePath(name + QStringLiteral(".png")));
        const QRect detail = snapZoomRect(picture.rect(), widgetAt(x, y), picture.devicePixelRatio());
        if (!detail.isEmpty()) {
            const QImage cut = picture.toImage().copy(detail);
            cut.scaled(cut.size() * kZoomFactor, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                .save(folder.filePath(name + QStringLiteral("-zoom.png")));
        }
        main_->selectLayerNamed(QStringLiteral("Bordered"));
        QCoreApplication::processEvents();
    }

    void corners() {
        for (const auto& [align, want] : {std::pair{"outside", 10.0}, {"center", 5.0}, {"inside", 0.0}}) {
            const QString name = QString::fromLatin1(align);
            setLook(snapBorderLook(kSnapBorderWidth, name));
            placeLayer(300, 300);
            const QRectF o = outer();
            const QPointF c = outline().boundingRect().center();
            cropMouseDrag(preview_, c, c + QPointF(r_.left() + 3 - o.left(), r_.top() + 3 - o.top()), Qt::NoModifier);
            check(name + QStringLiteral(" border, dragged to the top-left corner"), itemPosPx(), {want, want});
            if (name != QLatin1String("inside")) {
                shot(QStringLiteral("corner-") + name, 0, 0);
            }
        }
    }

    void bottomRight() {
        setLook(snapBorderLook(kSnapBorderWidth, QStringLiteral("outside")));
        placeLayer(300, 300);
        const QRectF o = outer();
        dragBy({r_.right() - 3 - o.right(), r_.bottom() - 3 - o.bottom()});
        check(QStringLiteral("outside border, dragged to the bottom-right corner"), itemPosPx(),
              {w_ - kSnapBorderWidth - 400, h_ - kSnapBorderWidth - 300});
        shot(QStringLiteral("corner-bottom-right"), w_, h_);
    }

    void gridLine() {
        setSnapping(false, true);
        placeLayer(300, 300);
        const QRectF o = outer();
        const QPointF g = widgetAt(120, 60);
        dragBy({g.x() + 3 - o.left(), g.y() + 2 - o.top()});
        check(QStringLiteral("outside border, dragged near the grid line at (120, 60)"), itemPosPx(), {130, 70});
        shot(QStringLiteral("grid-outside"), 120, 60);
    }

    void layerToLayer() {
        setSnapping(true, false);
        placeLayer(600, 640);
        const QRectF o = outer();
        const double n = widgetAt(1290, 0).x();
        dragBy({n - 3 - o.right(), 0});
        check(QStringLiteral("outside border, dragged against another bordered layer"), itemPosPx(), {880, 640});
        shot(QStringLiteral("layer-to-layer"), 1290, 740);
    }

    void resizeTowardTheMiddle() {
        placeLayer(300, 300);
        const QPolygonF p = outline();
        const QRectF o = outer();
        const QPointF corner = p.value(2);
        cropMouseDrag(preview_, corner, corner + QPointF(r_.center().x() - 3 - o.right(), 0), Qt::ShiftModifier);
        const double right = canvasPxOf(outline().boundingRect().bottomRight()).x();
        const bool held = std::abs(right - 950) < kSnapBorderExact;
        qInfo().noquote() << "snap-border: resized toward the canvas middle -> box right at" << right
                          << "canvas px, want 950" << (held ? "| held" : "| FAILED");
        pass_ = pass_ && held;
    }

    void fitToCanvas() {
        struct Fit {
            const char* name;
            double outset;
            QJsonValue look;
        };
        const Fit fits[] = {
            {"outside", 10, snapBorderLook(kSnapBorderWidth, QStringLiteral("outside"))},
            {"center", 5, snapBorderLook(kSnapBorderWidth, QStringLiteral("center"))},
            {"inside", 0, snapBorderLook(kSnapBorderWidth, QStringLiteral("inside"))},
            {"no border", 0, QJsonValue::Null},
        };
        for (const Fit& fit : fits) {
            setLook(fit.look);
            placeLayer(300, 300);
            const StateReaders& state = client_.readers();
            client_.transact(QStringLiteral("Fit"),
                             QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                                    {"item", id()},
                                                    {"transform", fitTransform(state, state.editScene(),
                                                                               itemById(state, id()))}}});
            QCoreApplication::processEvents();
            const QJsonObject bounds = itemTransform(client_, id()).value("bounds").toObject();
            const QJsonArray size = bounds.value("size").toArray();
            const double w = size.at(0).toDouble() * h_;
            const double h = size.at(1).toDouble() * h_;
            const QRectF shown = outer();
            const QPointF topLeft = canvasPxOf(shown.topLeft());
            const QPointF bottomRight = canvasPxOf(shown.bottomRight());
            const double middle = (topLeft.x() + bottomRight.x()) / 2;
            const double wantW = w_ - 2 * fit.outset;
            const double wantH = h_ - 2 * fit.outset;
            const auto exact = [](double a, double b) { return std::abs(a - b) < kSnapBorderExact; };
            const bool held = bounds.value("kind").toString() == QLatin1String("fit") && exact(w, wantW) &&
                              exact(h, wantH) && exact(topLeft.y(), 0) && exact(bottomRight.y(), h_) &&
                              exact(middle, w_ / 2);
            qInfo().noquote() << "snap-border: Fit to canvas," << fit.name << "-> Fit box" << w << "x" << h
                              << "canvas px, what shows from y" << topLeft.y() << "to" << bottomRight.y() << "| want box"
                              << wantW << "x" << wantH << ", shows 0 to" << h_ << (held ? "| held" : "| FAILED");
            pass_ = pass_ && held;
            if (QLatin1String(fit.name) == QLatin1String("outside")) {
                shot(QStringLiteral("fit-outside"), topLeft.x(), 0);
            }
        }
    }

    void restoreSettings() const {
        putBack(setUp_.snap, QVariant(true));
        putBack(setUp_.grid, std::nullopt);
        putBack(setUp_.distance, std::nullopt);
    }

    QWidget* window_;
    MainWindow* main_;
    CoreClient& client_;
    SnapBorderSetUp setUp_;
    double h_;
    double w_;
    PreviewWidget* preview_ = nullptr;
    QTransform t_;
    QRectF r_;
    bool pass_ = true;
};

}  // namespace

QString snapCheckLine(bool& pass, const QString& label, QPointF at, QPointF want) {
    const bool held = QLineF(at, want).length() < kSnapBorderExact;
    pass = pass && held;
    QString line;
    QDebug(&line).noquote() << "snap-border:" << label << "-> box at" << at.x() << "," << at.y() << "canvas px, want"
                            << want.x() << "," << want.y() << (held ? "| held" : "| FAILED");
    return line.trimmed();
}

QRect snapZoomRect(const QRect& picture, QPointF centre, double ratio) {
    const QPointF at = centre * ratio;
    return QRectF(at.x() - kZoomWidth * ratio / 2, at.y() - kZoomHeight * ratio / 2, kZoomWidth * ratio,
                  kZoomHeight * ratio)
        .toAlignedRect()
        .intersected(picture);
}

QJsonObject snapBorderLook(double width, const QString& align) {
    QJsonObject border{{"width", width},
                       // The core keeps border colours as colour records; one gold.
                       {"colors", QJsonArray{QJsonObject{{"r", 0.831}, {"g", 0.686}, {"b", 0.216}, {"a", 1}}}},
                       {"angle", 0},
                       {"glow", 0},
                       {"motion", "still"},
                       {"period_ms", 2000}};
    if (align != QLatin1String("outside")) {
        border.insert("align", align);
    }
    return {{"shape", "rounded"}, {"radius", 0}, {"border", border}};
}

double snapBorderReach(const QJsonObject& look) {
    const QJsonObject border = look.value("border").toObject();
    const double width = std::max(border.value("width").toDouble(0), 0.0);
    const QString align = border.value("align").toString(QStringLiteral("outside"));
    return align == QLatin1String("center") ? width / 2 : align == QLatin1String("inside") ? 0 : width;
}

QPolygonF grownOutline(const QPolygonF& outline, double by) {
    if (outline.size() != 4 || by == 0) {
        return outline;
    }
    const auto unit = [](QPointF from, QPointF to) {
        const double length = QLineF(from, to).length();
        return length > 0 ? (to - from) / length : QPointF();
    };
    const QPointF across = unit(outline.at(0), outline.at(1)) * by;
    const QPointF down = unit(outline.at(0), outline.at(3)) * by;
    return QPolygonF{QList<QPointF>{outline.at(0) - across - down, outline.at(1) + across - down,
                                    outline.at(2) + across + down, outline.at(3) - across + down}};
}

HookRow snapBorderHook() {
    HookRow row;
    row.name = QStringLiteral("--snap-border");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kSnapBorderMissing, kSnapBorderFailed};
    row.arm = [](HookFrame& frame, const QString& folder) {
        CoreClient* client = frame.client;
        SnapBorderSetUp setUp;
        setUp.folder = folder;
        QDir().mkpath(folder);
        const QJsonArray resolution = client->readers().mainCanvas().value("resolution").toArray();
        setUp.height = resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080;
        setUp.width = resolution.at(0).toDouble() > 0 ? resolution.at(0).toDouble() : 1920;
        const double h = setUp.height;
        addColorLayerWith(*client, h, QStringLiteral("Backdrop"), QColor(27, 27, 34), setUp.width, h,
                          placeAt(0, 0, h));
        setUp.bordered = addColorLayerWith(*client, h, QStringLiteral("Bordered"), QColor(46, 111, 216), 400, 300,
                                           placeAt(300, 300, h));
        const QString neighbor = addColorLayerWith(*client, h, QStringLiteral("Neighbor"), QColor(58, 157, 93), 300,
                                                   300, placeAt(1300, 560, h));
        for (const QString& id : {setUp.bordered, neighbor}) {
            client->transact(QStringLiteral("Look"),
                             QJsonArray{QJsonObject{{"cmd", "set_item_look"},
                                                    {"item", id},
                                                    {"look", snapBorderLook(kSnapBorderWidth, QStringLiteral("outside"))}}});
        }
        setUp.snap = keepSetting(kSnapKey);
        setUp.grid = keepSetting(kGridKey);
        setUp.distance = keepSetting(kDistanceKey);
        setSnapping(true, false);
        QSettings().setValue(kDistanceKey, 6);
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        window->show();
        QTimer::singleShot(kSnapBorderAtMs, window, [window, main, client, setUp] {
            endRun(SnapBorderRun(window, main, *client, setUp).run());
        });
    };
    return row;
}

}  // namespace tandra::selftest
