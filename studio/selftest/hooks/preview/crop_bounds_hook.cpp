#include "selftest/hooks/preview/crop_bounds_hook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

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

constexpr int kCropBoundsAtMs = 1200;
constexpr int kCropBoundsMissing = 4;
constexpr int kCropBoundsFailed = 8;
constexpr double kExact = 1e-6;
constexpr double kNoMatch = 1e9;
constexpr double kBoxPixels = 300;

struct CropBoundsSetUp {
    QString backdrop;
    QString cropped;
    double aspect = 16.0 / 9.0;
    double side = kBoxPixels / 1080;
    QJsonObject added;
};

double degrees(const QJsonObject& transform, const char* key) {
    return transform.value(QLatin1String(key)).toDouble() * M_PI / 180;
}

// The largest distance between corresponding corners; 1e9 unless both have four.
double cornerError(const QPolygonF& a, const QPolygonF& b) {
    if (a.size() != 4 || b.size() != 4) {
        return kNoMatch;
    }
    double worst = 0;
    for (int i = 0; i < 4; ++i) {
        worst = std::max(worst, QLineF(a.at(i), b.at(i)).length());
    }
    return worst;
}

QString compactArray(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

class CropBoundsRun {
  public:
    CropBoundsRun(QWidget* window, MainWindow* main, CoreClient& client, const CropBoundsSetUp& setUp,
                  const QString& picture)
        : window_(window), main_(main), client_(client), setUp_(setUp), picture_(picture) {}

    int run() {
        preview_ = window_->findChild<PreviewWidget*>();
        if (preview_ == nullptr || main_ == nullptr || !main_->selectLayerNamed(QStringLiteral("Cropped"))) {
            return kCropBoundsMissing;
        }
        QCoreApplication::processEvents();
        t_ = preview_->canvasTransform();
        const double outlineError = cornerError(boxOnPreview(), outline());
        qInfo().noquote() << "crop-bounds: outline is the box, corners off by" << outlineError << "px";
        bool pass = outlineError < kExact;

        preview_->repaint();
        QCoreApplication::processEvents();
        if (!picture_.isEmpty()) {
            savePicture(window_, picture_);
        }

        pass = clickPicking() && pass;
        pass = cornerResize() && pass;

        QJsonObject straight = setUp_.added;
        straight.insert("rotation", 0);
        straight.remove("skew");
        straight.insert("pos", QJsonArray{0.5, 0.5});
        client_.transact(QStringLiteral("Straighten"), QJsonArray{setTransform(straight)});
        QCoreApplication::processEvents();

        const QRectF canvas = t_.mapRect(QRectF(0, 0, setUp_.aspect, 1));
        const QRectF box = outline().boundingRect();
        cropMouseDrag(preview_, box.center(), box.center() + QPointF(canvas.left() + 3 - box.left(), 0),
                      Qt::NoModifier);
        const double left = boxOnPreview().boundingRect().left() - canvas.left();
        qInfo().noquote() << "crop-bounds: snapping -> box left at" << left << "px from the canvas edge";
        pass = std::abs(left) < kExact && pass;

        const StateReaders& state = client_.readers();
        const QJsonObject item = itemById(state, setUp_.cropped);
        client_.transact(QStringLiteral("Center"),
                         QJsonArray{setTransform(centerTransform(state, state.editScene(), item))});
        QCoreApplication::processEvents();
        const double off = QLineF(boxOnPreview().boundingRect().center(), canvas.center()).length();
        qInfo().noquote() << "crop-bounds: Center -> box middle off the canvas middle by" << off << "px";
        return pass && off < kExact ? 0 : kCropBoundsFailed;
    }

  private:
    QJsonObject transform() const { return itemTransform(client_, setUp_.cropped); }
    QPolygonF boxOnPreview() const { return t_.map(boundsBoxPolygon(transform())); }
    QPolygonF outline() const { return layerOutlineOnPreview(*preview_, client_, setUp_.cropped); }

    QJsonObject setTransform(const QJsonObject& transform) const {
        return {{"cmd", "set_transform"}, {"item", setUp_.cropped}, {"transform", transform}};
    }

    bool clickPicking() const {
        const QPolygonF box = boundsBoxPolygon(transform());
        const QPointF c = (box.at(0) + box.at(2)) / 2;
        const QLineF across(box.at(0), box.at(1));
        const QPointF u = across.length() > 0 ? (box.at(1) - box.at(0)) / across.length() : QPointF();
        const QPointF q = c + u * (0.9 * setUp_.side);
        const QString inBox = preview_->topItemAt(t_.map(c));
        const QString cutAway = preview_->topItemAt(t_.map(q));
        const char* under = cutAway == setUp_.backdrop  ? "the backdrop under it"
                            : cutAway == setUp_.cropped ? "it (wrong)"
                                                        : "nothing";
        qInfo().noquote() << "crop-bounds: click in the box picks"
                          << (inBox == setUp_.cropped ? "it" : "something else")
                          << "| on the cropped-away part picks" << under;
        return inBox == setUp_.cropped && cutAway == setUp_.backdrop;
    }

    bool cornerResize() const {
        const QPolygonF before = outline();
        const QPointF offset(37, 21);
        cropMouseDrag(preview_, before.value(2), before.value(2) + offset, Qt::ShiftModifier);
        const QPolygonF after = outline();
        const QJsonObject now = transform();
        const double moved = before.size() == 4 && after.size() == 4 ? QLineF(after.at(0), before.at(0)).length()
                                                                      : kNoMatch;
        const double off = before.size() == 4 && after.size() == 4
                               ? QLineF(after.at(2), before.at(2) + offset).length()
                               : kNoMatch;
        const double still = cornerError(t_.map(boundsBoxPolygon(now)), after);
        const QJsonObject bounds = now.value("bounds").toObject();
        const QJsonArray size = bounds.value("size").toArray();
        const QString kind = bounds.value("kind").toString();
        const QJsonArray scale = now.value("scale").toArray();
        qInfo().noquote() << "crop-bounds: resize -> box" << size.at(0).toDouble() * 1080 << "x"
                          << size.at(1).toDouble() * 1080 << "px | opposite corner moved" << moved
                          << "px | dragged corner off the mouse by" << off << "px | outline still the box" << still
                          << "px | kind" << kind << "| scale" << compactArray(scale);
        return moved < kExact && off < kExact && still < kExact && kind == QLatin1String("fill") &&
               scale == QJsonArray{1, 1};
    }

    QWidget* window_;
    MainWindow* main_;
    CoreClient& client_;
    CropBoundsSetUp setUp_;
    QString picture_;
    PreviewWidget* preview_ = nullptr;
    QTransform t_;
};

}  // namespace

QPolygonF boundsBoxPolygon(const QJsonObject& transform) {
    const QJsonArray size = transform.value("bounds").toObject().value("size").toArray();
    const QJsonArray pos = transform.value("pos").toArray();
    const QJsonArray anchor = transform.value("anchor").toArray();
    const double w = size.at(0).toDouble();
    const double h = size.at(1).toDouble();
    const double ax = anchor.at(0).toDouble();
    const double ay = anchor.at(1).toDouble();
    const double r = degrees(transform, "rotation");
    const double k = std::tan(degrees(transform, "skew"));
    QPolygonF corners;
    for (const QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}) {
        const double ly = corner.y() - ay * h;
        const double lx = (corner.x() - ax * w) + ly * k;
        corners << QPointF(pos.at(0).toDouble() + lx * std::cos(r) - ly * std::sin(r),
                           pos.at(1).toDouble() + lx * std::sin(r) + ly * std::cos(r));
    }
    return corners;
}

HookRow cropBoundsHook() {
    HookRow row;
    row.name = QStringLiteral("--crop-bounds");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, kCropBoundsMissing, kCropBoundsFailed};
    row.arm = [](HookFrame& frame, const QString&) {
        CoreClient* client = frame.client;
        const QJsonArray resolution = client->readers().mainCanvas().value("resolution").toArray();
        const double height = resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080;
        const double width = resolution.at(0).toDouble() > 0 ? resolution.at(0).toDouble() : 1920;
        CropBoundsSetUp setUp;
        setUp.aspect = width / height;
        setUp.side = kBoxPixels / height;
        setUp.backdrop = addColorLayerWith(*client, height, QStringLiteral("Backdrop"), QColor(27, 27, 34), 1920, 1080,
                                           QJsonObject{{"pos", QJsonArray{0, 0}},
                                                       {"anchor", QJsonArray{0, 0}},
                                                       {"scale", QJsonArray{1, 1}},
                                                       {"rotation", 0}});
        setUp.added = QJsonObject{{"pos", QJsonArray{setUp.aspect / 2, 0.5}},
                                  {"anchor", QJsonArray{0.5, 0.5}},
                                  {"scale", QJsonArray{1, 1}},
                                  {"rotation", 15},
                                  {"skew", 10},
                                  {"bounds", QJsonObject{{"kind", "fill"},
                                                         {"size", QJsonArray{setUp.side, setUp.side}},
                                                         {"align", QJsonArray{0.2, 0.5}},
                                                         {"crop_to_bounds", true}}}};
        setUp.cropped = addColorLayerWith(*client, height, QStringLiteral("Cropped"), QColor(212, 175, 55), 800, 200,
                                          setUp.added);
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        const QString picture = frame.picturePath;
        window->show();
        QTimer::singleShot(kCropBoundsAtMs, window, [window, main, client, setUp, picture] {
            endRun(CropBoundsRun(window, main, *client, setUp, picture).run());
        });
    };
    return row;
}

}  // namespace tandra::selftest
