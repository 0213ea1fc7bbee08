#include "selftest/hooks/chat/chat_resize_hook.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMouseEvent>
#include <QPolygonF>
#include <QScrollArea>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "inspector/inspector_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/chat/chat_core_calls.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kChatResizeAtMs = 1500;
constexpr int kChatResizeNoChat = 4;
constexpr int kChatResizeNoPreview = 5;
constexpr int kChatResizeNoFade = 6;
constexpr int kChatResizeFailed = 8;
constexpr int kCanvasTries = 200;
constexpr int kCanvasPauseMs = 20;
constexpr int kChatResizeAlerts = 8;
constexpr int kChatResizeMoves = 8;
constexpr int kFadeSteps = 5;
constexpr int kCanvasWidth = 1920;
constexpr int kCanvasHeight = 1080;

struct ChatResizeState {
    QWidget* window = nullptr;
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    QString item;
    QString source;
    double ref = 1080;
    QString folder;
    QJsonObject placed;
};

void pumpFor(int ms) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, kCanvasPauseMs);
    }
}

QString compactJson(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
}

class ChatResizeRun {
  public:
    explicit ChatResizeRun(const ChatResizeState& state) : s_(state), client_(*state.client) {}

    int run() {
        preview_ = s_.window->findChild<PreviewWidget*>();
        const QString name = client_.readers().displayName(s_.source);
        if (preview_ == nullptr || s_.main == nullptr || !s_.main->selectLayerNamed(name)) {
            return kChatResizeNoPreview;
        }
        QCoreApplication::processEvents();
        scale_ = preview_->canvasRect().height();

        const double t0 = textSize();
        const QSizeF s0 = boxSize();
        const bool pictureOk = canvasShot(QStringLiteral("overlay-before.png"));
        windowShot(s_.window, QStringLiteral("canvas-before.png"));

        const QPolygonF o0 = outline();
        const QPointF start = o0.value(2);
        const QPointF end = start + QPointF(260, -120);
        send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 4; ++k) {
            send(QEvent::MouseMove, start + (end - start) * k / kChatResizeMoves, Qt::NoButton, Qt::LeftButton);
        }
        pumpFor(120);
        send(QEvent::MouseMove, start + (end - start) * 0.5 + QPointF(0.5, 0), Qt::NoButton, Qt::LeftButton);
        pumpFor(60);
        const QSizeF sm = boxSize();
        const double wm = boxField("ChatBoxWidth");
        qInfo().noquote() << "chat-resize: mid-drag box" << sm.width() * s_.ref << "x" << sm.height() * s_.ref
                          << "px | Inspector Box width" << wm;
        const bool midOk =
            pictureOk && sm.width() > s0.width() + 1e-6 && std::abs(wm - std::round(sm.width() * s_.ref)) < 0.5;
        for (int k = 5; k <= kChatResizeMoves; ++k) {
            send(QEvent::MouseMove, start + (end - start) * k / kChatResizeMoves, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
        pumpFor(400);

        const QJsonObject t1 = transform();
        const QSizeF s1 = boxSize();
        const QPolygonF o1 = outline();
        const double ow = QLineF(o1.value(0), o1.value(1)).length() / scale_;
        const double oh = QLineF(o1.value(1), o1.value(2)).length() / scale_;
        const double moved = QLineF(o0.value(0), o1.value(0)).length();
        const double off = QLineF(o1.value(2), end).length();
        const double boxW = boxField("ChatBoxWidth");
        const double boxH = boxField("ChatBoxHeight");
        qInfo().noquote() << "chat-resize: box" << s0.width() * s_.ref << "x" << s0.height() * s_.ref << "->"
                          << s1.width() * s_.ref << "x" << s1.height() * s_.ref << "px | scale"
                          << compactJson(t1.value("scale")) << "| outline" << ow * s_.ref << "x" << oh * s_.ref
                          << "px | top-left moved" << moved << "px | corner off the mouse" << off
                          << "px | text size" << t0 * s_.ref << "->" << textSize() * s_.ref << "px | Inspector Box"
                          << QStringLiteral("%1x%2").arg(boxW).arg(boxH);
        const bool dragOk = midOk && t1.value("scale").toArray() == QJsonArray{1, 1} &&
                            s1.width() > s0.width() * 1.2 && s1.height() < s0.height() * 0.95 &&
                            std::abs(ow - s1.width()) < 1e-6 && std::abs(oh - s1.height()) < 1e-6 && moved < 1e-6 &&
                            off <= 1 && textSize() == t0 && std::abs(boxW - std::round(s1.width() * s_.ref)) < 0.5 &&
                            std::abs(boxH - std::round(s1.height() * s_.ref)) < 0.5;

        client_.undo();
        pumpFor(100);
        const bool undoOk = boxSize() == s0 && transform() == s_.placed;
        client_.redo();
        pumpFor(100);
        const bool redoOk = boxSize() == s1 && transform() == t1;
        qInfo().noquote() << "chat-resize: one undo restores box and place" << undoOk << "| redo" << redoOk
                          << "| undo label now" << client_.undoLabel();

        pumpFor(900);
        const bool afterOk = canvasShot(QStringLiteral("overlay-after.png"));
        const bool stageOk = dragOk && undoOk && redoOk && afterOk;
        windowShot(s_.window, QStringLiteral("canvas-after.png"));

        QJsonObject old = t1;
        old.insert("scale", QJsonArray{1.25, 1.25});
        client_.transact(QStringLiteral("Old scale"),
                         QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", s_.item}, {"transform", old}}});
        pumpFor(100);
        const QSizeF s2 = boxSize();
        const QPolygonF o2 = outline();
        const QPointF start2 = o2.value(2);
        const QPointF end2 = start2 + QPointF(-100, 40);
        send(QEvent::MouseButtonPress, start2, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= kChatResizeMoves; ++k) {
            send(QEvent::MouseMove, start2 + (end2 - start2) * k / kChatResizeMoves, Qt::NoButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, end2, Qt::LeftButton, Qt::NoButton);
        pumpFor(200);
        const QJsonObject t3 = transform();
        const QPolygonF o3 = outline();
        const QSizeF s3 = boxSize();
        const double off2 = QLineF(o3.value(2), end2).length();
        const double moved2 = QLineF(o2.value(0), o3.value(0)).length();
        qInfo().noquote() << "chat-resize: saved at 1.25x -> scale" << compactJson(t3.value("scale")) << "| box"
                          << s2.width() * s_.ref << "x" << s2.height() * s_.ref << "->" << s3.width() * s_.ref << "x"
                          << s3.height() * s_.ref << "px | corner off the mouse" << off2 << "px | top-left moved"
                          << moved2 << "px";
        const bool scaledOk = stageOk && t3.value("scale").toArray() == QJsonArray{1.25, 1.25} &&
                              s3.width() < s2.width() && s3.height() > s2.height() && off2 <= 1 && moved2 < 1e-6;
        client_.undo();
        client_.undo();
        pumpFor(100);

        QAbstractSpinBox* fade = nullptr;
        for (QAbstractSpinBox* box : s_.window->findChildren<QAbstractSpinBox*>()) {
            if (box->accessibleName() == QLatin1String("Fade after")) {
                fade = box;
                break;
            }
        }
        auto* inspector = s_.window->findChild<InspectorPanel*>();
        if (fade == nullptr || inspector == nullptr) {
            qInfo().noquote() << "chat-resize: FAIL no Fade after field";
            return kChatResizeNoFade;
        }
        for (QWidget* up = fade->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(fade, 0, 160);
                break;
            }
        }
        pumpFor(150);
        windowShot(inspector, QStringLiteral("inspector-fade-stay.png"));
        const QString before = fade->text();
        fade->setFocus();
        for (int step = 0; step < kFadeSteps; ++step) {
            fade->stepUp();
        }
        pumpFor(150);
        const double stored = valueFloat(client_.readers().source(s_.source), QStringLiteral("fade_after"), -1);
        qInfo().noquote() << "chat-resize: Fade after" << before << "-> 5 steps up:" << fade->text() << "| stored"
                          << stored;
        const bool allOk = scaledOk && before == QLatin1String("Stay") && fade->text() == QLatin1String("1 min") &&
                           stored == 60;
        windowShot(inspector, QStringLiteral("inspector-fade-1min.png"));
        qInfo().noquote() << "chat-resize:" << (allOk ? "ALL OK" : "FAIL");
        return allOk ? 0 : kChatResizeFailed;
    }

  private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, preview_->mapToGlobal(at), button, held, Qt::ControlModifier,
                          QPointingDevice::primaryPointingDevice());
        QCoreApplication::sendEvent(preview_, &event);
    }
    QSizeF boxSize() const {
        const QPointF size = valueVec2(client_.readers().source(s_.source), QStringLiteral("size"), QPointF());
        return {size.x(), size.y()};
    }
    double textSize() const {
        return valueFloat(client_.readers().source(s_.source), QStringLiteral("text_size"), -1);
    }
    QJsonObject transform() const { return itemTransform(client_, s_.item); }
    QPolygonF outline() const { return layerOutlineOnPreview(*preview_, client_, s_.item); }
    double boxField(const char* name) const {
        auto* field = s_.window->findChild<QDoubleSpinBox*>(QLatin1String(name));
        return field != nullptr ? field->value() : -1;
    }
    bool canvasShot(const QString& name) const {
        const QImage picture = chatResizeCanvasPicture(s_.main, client_);
        return !picture.isNull() && picture.save(QDir(s_.folder).filePath(name));
    }
    void windowShot(QWidget* widget, const QString& name) const {
        savePicture(widget, QDir(s_.folder).filePath(name));
    }

    ChatResizeState s_;
    CoreClient& client_;
    PreviewWidget* preview_ = nullptr;
    double scale_ = 1;
};

}  // namespace

QImage chatResizeCanvasPicture(MainWindow* main, CoreClient& client) {
    TandraRenderer* renderer = main != nullptr ? main->renderer() : nullptr;
    if (renderer == nullptr) {
        return {};
    }
    QImage picture(kCanvasWidth, kCanvasHeight, QImage::Format_ARGB32);
    for (int attempt = 0; attempt < kCanvasTries; ++attempt) {
        core_renderer_want(renderer, client.handle(), 0, kCanvasWidth, kCanvasHeight);
        if (core_frame_copy_main(renderer, client.handle(), kCanvasWidth, kCanvasHeight, picture.bits(),
                                 static_cast<uint64_t>(picture.sizeInBytes())) == 0) {
            return picture;
        }
        QThread::msleep(kCanvasPauseMs);
        QCoreApplication::processEvents();
    }
    return {};
}

HookRow chatResizeHook() {
    HookRow row;
    row.name = QStringLiteral("--chat-resize-shots");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.editsCollection = true;
    row.exitCodes = {0, kChatResizeNoChat, kChatResizeNoPreview, kChatResizeNoFade, kChatResizeFailed};
    row.arm = [](HookFrame& frame, const QString& folder) {
        ChatResizeState state;
        state.window = frame.window;
        state.main = frame.main;
        state.client = frame.client;
        state.folder = folder;
        QDir().mkpath(folder);
        const StateReaders& readers = frame.client->readers();
        const QJsonArray resolution = readers.mainCanvas().value("resolution").toArray();
        const double h = resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080;
        state.ref = readers.mainCanvas().value("reference_height_px").toDouble(1080);
        for (const QJsonValue& value : readers.mainItems(readers.editScene())) {
            const QJsonObject item = value.toObject();
            const QString source = item.value("content").toObject().value("source").toString();
            if (readers.source(source).value("type_id").toString() == QLatin1String("tandra.chat")) {
                state.item = item.value("id").toString();
                state.source = source;
            }
        }
        if (state.item.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(kChatResizeNoChat); });
            return;
        }
        state.placed = QJsonObject{{"pos", QJsonArray{120 / h, 120 / h}},
                                   {"anchor", QJsonArray{0, 0}},
                                   {"scale", QJsonArray{1, 1}},
                                   {"rotation", 0},
                                   {"bounds", QJsonValue::Null}};
        frame.client->transact(QStringLiteral("Place chat"),
                               QJsonArray{QJsonObject{
                                   {"cmd", "set_transform"}, {"item", state.item}, {"transform", state.placed}}});
        for (int alert = 0; alert < kChatResizeAlerts; ++alert) {
            sendTestAlert("message");
        }
        // What the core keeps of the placed transform is what undo must bring back.
        state.placed = itemTransform(*frame.client, state.item);
        QWidget* window = frame.window;
        window->show();
        QTimer::singleShot(kChatResizeAtMs, window, [state] { endRun(ChatResizeRun(state).run()); });
    };
    return row;
}

}  // namespace tandra::selftest
