#include "selftest/hooks/web/web_interact_hook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QCheckBox>

#include <cmath>
#include <functional>
#include <memory>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "inspector/inspector_panel.h"
#include "preview/widget/layer_menu_filler.h"
#include "selftest/harness/routines.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "web/interact_window.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 360;
const QString kLayerName = QStringLiteral("Interact page");
const QString kTyped = QStringLiteral("Tandra");
const QString kCommitted = QStringLiteral("こんにちは");

const char* const kPage = R"page(<!doctype html>
<html><head><meta charset="utf-8"></head>
<body style="margin:0;background:#000;font:16px sans-serif">
<div id="m0" style="position:absolute;left:0;top:0;width:40px;height:40px;background:rgb(255,0,0)"></div>
<div id="m1" style="position:absolute;left:50px;top:0;width:40px;height:40px;background:rgb(255,0,0)"></div>
<div id="m2" style="position:absolute;left:100px;top:0;width:40px;height:40px;background:rgb(255,0,0)"></div>
<div id="m3" style="position:absolute;left:150px;top:0;width:40px;height:40px;background:rgb(255,0,0)"></div>
<button id="btn" style="position:absolute;left:20px;top:80px;width:200px;height:80px;cursor:pointer">Press</button>
<input id="t1" style="position:absolute;left:20px;top:200px;width:200px;height:30px">
<input id="t2" style="position:absolute;left:20px;top:260px;width:200px;height:30px">
<div id="sc" style="position:absolute;left:300px;top:80px;width:200px;height:150px;overflow:auto;background:#222"><div style="height:3000px">scroll</div></div>
<script>
var green = "rgb(0, 255, 0)";
function mark(i) { document.getElementById("m" + i).style.background = green; }
document.getElementById("btn").addEventListener("click", function () { mark(0); });
document.getElementById("t1").addEventListener("input", function (e) { if (e.target.value === "Tandra") mark(1); });
document.getElementById("sc").addEventListener("scroll", function (e) { if (e.target.scrollTop > 0) mark(2); });
document.getElementById("t2").addEventListener("input", function (e) { if (e.target.value === "こんにちは") mark(3); });
</script>
</body></html>
)page";

// Deletions asked for meanwhile (a window closed) wait for the loop they were asked in, which
// the nested loops of these waits never return to: they are done at each slice.
void finishDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// True as soon as `holds` does; false once more than `limitMs` passed. The loop runs meanwhile.
bool waitUntil(const std::function<bool()>& holds, int limitMs) {
    return waitForCondition(
        [&] {
            finishDeletions();
            return holds();
        },
        limitMs, 20);
}

void pause(int ms) {
    pauseInSlices(ms, 20, finishDeletions);
}

void reportCheck(int& failures, bool passed, const QString& text) {
    qInfo().noquote() << (passed ? QStringLiteral("web-interact: ok    ")
                                 : QStringLiteral("web-interact: FAIL  ")) +
                             text;
    if (!passed) {
        ++failures;
    }
}

QString itemIdOfAddItem(const QJsonArray& commands) {
    for (const QJsonValue& command : commands) {
        if (command.toObject().value("cmd").toString() == QLatin1String("add_item")) {
            return command.toObject().value("item").toObject().value("id").toString();
        }
    }
    return {};
}

QImage pagePicture(const QString& sourceId) {
    const auto& picture = webinteract::handlers().picture;
    if (!picture) {
        return {};
    }
    quint64 frame = 0;
    return picture(sourceId, 0, &frame);
}

bool isRed(QColor c) {
    return c.red() > 200 && c.green() < 80;
}

bool isGreen(QColor c) {
    return c.green() > 200 && c.red() < 80;
}

// Drives one Interact view with the events a user's hand would make.
class ViewHand {
  public:
    explicit ViewHand(WebInteractView* view) : view_(view) {}

    QPointF toView(QPointF page) const {
        const QRectF r = view_->pictureRect();
        return {r.left() + r.width() * (page.x() + 0.5) / kPageWidth,
                r.top() + r.height() * (page.y() + 0.5) / kPageHeight};
    }

    QColor markerColor(int index) const {
        const QImage picture = view_->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        const QPointF at = toView(QPointF(20 + 50 * index, 20));
        const QPoint pixel(static_cast<int>(std::lround(at.x() * ratio)),
                           static_cast<int>(std::lround(at.y() * ratio)));
        return picture.valid(pixel) ? picture.pixelColor(pixel) : QColor();
    }

    bool markers(const std::function<bool(QColor)>& test, int upTo) const {
        for (int i = 0; i < upTo; ++i) {
            if (!test(markerColor(i))) {
                return false;
            }
        }
        return true;
    }

    void mouse(QEvent::Type type, QPointF page, Qt::MouseButton button, Qt::MouseButtons held) {
        const QPointF at = toView(page);
        QMouseEvent event(type, at, view_->mapToGlobal(at), button, held, Qt::NoModifier,
                          QPointingDevice::primaryPointingDevice());
        QApplication::sendEvent(view_, &event);
    }

    void hover(QPointF page) { mouse(QEvent::MouseMove, page, Qt::NoButton, Qt::NoButton); }

    void clickAt(QPointF page) {
        hover(page);
        mouse(QEvent::MouseButtonPress, page, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, page, Qt::LeftButton, Qt::NoButton);
    }

    void type(const QString& text) {
        for (const QChar c : text) {
            const int key = c.toUpper().unicode();
            const Qt::KeyboardModifiers mods = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, key, mods, 0, 0, 0, QString(c), false, 1,
                                QInputDevice::primaryKeyboard());
                QApplication::sendEvent(view_, &event);
            }
        }
    }

    void wheel(QPointF page) {
        const QPointF at = toView(page);
        QWheelEvent event(at, view_->mapToGlobal(at), QPoint(0, 0), QPoint(0, -360), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view_, &event);
    }

    void commit(const QString& text) {
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text, 0, 0);
        QApplication::sendEvent(view_, &event);
    }

    void focusIn() {
        QFocusEvent event(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(view_, &event);
    }

    Qt::CursorShape cursor() const { return view_->cursor().shape(); }

  private:
    WebInteractView* view_;
};

void rendererNotes(MainWindow& main, const QString& sourceId) {
    TandraRenderer* renderer = main.renderer();
    QByteArray status = "null";
    if (renderer != nullptr) {
        const QByteArray report =
            takeCoreString(core_renderer_source_status(renderer, sourceId.toUtf8().constData()));
        if (!report.isEmpty()) {
            status = report;
        }
    }
    qInfo().noquote() << QStringLiteral("web-interact: note  renderer %1 status %2")
                             .arg(renderer != nullptr ? "up" : "none", QString::fromUtf8(status));
}

}  // namespace

int webInteractCheck(MainWindow& main, CoreClient& client, const QString& folder) {
    int failures = 0;
    main.show();
    QDir().mkpath(folder);
    const QString pagePath = QDir(folder).absoluteFilePath(QStringLiteral("interact.html"));
    {
        QFile page(pagePath);
        const bool written = page.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                             page.write(kPage) > 0;
        reportCheck(failures, written, QStringLiteral("the page is written"));
    }
    // The pages' pictures come through the preview's renderer: it starts now if it hasn't.
    (void)main.renderer();
    reportCheck(failures, waitUntil([] { return webinteract::available(); }, 20000),
                QStringLiteral("the renderer is up for Interact"));
    if (failures != 0) {
        return 1;
    }

    const QJsonObject values{{"url", typedText(pagePath)},
                             {"width", typedInt(kPageWidth)},
                             {"height", typedInt(kPageHeight)},
                             {"shut_down_when_hidden", typedBool(true)}};
    QJsonArray commands =
        newSourceValues(client, QStringLiteral("tandra.browser"), kLayerName, values, false, {});
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QJsonObject command = commands.at(i).toObject();
        if (command.value("cmd").toString() == QLatin1String("add_item")) {
            QJsonObject item = command.value("item").toObject();
            item.insert("visible", false);
            command.insert("item", item);
            commands.replace(i, command);
        }
    }
    reportCheck(failures, client.transact(kLayerName, commands),
                QStringLiteral("a web page layer, hidden, \"Shut down when hidden\""));
    const QString sourceId = commands.isEmpty() ? QString() : commands.at(0).toObject().value("id").toString();
    const QString itemId = itemIdOfAddItem(commands);

    pause(3000);
    reportCheck(failures, pagePicture(sourceId).isNull(),
                QStringLiteral("its page isn't running (hidden and shut down)"));

    if (auto* inspector = main.findChild<InspectorPanel*>()) {
        inspector->showItem(itemId);
        const bool offered = waitUntil(
            [&] { return inspector->findChild<QToolButton*>(QStringLiteral("WebInteract")) != nullptr; },
            5000);
        reportCheck(failures, offered, QStringLiteral("the Inspector has \"Interact…\" for it"));
        if (auto* button = inspector->findChild<QToolButton*>(QStringLiteral("WebInteract"))) {
            reportCheck(failures,
                        button->isEnabled() &&
                            button->text() == QCoreApplication::translate("tandra::webinteract",
                                                                          "Interact\u2026"),
                        QStringLiteral("enabled, \"Interact…\""));
        }
        reportCheck(failures,
                    inspector->findChild<QCheckBox*>(QStringLiteral("WebPrivate")) != nullptr &&
                        inspector->findChild<QToolButton*>(QStringLiteral("WebClearLogins")) != nullptr,
                    QStringLiteral("and \"Private (don't keep logins)\" and \"Clear saved logins…\""));
    } else {
        qInfo().noquote() << QStringLiteral("web-interact: FAIL  the Inspector");
        ++failures;
    }

    QMenu menu;
    fillLayerMenuFor(&menu, itemId);
    QAction* interact = menu.findChild<QAction*>(QStringLiteral("WebInteract"));
    if (interact == nullptr) {
        const QList<QAction*> actions = menu.actions();
        for (auto it = actions.rbegin(); it != actions.rend(); ++it) {
            if ((*it)->objectName() == QLatin1String("WebInteract")) {
                interact = *it;
                break;
            }
        }
    }
    reportCheck(failures, interact != nullptr && interact->isEnabled(),
                QStringLiteral("its layer menu has \"Interact…\""));
    if (interact == nullptr) {
        return 1;
    }
    interact->trigger();
    const bool opened = waitUntil([&] { return webinteract::findWindow(sourceId) != nullptr; }, 3000);
    reportCheck(failures, opened, QStringLiteral("it opens the Interact window"));
    if (!opened) {
        return 1;
    }
    QPointer<WebInteractWindow> window = webinteract::findWindow(sourceId);
    WebInteractView* view = window->view();
    ViewHand hand(view);
    const QString expectedTitle =
        QCoreApplication::translate("tandra::WebInteractWindow", "Interact: %1").arg(kLayerName);
    reportCheck(failures, window->windowTitle() == expectedTitle,
                QStringLiteral("titled \"%1\"").arg(window->windowTitle()));

    const bool pictured = waitUntil([&] { return view->hasPicture(); }, 30000);
    reportCheck(failures, pictured, QStringLiteral("the page starts for the window and its picture shows"));
    if (!pictured) {
        rendererNotes(main, sourceId);
        return 1;
    }
    const QSize size = view->pageSize();
    reportCheck(failures, size == QSize(kPageWidth, kPageHeight),
                QStringLiteral("at its own size (%1x%2)").arg(size.width()).arg(size.height()));
    window->resize(480, 270);
    waitUntil([&] { return view->size() == QSize(480, 270); }, 3000);
    reportCheck(failures, view->pictureRect() == QRectF(0, 0, 480, 270),
                QStringLiteral("scaled to the window, its shape kept"));
    reportCheck(failures, waitUntil([&] { return hand.markers(isRed, 4); }, 10000),
                QStringLiteral("the window shows the page (its markers, red)"));
    view->grab().save(QDir(folder).filePath(QStringLiteral("interact-start.png")));

    hand.focusIn();
    hand.hover(QPointF(120, 120));
    reportCheck(failures,
                waitUntil([&] { return hand.cursor() == Qt::PointingHandCursor; }, 10000),
                QStringLiteral("over the button the pointer is the page's hand"));
    hand.clickAt(QPointF(120, 120));
    reportCheck(failures, waitUntil([&] { return isGreen(hand.markerColor(0)); }, 10000),
                QStringLiteral("a click on the button reaches the page"));
    hand.clickAt(QPointF(120, 215));
    reportCheck(failures, waitUntil([&] { return hand.cursor() == Qt::IBeamCursor; }, 10000),
                QStringLiteral("over the field the pointer is a text beam"));
    hand.type(kTyped);
    reportCheck(failures, waitUntil([&] { return isGreen(hand.markerColor(1)); }, 10000),
                QStringLiteral("\"Tandra\" typed key by key reaches the field"));
    hand.wheel(QPointF(400, 150));
    reportCheck(failures, waitUntil([&] { return isGreen(hand.markerColor(2)); }, 10000),
                QStringLiteral("the wheel scrolls the page's scroll area"));
    hand.clickAt(QPointF(120, 275));
    pause(500);
    hand.commit(kCommitted);
    reportCheck(failures, waitUntil([&] { return isGreen(hand.markerColor(3)); }, 10000),
                QStringLiteral("an input method's commit reaches the second field"));
    view->grab().save(QDir(folder).filePath(QStringLiteral("interact-done.png")));

    window->close();
    reportCheck(failures, waitUntil([&] { return window.isNull(); }, 3000),
                QStringLiteral("the window closes"));
    reportCheck(failures, waitUntil([&] { return pagePicture(sourceId).isNull(); }, 15000),
                QStringLiteral("and the hidden page shuts down again"));
    if (failures == 0) {
        qInfo().noquote() << QStringLiteral("web-interact: ok");
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace tandra::selftest
