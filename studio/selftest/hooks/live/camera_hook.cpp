#include "selftest/hooks/live/camera_hook.h"

#include <QDebug>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kPressAtMs = 900;

}  // namespace

HookRow cameraHook() {
    HookRow camera;
    camera.name = QStringLiteral("--camera");
    camera.value = ValueKind::Number;
    camera.run = RunKind::Picture;
    camera.exitCodes = {0, 3};
    camera.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        CoreClient* client = frame.client;
        MainWindow* main = frame.main;
        const QString picture = frame.picturePath;
        const int extra = std::max(0, numberIn(value));
        QTimer::singleShot(kPressAtMs, window, [window, main] {
            // The camera takes its pictures from the preview's renderer: it runs before the press.
            if (main != nullptr) {
                (void)main->renderer();
            }
            for (QToolButton* button : window->findChildren<QToolButton*>(QStringLiteral("CameraButton"))) {
                button->click();
            }
        });
        QTimer::singleShot(kPressAtMs + extra, window, [window, client, main, picture] {
            const QByteArray state = takeCoreString(core_vcam_request(client->handle()));
            qInfo().noquote() << "camera:" << (state.isEmpty() ? QByteArray("null") : state);
            endRun(pictureOf(window, picture));
        });
    };
    return camera;
}

}  // namespace tandra::selftest
