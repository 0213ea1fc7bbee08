#include "selftest/hooks/preview/radius_drag_hook.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "core/core_client.h"
#include "preview/editing/radius_handles.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {

namespace {

constexpr int kRadiusPressAtMs = 900;
constexpr int kRadiusPictureAtMs = 1500;

void sendRadiusMouse(QWidget* preview, QEvent::Type type, QPointF at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(preview, &event);
}

// The press on the handle and one move with the button held; no release.
void dragRadiusHandle(QWidget* window, const CoreClient& client, double distance) {
    auto* preview = window->findChild<PreviewWidget*>();
    if (preview == nullptr) {
        return;
    }
    const QPointF handle = radiusHandleOnPreview(*preview, client, 0);
    sendRadiusMouse(preview, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    sendRadiusMouse(preview, QEvent::MouseMove, handle + QPointF(distance, distance), Qt::LeftButton);
    preview->update();
}

}  // namespace

QPointF radiusHandleOnPreview(const PreviewWidget& preview, const CoreClient& client, int corner) {
    const QString selected = preview.selectedItem();
    const QPolygonF outline = layerOutlineOnPreview(preview, client, selected);
    if (outline.size() < 4) {
        return {};
    }
    QJsonObject item;
    const SceneGeometry geometry(client.readers(), preview.isVertical() ? 2 : 1);
    geometry.pathTo(preview.editedScene(), selected, nullptr, nullptr, &item);
    return radiusHandlePoint(outline, corner,
                             layerCornerRadius(item, corner) * previewPixelsPerScenePixel(preview, client));
}

HookRow radiusDragHook() {
    HookRow row;
    row.name = QStringLiteral("--radius-drag");
    row.value = ValueKind::Number;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        CoreClient* client = frame.client;
        const double distance = value.toDouble();
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kRadiusPressAtMs, window,
                           [window, client, distance] { dragRadiusHandle(window, *client, distance); });
        QTimer::singleShot(kRadiusPictureAtMs, frame.app, [window = QPointer<QWidget>(window), path] {
            endRun(pictureOf(window.data(), path));
        });
    };
    return row;
}

}  // namespace tandra::selftest
