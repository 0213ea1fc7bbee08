#include "selftest/hooks/preview/click_at_hook.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kClickAtAfterMs = 2500;

void sendClickAt(QWidget* preview, QPointF at, QEvent::Type type, Qt::MouseButtons held) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(preview, &event);
}

// What the edited scene's selected layer shows; "(none)" when it holds no such layer.
QString pickedName(const CoreClient& client, const QString& selected) {
    const StateReaders& state = client.readers();
    QString name = QStringLiteral("(none)");
    for (const QJsonValue& value : state.mainItems(state.editScene())) {
        const QJsonObject item = value.toObject();
        if (item.value("id").toString() == selected) {
            const QJsonObject content = item.value("content").toObject();
            name = state.displayName(content.value(content.value("kind").toString() == QLatin1String("scene")
                                                       ? QLatin1String("scene")
                                                       : QLatin1String("source"))
                                         .toString());
        }
    }
    return name;
}

int clickAtPoints(QWidget* window, MainWindow* main, const CoreClient& client, const QStringList& points,
                  const QString& path) {
    auto* preview = window->findChild<PreviewWidget*>();
    if (preview != nullptr) {
        for (const QString& point : points) {
            const QRectF canvas = preview->canvasRect();
            const QPointF fraction = clickFraction(point);
            const QPointF at(canvas.left() + fraction.x() * canvas.width(),
                             canvas.top() + fraction.y() * canvas.height());
            sendClickAt(preview, at, QEvent::MouseButtonPress, Qt::LeftButton);
            sendClickAt(preview, at, QEvent::MouseButtonRelease, Qt::NoButton);
            const QString selected = main != nullptr ? main->selectedItem() : preview->selectedItem();
            qInfo().noquote() << "click-at" << point << "->" << pickedName(client, selected);
        }
    }
    return pictureOf(window, path);
}

}  // namespace

QPointF clickFraction(const QString& point) {
    const QStringList parts = point.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    const auto part = [&parts](qsizetype at) { return at < parts.size() ? parts.at(at).toDouble() : 0.0; };
    return {part(0), part(1)};
}

HookRow clickAtHook() {
    HookRow row;
    row.name = QStringLiteral("--click-at");
    row.value = ValueKind::Text;
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3};
    row.arm = [](HookFrame& frame, const QString& value) {
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const QStringList points = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
        const QString path = frame.picturePath;
        window->show();
        QTimer::singleShot(kClickAtAfterMs, window, [window, main, client, points, path] {
            endRun(clickAtPoints(window, main, *client, points, path));
        });
    };
    return row;
}

}  // namespace tandra::selftest
