#include "selftest/hooks/preview/render_scenes_hook.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/chat/chat_core_calls.h"

namespace tandra::selftest {

namespace {

constexpr int kNoRenderer = 11;
constexpr int kRenderFirstSceneAfterMs = 1500;
constexpr int kRenderDefaultWaitMs = 3000;
constexpr int kRenderReadAttempts = 200;
constexpr int kRenderReadRetryMs = 20;

struct RenderScenesRun {
    QApplication* app = nullptr;
    CoreClient* client = nullptr;
    QPointer<PreviewWidget> preview;
    TandraRenderer* renderer = nullptr;
    QJsonArray scenes;
    QString folder;
    QSize size{1920, 1080};
    QJsonArray results;
};
using RenderScenesPtr = std::shared_ptr<RenderScenesRun>;

// "WxH" as two positive whole numbers; 1920 x 1080 otherwise.
QSize renderPictureSize(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('x'), Qt::KeepEmptyParts);
    if (parts.size() == 2) {
        bool wide = false;
        bool high = false;
        const int width = parts.at(0).toInt(&wide, 10);
        const int height = parts.at(1).toInt(&high, 10);
        if (wide && high && width > 0 && height > 0) {
            return {width, height};
        }
    }
    return {1920, 1080};
}

int renderSettleWaitMs() {
    bool ok = false;
    const int wait = qEnvironmentVariableIntValue("TANDRA_RENDER_WAIT_MS", &ok);
    return ok && wait >= 1 ? wait : kRenderDefaultWaitMs;
}

void renderSceneStep(const RenderScenesPtr& run, int index);

// The program drawn now at the run's size: the renderer's own picture of what is on air, fitted
// into the size and centred on black where the canvas's shape differs. Tried until the renderer
// can draw it (it may still be starting); false when it never could.
bool drawProgramPicture(const RenderScenesPtr& run, QImage& picture, const QString& scratch, QString& error) {
    const auto width = static_cast<uint32_t>(run->size.width());
    const auto height = static_cast<uint32_t>(run->size.height());
    for (int attempt = 0; attempt < kRenderReadAttempts; ++attempt) {
        const QJsonObject answer = QJsonDocument::fromJson(takeCoreString(core_save_preview_picture(
                                                               run->renderer, R"({"kind":"program"})", width, height,
                                                               scratch.toUtf8().constData())))
                                       .object();
        const bool drawn = answer.value("ok").toBool();
        error = answer.value("error").toString();
        const QImage drawnPicture(scratch);
        QFile::remove(scratch);
        // A program with nothing drawn on it comes back as that answer: its picture is black.
        const bool empty = error == QLatin1String("there's nothing to show");
        if ((drawn && !drawnPicture.isNull()) || empty) {
            picture = QImage(run->size, QImage::Format_RGB32);
            picture.fill(Qt::black);
            error.clear();
            if (empty) {
                return true;
            }
            QPainter painter(&picture);
            const QImage fitted = drawnPicture.scaled(run->size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            painter.drawImage((run->size.width() - fitted.width()) / 2, (run->size.height() - fitted.height()) / 2,
                              fitted);
            return true;
        }
        // The renderer may still be starting: the loop goes on meanwhile.
        waitInLoop(kRenderReadRetryMs);
    }
    return false;
}

void captureSceneStep(const RenderScenesPtr& run, int index) {
    const QString name = run->scenes.at(index).toObject().value("name").toString();
    QImage picture;
    QString error;
    const bool read =
        drawProgramPicture(run, picture, QDir(run->folder).filePath(QStringLiteral(".drawing.png")), error);
    if (!read) {
        qWarning().noquote() << "render-scenes: couldn't draw" << name + ":" << error;
    }
    const QString file = QStringLiteral("%1.png").arg(index, 2, 10, QLatin1Char('0'));
    const bool saved = read && picture.save(QDir(run->folder).filePath(file));
    run->results.append(QJsonObject{{"file", saved ? file : QString()}, {"name", name}});
    renderSceneStep(run, index + 1);
}

void renderSceneStep(const RenderScenesPtr& run, int index) {
    if (index < run->scenes.size()) {
        const StateReaders& state = run->client->readers();
        run->client->transact(QStringLiteral("Render scene"),
                              QJsonArray{QJsonObject{{"cmd", "set_program"},
                                                     {"canvas", state.mainCanvas().value("id")},
                                                     {"scene", run->scenes.at(index).toObject().value("id")}}});
        QTimer::singleShot(renderSettleWaitMs(), run->app, [run, index] { captureSceneStep(run, index); });
        return;
    }
    QFile indexFile(QDir(run->folder).filePath(QStringLiteral("scenes.json")));
    if (indexFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        indexFile.write(QJsonDocument(run->results).toJson(QJsonDocument::Indented));
    }
    qInfo().noquote() << "render-scenes:" << run->results.size() << "scenes";
    endRun(0);
}

void armRenderScenes(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    auto run = std::make_shared<RenderScenesRun>();
    run->app = frame.app;
    run->client = frame.client;
    run->folder = folder;
    run->size = renderPictureSize(switchValue(frame.arguments, QStringLiteral("--size")));
    for (PreviewWidget* preview : frame.window->findChildren<PreviewWidget*>()) {
        if (!preview->isVertical()) {
            run->preview = preview;
            break;
        }
    }
    if (run->preview != nullptr) {
        run->preview->initGpu();
        run->renderer = run->preview->renderer();
    }
    if (run->renderer == nullptr) {
        // Armed before the event loop runs: the code is given once it does.
        QTimer::singleShot(0, frame.app, [] { endRun(kNoRenderer); });
        return;
    }
    core_renderer_set_cpu_frames(run->renderer, 1);
    // A recorded chat first, so that chat overlays have lines to show.
    const QString replay = switchValue(frame.arguments, QStringLiteral("--chat-replay"));
    if (!replay.isEmpty()) {
        QFile file(replay);
        const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        qInfo().noquote() << QStringLiteral("chat-replay: injected") << injectChat(text);
    }
    for (const QJsonValue& scene : frame.client->readers().collection().value("scenes").toArray()) {
        run->scenes.append(scene.toObject());
    }
    QTimer::singleShot(kRenderFirstSceneAfterMs, frame.app, [run] { renderSceneStep(run, 0); });
}

}  // namespace

HookRow renderScenesHook() {
    HookRow row;
    row.name = QStringLiteral("--render-scenes");
    row.value = ValueKind::Path;
    row.exitCodes = {0, kNoRenderer};
    row.arm = [](HookFrame& frame, const QString& folder) { armRenderScenes(frame, folder); };
    return row;
}

}  // namespace tandra::selftest
