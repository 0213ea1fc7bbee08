#include "settings/permissions/permissions.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include "settings/permissions/system_permissions.h"

namespace tandra::permissions {
namespace {

QString permissionText(const char* english) {
    return QCoreApplication::translate("QObject", english);
}

bool knownKind(Kind kind) {
    return kind >= Camera && kind <= VirtualCamera;
}

State cameraStateOf(const QJsonObject& answer) {
    if (answer.value(QStringLiteral("ready")).toBool()) {
        return Allowed;
    }
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (error.contains(QLatin1String("restart"), Qt::CaseInsensitive) ||
        error.contains(QLatin1String("allow"), Qt::CaseInsensitive)) {
        return WaitingInSettings;
    }
    return NotYet;
}

// Hands the state to `done` through the context's event loop, only while the context lives.
// Runs on the context's thread.
void answerLater(const QPointer<QObject>& context, const std::function<void(State)>& done, State state) {
    if (!context) {
        return;
    }
    QMetaObject::invokeMethod(
        context.data(), [context, done, state] {
            if (context) {
                done(state);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

QList<Kind> kindsFor(Platform platform) {
    switch (platform) {
        case 0:
            return {Camera, Microphone, Screen, Hotkeys, VirtualCamera};
        case 1:
            return {Camera, Microphone, VirtualCamera};
        case 2:
            return {VirtualCamera};
        default:
            return {};
    }
}

QList<Kind> kinds() {
    return kindsFor(currentPlatform());
}

Platform currentPlatform() {
    return systemPermissions().platform;
}

State status(Kind kind) {
    return kind == VirtualCamera ? vcamState() : consentState(kind);
}

State consentState(Kind kind) {
    if (kind == VirtualCamera || !knownKind(kind)) {
        return NothingToDo;
    }
    return systemPermissions().consent(kind);
}

State vcamState() {
    return cameraStateOf(systemPermissions().cameraStatus());
}

QString vcamProblem() {
    const QJsonObject answer = systemPermissions().cameraStatus();
    return answer.value(QStringLiteral("ready")).toBool()
               ? QString()
               : answer.value(QStringLiteral("error")).toString();
}

bool vcamSetupHelps() {
    const QJsonObject answer = systemPermissions().cameraStatus();
    return !answer.value(QStringLiteral("ready")).toBool() &&
           answer.value(QStringLiteral("needs_setup")).toBool(true);
}

void request(Kind kind, QObject* context, std::function<void(State)> done) {
    const QPointer<QObject> guard(context);
    if (kind == VirtualCamera) {
        // The job holds its own copies: the answers in use may change while it runs.
        const SystemPermissions& system = systemPermissions();
        QThreadPool::globalInstance()->start(
            [guard, done = std::move(done), setup = system.cameraSetup, read = system.cameraStatus] {
                setup();
                const State state = cameraStateOf(read());
                // Back to the GUI thread first: the guard is only looked at there.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [guard, done, state] { answerLater(guard, done, state); },
                    Qt::QueuedConnection);
            });
        return;
    }
    if (consentState(kind) == TurnedOff) {
        openSettings(kind);
        answerLater(guard, done, TurnedOff);
        return;
    }
    // No system prompt for these kinds: asking does not change their state.
    answerLater(guard, done, consentState(kind));
}

void openSettings(Kind kind) {
    systemPermissions().openSettings(kind);
}

void reportToCore(TandraCore* core) {
    const auto& report = systemPermissions().report;
    report(core, "camera", consentState(Camera) < 2);
    report(core, "microphone", consentState(Microphone) < 2);
    report(core, "screen", consentState(Screen) < 2);
}

QString kindTitle(Kind kind) {
    switch (kind) {
        case Camera:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Cameras and capture cards"));
        case Microphone:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Microphones"));
        case Screen:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Screen and app audio"));
        case Hotkeys:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Hotkeys from any app"));
        case VirtualCamera:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Tandra Studio Camera"));
    }
    return {};
}

QString kindReason(Kind kind) {
    switch (kind) {
        case Camera:
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject",
                "To show your webcam or a capture card (consoles, a second PC) in your scenes."));
        case Microphone:
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject", "To hear your microphone, and to put it in your stream and recordings."));
        case Screen:
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject", "To show a display or a window, and to capture desktop and app audio."));
        case Hotkeys:
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject",
                "So your hotkeys and input overlays work while a game or another app is in front. "
                "macOS calls this Input Monitoring; Studio only watches for your hotkeys and the "
                "keys your overlays show, and never records what you type."));
        case VirtualCamera:
            // The video apps people use on this system.
#ifdef Q_OS_MACOS
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject",
                "Lets Zoom, Discord, FaceTime and other video apps use your Tandra Studio scene as "
                "a camera."));
#else
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject",
                "Lets Zoom, Discord, Meet and other video apps use your Tandra Studio scene as a "
                "camera."));
#endif
    }
    return {};
}

QString settingsHint(Kind kind, Platform platform) {
    if (!knownKind(kind)) {
        return {};
    }
    switch (platform) {
        case 0:
            return kind == VirtualCamera
                       ? permissionText(QT_TRANSLATE_NOOP(
                             "QObject",
                             "Turn on \u201CTandra Studio Camera\u201D in System Settings \u203A "
                             "General \u203A Login Items & Extensions \u203A Camera Extensions."))
                       : permissionText(QT_TRANSLATE_NOOP(
                             "QObject",
                             "It's turned off for Tandra Studio. Open System Settings and switch "
                             "Tandra Studio on; some changes need Tandra Studio to restart."));
        case 1:
            return kind == VirtualCamera
                       ? permissionText(QT_TRANSLATE_NOOP(
                             "QObject", "Windows needs your OK once to install the camera."))
                       : permissionText(QT_TRANSLATE_NOOP(
                             "QObject",
                             "Windows has it turned off for desktop apps. Open Settings and turn "
                             "on \u201CLet desktop apps access\u201D it."));
        case 2:
            return permissionText(QT_TRANSLATE_NOOP(
                "QObject",
                "Studio needs the v4l2loopback driver; setting it up asks for your password once."));
        default:
            return {};
    }
}

QString settingsHint(Kind kind) {
    return settingsHint(kind, currentPlatform());
}

QString stateText(State state) {
    switch (state) {
        case NothingToDo:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Nothing to do"));
        case Allowed:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Allowed"));
        case NotYet:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Not yet"));
        case TurnedOff:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Turned off"));
        case WaitingInSettings:
            return permissionText(QT_TRANSLATE_NOOP("QObject", "Waiting for you in Settings"));
    }
    return {};
}

}  // namespace tandra::permissions
