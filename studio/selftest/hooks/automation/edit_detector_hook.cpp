#include "selftest/hooks/automation/edit_detector_hook.h"

#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>

#include "automation/detect/capture_region.h"
#include "automation/detect/detector_editor.h"
#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/picture_exits.h"
#include "selftest/harness/steps.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kEditorWidth = 720;
constexpr int kEditorHeight = 520;
constexpr int kDetectorPictureMs = 400;
constexpr int kNoSuchDetector = 8;

}  // namespace

QJsonObject detectorNamed(const StateReaders& state, const QString& name) {
    for (const QJsonValue& detector : state.collection().value(QStringLiteral("detectors")).toArray()) {
        if (detector.toObject().value(QStringLiteral("name")).toString() == name) {
            return detector.toObject();
        }
    }
    return {};
}

HookRow editDetectorHook() {
    HookRow row;
    row.name = QStringLiteral("--edit-detector");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3, kNoSuchDetector};
    row.arm = [](HookFrame& frame, const QString& name) {
        if (frame.main == nullptr || frame.client == nullptr) {
            QTimer::singleShot(0, frame.app, [] { endRun(3); });
            return;
        }
        const QJsonObject detector = detectorNamed(frame.client->readers(), name);
        if (detector.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(kNoSuchDetector); });
            return;
        }
        // The editor's capture cuts from the main preview, as the detectors panel's does.
        const QPointer<PreviewWidget> preview(frame.main->mainPreview());
        auto* editor = new DetectorEditor(
            *frame.client,
            [preview](const QString& sourceId, const QRectF& region, const QString& path, int* height) {
                return preview && captureSourceRegion(preview->renderer(), sourceId, region, path, height);
            },
            detector, frame.main);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->resize(kEditorWidth, kEditorHeight);
        editor->show();
        QTimer::singleShot(kDetectorPictureMs, frame.app,
                           [shown = QPointer<QWidget>(editor), path = frame.picturePath] {
                               endRun(saveGuardedPictureAndExit(shown, path));
                           });
    };
    return row;
}

}  // namespace tandra::selftest
