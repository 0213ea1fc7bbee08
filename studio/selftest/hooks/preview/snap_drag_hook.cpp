#include "selftest/hooks/preview/snap_drag_hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMouseEvent>
#include <QStringList>
#include <QTimer>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kSnapDragAtMs = 2500;
constexpr int kSnapDragMoves = 8;

void sendSnapMouse(QWidget* preview, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(preview, &event);
}

int snapDragSelected(QWidget* window, MainWindow* main, const CoreClient& client, const SnapDrag& drag,
                     const QString& layer, const QString& path) {
    if (main != nullptr && !layer.isEmpty()) {
        main->selectLayerNamed(layer);
    }
    auto* preview = window->findChild<PreviewWidget*>();
    if (preview == nullptr) {
        return pictureOf(nullptr, path);
    }
    const QPointF from = layerOutlineOnPreview(*preview, client, preview->selectedItem()).boundingRect().center();
    sendSnapMouse(preview, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, drag.modifiers);
    for (int i = 1; i <= kSnapDragMoves; ++i) {
        sendSnapMouse(preview, QEvent::MouseMove, from + drag.offset * i / kSnapDragMoves, Qt::NoButton,
                      Qt::LeftButton, drag.modifiers);
    }
    preview->repaint();
    const bool saved = savePicture(window, path);
    sendSnapMouse(preview, QEvent::MouseButtonRelease, from + drag.offset, Qt::LeftButton, Qt::NoButton,
                  drag.modifiers);
    const QRectF canvas = preview->canvasRect();
    const QRectF box = layerOutlineOnPreview(*preview, client, preview->selectedItem()).boundingRect();
    const QString selected = main != nullptr ? main->selectedItem() : preview->selectedItem();
    qInfo().noquote() << "snap-drag: layer" << selected << "box" << box << "canvas" << canvas;
    qInfo().noquote() << "snap-drag: center off canvas center by" << box.center().x() - canvas.center().x()
                      << box.center().y() - canvas.center().y() << "px";
    return saved ? 0 : 3;
}

}  // namespace

SnapDrag snapDragOf(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const auto number = [&parts](qsizetype at) { return at < parts.size() ? parts.at(at).toDouble() : 0.0; };
    SnapDrag drag;
    drag.offset = {number(0), number(1)};
    if (parts.size() > 2 && parts.at(2) == QLatin1String("free")) {
        drag.modifiers = Qt::ControlModifier;
    }
    return drag;
}

HookRow snapDragHook() {
    HookRow row;
    row.name = QStringLiteral("--snap-drag");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    // Without "--snapshot" the save fails and the run ends with 3.
    row.armsWithoutPicture = true;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const SnapDrag drag = snapDragOf(value);
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kSnapDragAtMs, window, [window, main, client, drag, layer, path] {
            endRun(snapDragSelected(window, main, *client, drag, layer, path));
        });
    };
    return row;
}

}  // namespace tandra::selftest
