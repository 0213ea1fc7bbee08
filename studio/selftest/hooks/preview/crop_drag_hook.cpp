#include "selftest/hooks/preview/crop_drag_hook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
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

constexpr int kCropDragAtMs = 900;
constexpr int kCropPictureAtMs = 1800;
constexpr int kCropDragMoves = 4;

void sendCropMouse(QWidget* preview, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), button, held, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(preview, &event);
}

// The edited scene's last layer with a crop, as compact JSON; empty without one.
QString lastCropText(const CoreClient& client) {
    const StateReaders& state = client.readers();
    QString text;
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject crop = value.toObject().value("crop").toObject();
        if (!crop.isEmpty()) {
            text = QString::fromUtf8(QJsonDocument(crop).toJson(QJsonDocument::Compact));
        }
    }
    return text;
}

void dragCropHandle(QWidget* window, MainWindow* main, const CoreClient& client, const CropDrag& drag,
                    const QString& layer) {
    if (main != nullptr && !layer.isEmpty()) {
        main->selectLayerNamed(layer);
    }
    auto* preview = window->findChild<PreviewWidget*>();
    if (preview == nullptr) {
        return;
    }
    if (!drag.alt) {
        preview->setCropMode(true);
    }
    const Qt::KeyboardModifiers modifiers = drag.alt ? Qt::AltModifier : Qt::NoModifier;
    const int fixed = fixedCornerOf(drag.code);
    const QPointF fixedBefore = handleOnPreview(*preview, client, fixed);
    const QPointF start = handleOnPreview(*preview, client, drag.code);
    sendCropMouse(preview, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= kCropDragMoves; ++i) {
        sendCropMouse(preview, QEvent::MouseMove, start + drag.offset * i / kCropDragMoves, Qt::NoButton,
                      Qt::LeftButton, modifiers);
    }
    sendCropMouse(preview, QEvent::MouseButtonRelease, start + drag.offset, Qt::LeftButton, Qt::NoButton, modifiers);
    const QPointF fixedAfter = handleOnPreview(*preview, client, fixed);
    qInfo().noquote() << "crop:" << lastCropText(client) << "fixed corner moved by"
                      << QLineF(fixedBefore, fixedAfter).length() << "px";
    preview->update();
}

}  // namespace

CropDrag cropDragOf(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const auto part = [&parts](qsizetype at) { return at < parts.size() ? parts.at(at) : QString(); };
    CropDrag drag;
    drag.code = part(0).toInt();
    drag.offset = {part(1).toDouble(), part(2).toDouble()};
    drag.alt = part(3) == QLatin1String("alt");
    return drag;
}

int fixedCornerOf(int code) {
    return ((code & 1) != 0 ? 4 : 1) + ((code & 2) != 0 ? 8 : 2);
}

HookRow cropDragHook() {
    HookRow row;
    row.name = QStringLiteral("--crop-drag");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const CropDrag drag = cropDragOf(value);
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kCropDragAtMs, window, [window, main, client, drag, layer] {
            dragCropHandle(window, main, *client, drag, layer);
        });
        QTimer::singleShot(kCropPictureAtMs, frame.app, [window = QPointer<QWidget>(window), path] {
            endRun(pictureOf(window.data(), path));
        });
    };
    return row;
}

}  // namespace tandra::selftest
