#include "selftest/hooks/preview/nested_edit_hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "core/core_client.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/steps.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kNestedEditAtMs = 2500;
constexpr int kNestedEditMissing = 4;
constexpr int kNestedEditNoPicture = 3;
constexpr int kNestedEditFailed = 8;
constexpr int kNestedEditMoves = 8;
constexpr double kNestedEditDrag = 40;
constexpr double kNestedEditTolerance = 1.5;
constexpr double kNestedEditUndoTolerance = 0.01;
constexpr int kMainCanvasChoice = 1;

void sendNestedMouse(QWidget* preview, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                     Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), button, held, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(preview, &event);
}

class NestedEditRun {
  public:
    NestedEditRun(QWidget* window, MainWindow* main, CoreClient& client, const QString& picture)
        : window_(window), main_(main), client_(client), picture_(picture) {}

    int run() {
        if (main_ == nullptr || !main_->selectLayerNamed(QStringLiteral("Inner"))) {
            return kNestedEditMissing;
        }
        preview_ = window_->findChild<PreviewWidget*>();
        if (preview_ == nullptr) {
            return kNestedEditMissing;
        }
        const QJsonArray resolution = client_.readers().mainCanvas().value("resolution").toArray();
        h_ = resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080;
        const QRectF canvas = preview_->canvasRect();
        k_ = canvas.height() / h_;

        QPolygonF corners;
        for (const QPointF corner : {QPointF(100, 100), QPointF(500, 100), QPointF(500, 300), QPointF(100, 300)}) {
            corners << canvas.topLeft() + k_ * nestedCanvasPoint(corner.x(), corner.y());
        }
        const QRectF e = corners.boundingRect();
        const QRectF g = layerOutlineOnPreview(*preview_, client_, preview_->selectedItem()).boundingRect();
        const double miss = edgeMiss(e, g);
        qInfo().noquote() << "nested-edit: path" << preview_->activePath() << "want" << e << "got" << g << "miss"
                          << miss << "px";

        preview_->repaint();
        const bool saved = savePicture(window_, picture_);

        const QPointF before = nestedPosPx();
        const QPointF centre = g.center();
        sendNestedMouse(preview_, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                        Qt::ControlModifier);
        for (int i = 1; i <= kNestedEditMoves; ++i) {
            sendNestedMouse(preview_, QEvent::MouseMove, centre + QPointF(kNestedEditDrag * i / kNestedEditMoves, 0),
                            Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        }
        sendNestedMouse(preview_, QEvent::MouseButtonRelease, centre + QPointF(kNestedEditDrag, 0), Qt::LeftButton,
                        Qt::NoButton, Qt::ControlModifier);
        const QPointF moved = nestedPosPx() - before;
        const QPointF want(0, -2 * kNestedEditDrag / k_);
        const double error = QLineF(moved, want).length();
        qInfo().noquote() << "nested-edit: moved" << moved << "want" << want << "miss" << error << "nested px";

        client_.undo();
        const double undoError = QLineF(nestedPosPx(), before).length();
        qInfo().noquote() << "nested-edit: after undo off by" << undoError;

        const QString selected = main_->selectedItem();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString());
        QCoreApplication::sendEvent(preview_, &escape);
        const QString outer = main_->selectedItem();
        const bool escOk = preview_->activePath().isEmpty() && !outer.isEmpty() && outer != selected;

        sendNestedMouse(preview_, QEvent::MouseButtonPress, e.center(), Qt::LeftButton, Qt::LeftButton,
                        Qt::AltModifier);
        sendNestedMouse(preview_, QEvent::MouseButtonRelease, e.center(), Qt::LeftButton, Qt::NoButton,
                        Qt::AltModifier);
        const bool altOk = main_->selectedItem() == selected && preview_->activePath().size() == 1;
        qInfo().noquote() << "nested-edit: Esc backs out" << escOk << "Alt+click goes in" << altOk;

        if (!saved) {
            return kNestedEditNoPicture;
        }
        const bool held = miss <= kNestedEditTolerance && error <= kNestedEditTolerance &&
                          undoError <= kNestedEditUndoTolerance && escOk && altOk;
        return held ? 0 : kNestedEditFailed;
    }

  private:
    // The selected layer's "pos" in the scene that holds it, in pixels.
    QPointF nestedPosPx() const {
        const StateReaders& state = client_.readers();
        const SceneGeometry geometry(state, kMainCanvasChoice);
        QJsonObject item;
        if (!geometry.pathTo(state.editScene(), main_->selectedItem(), nullptr, nullptr, &item)) {
            return {};
        }
        const QJsonArray pos = item.value("placement").toObject().value("transform").toObject().value("pos").toArray();
        return QPointF(pos.at(0).toDouble(), pos.at(1).toDouble()) * h_;
    }

    QWidget* window_;
    MainWindow* main_;
    CoreClient& client_;
    QString picture_;
    PreviewWidget* preview_ = nullptr;
    double h_ = 1080;
    double k_ = 1;
};

}  // namespace

QPointF nestedCanvasPoint(double first, double second) {
    return {1500 - second * 0.5, first * 0.5 + 150};
}

double edgeMiss(const QRectF& want, const QRectF& got) {
    return std::max({std::abs(want.bottom() - got.bottom()), std::abs(want.right() - got.right()),
                     std::abs(want.top() - got.top()), std::abs(want.left() - got.left())});
}

HookRow nestedEditHook() {
    HookRow row;
    row.name = QStringLiteral("--nested-edit");
    row.value = ValueKind::Flag;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, kNestedEditNoPicture, kNestedEditMissing, kNestedEditFailed};
    row.arm = [](HookFrame& frame, const QString&) {
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const QString picture = frame.picturePath;
        window->show();
        QTimer::singleShot(kNestedEditAtMs, window, [window, main, client, picture] {
            endRun(NestedEditRun(window, main, *client, picture).run());
        });
    };
    return row;
}

}  // namespace tandra::selftest
