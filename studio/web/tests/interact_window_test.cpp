#include "web/interact_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "web/page_actions.h"

namespace tandra {
namespace {

using webinteract::Handlers;

constexpr int kHang = 10000;  // ms: only a hang waits this long

// A page the handlers stand in for: its picture, cursor and every message it was sent.
struct FakePage {
    QSize size{1920, 1080};
    quint64 frame = 0;
    int cursor = -1;
    bool acceptHold = true;
    QStringList messages;
    QStringList holds;

    void install() {
        Handlers handlers;
        handlers.setInteracting = [this](const QString& id, bool on) {
            holds << id + (on ? " on" : " off");
            return acceptHold;
        };
        handlers.sendInput = [this](const QString&, const QJsonObject& message) {
            messages << QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
            return true;
        };
        handlers.picture = [this](const QString&, quint64 since, quint64* number) -> QImage {
            if (frame == 0 || frame <= since) {
                return {};
            }
            *number = frame;
            QImage picture(size, QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            return picture;
        };
        handlers.cursor = [this](const QString&) { return cursor; };
        webinteract::setHandlers(std::move(handlers));
    }
    QStringList take() { return std::exchange(messages, {}); }
};

class InteractWindow : public ::testing::Test {
  protected:
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<WebInteractWindow*>(widget) != nullptr) {
                delete widget;
            }
        }
        webinteract::setHandlers({});
        webreload::setHandler({});
    }
    // Outlives every window: a window's end still calls the handlers.
    FakePage page;
};

TEST_F(InteractWindow, ThePagesPictureFillsTheViewWithItsShapeKept) {
    const QRectF r = webinteract::fitRect(QSizeF(1000, 500), QSize(1920, 1080));
    EXPECT_NEAR(r.width(), 888.89, 0.01);
    EXPECT_NEAR(r.left(), 55.56, 0.01);
    EXPECT_DOUBLE_EQ(r.top(), 0);
    EXPECT_EQ(webinteract::fitRect(QSizeF(-5, 40), QSize(10, 10)), QRectF(0, 0, 0, 40));
    EXPECT_EQ(webinteract::fitRect(QSizeF(100, 40), QSize(0, 10)), QRectF(0, 0, 100, 40));
    struct Case {
        QPointF at;
        bool clamp;
        std::optional<QPoint> pixel;
    };
    const Case cases[] = {
        {{50, 250}, false, std::nullopt},  // in the bar beside the picture
        {{50, 250}, true, QPoint(0, 540)},
        {{500, 250}, false, QPoint(960, 540)},
        {{944, 499.9}, false, QPoint(1919, 1079)},
        {{944.45, 250}, false, std::nullopt},  // the right edge is outside
        {{2000, -40}, true, QPoint(1919, 0)},
        {{55.56, 0}, false, QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(webinteract::toPagePoint(c.at, QSizeF(1000, 500), QSize(1920, 1080), c.clamp),
                  c.pixel)
            << c.at.x() << "," << c.at.y() << (c.clamp ? " clamped" : "");
    }
    EXPECT_EQ(webinteract::toPagePoint({1, 1}, QSizeF(1000, 500), QSize(), true), std::nullopt);
}

TEST_F(InteractWindow, CursorKindsGiveTheirShapes) {
    const std::pair<int, Qt::CursorShape> cases[] = {
        {0, Qt::ArrowCursor},        {1, Qt::PointingHandCursor}, {2, Qt::IBeamCursor},
        {4, Qt::BusyCursor},         {6, Qt::WhatsThisCursor},    {10, Qt::SizeFDiagCursor},
        {11, Qt::SizeBDiagCursor},   {12, Qt::ForbiddenCursor},   {14, Qt::ClosedHandCursor},
        {15, Qt::BlankCursor},       {16, Qt::ArrowCursor},       {-1, Qt::ArrowCursor},
    };
    for (const auto& [kind, shape] : cases) {
        EXPECT_EQ(webinteract::cursorShape(kind), shape) << kind;
    }
}

TEST_F(InteractWindow, WithoutHandlersTheActionsAreOffAndDoNothing) {
    struct Case {
        QString typeId;
        bool actions;
    };
    const Case cases[] = {{"tandra.browser", true},
                          {"Tandra.Browser", false},
                          {"tandra.browser ", false},
                          {"tandra.text", false},
                          {"", false}};
    for (const Case& c : cases) {
        QMenu menu;
        QAction* reload = webreload::menuAction(&menu, c.typeId, "page", QIcon());
        QAction* interact = webinteract::menuAction(&menu, c.typeId, "page", "Alerts", nullptr);
        EXPECT_EQ(reload != nullptr, c.actions) << c.typeId.toStdString();
        EXPECT_EQ(interact != nullptr, c.actions) << c.typeId.toStdString();
        EXPECT_EQ(menu.actions().size(), c.actions ? 2 : 0);
        if (c.actions) {
            EXPECT_FALSE(reload->isEnabled());
            EXPECT_FALSE(interact->isEnabled());
            EXPECT_EQ(reload->objectName(), "WebReloadPage");
            EXPECT_EQ(interact->objectName(), "WebInteract");
            EXPECT_EQ(interact->text(), QStringLiteral("Interact\u2026"));
            interact->trigger();
            EXPECT_EQ(webinteract::findWindow("page"), nullptr);
        }
    }
    QStringList reloaded;
    webreload::setHandler([&](const QString& id) {
        reloaded << id;
        return false;
    });
    QMenu menu;
    QAction* reload = webreload::menuAction(&menu, "tandra.browser", "page", QIcon());
    ASSERT_TRUE(reload->isEnabled());
    reload->trigger();
    webreload::reload(QString());
    EXPECT_EQ(reloaded, QStringList{"page"}) << "an empty id reloads nothing";
    QWidget form;
    QToolButton* interact = webinteract::button(&form);
    EXPECT_FALSE(interact->isEnabled());
    EXPECT_EQ(interact->toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_TRUE(webreload::button(QIcon(), &form)->isEnabled());
}

// Two menus for one layer: one window, one hold, the first title; closing releases the page once.
TEST_F(InteractWindow, OneWindowASourceThatHoldsThePageWhileOpen) {
    page.acceptHold = false;
    page.install();
    QWidget parent;
    parent.show();
    QMenu first;
    webinteract::menuAction(&first, "tandra.browser", "page-1", "Alerts", &parent)->trigger();
    WebInteractWindow* window = webinteract::findWindow("page-1");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Interact: Alerts");
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.holds.size() >= 3; }, kHang))
        << "a refused hold is asked again";
    page.acceptHold = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.holds.size() >= 4; }, kHang));
    QTest::qWait(100);
    const qsizetype holds = page.holds.size();
    QMenu second;
    webinteract::menuAction(&second, "tandra.browser", "page-1", "Renamed", &parent)->trigger();
    EXPECT_EQ(webinteract::findWindow("page-1"), window);
    EXPECT_EQ(window->windowTitle(), "Interact: Alerts");
    QTest::qWait(100);
    EXPECT_EQ(page.holds.size(), holds) << "an accepted hold is asked once";
    QPointer<WebInteractWindow> guard(window);
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, kHang));
    EXPECT_EQ(page.holds.count("page-1 off"), 1);
    EXPECT_EQ(page.holds.filter(" on").size(), holds);
    EXPECT_EQ(webinteract::findWindow("page-1"), nullptr);
}

TEST_F(InteractWindow, TheWindowTakesThePagesSizeOnceWithinMostOfTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize limit(qRound(area.width() * 0.8), qRound(area.height() * 0.8));
    for (const QSize size : {QSize(320, 180), QSize(3840, 2160)}) {
        page.frame = 0;
        page.size = size;
        page.install();
        webinteract::open("page-2", "Big", nullptr);
        WebInteractWindow* window = webinteract::findWindow("page-2");
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->size(), QSize(800, 450)) << "before the first picture";
        page.frame = 1;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->view()->hasPicture(); }, kHang));
        EXPECT_EQ(window->size(), size.scaled(limit.boundedTo(size), Qt::KeepAspectRatio));
        page.size = QSize(100, 100);
        page.frame = 2;
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->view()->pageSize() == QSize(100, 100); }, kHang));
        EXPECT_EQ(window->size(), size.scaled(limit.boundedTo(size), Qt::KeepAspectRatio))
            << "a page resized later leaves the window";
        delete window;
    }
}

TEST_F(InteractWindow, PointerAndKeysReachThePageAsMessages) {
    page.install();
    webinteract::open("page-3", "Alerts", nullptr);
    WebInteractWindow* window = webinteract::findWindow("page-3");
    ASSERT_NE(window, nullptr);
    WebInteractView* view = window->view();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::qWait(50);
    for (const QString& sent : page.take()) {
        EXPECT_TRUE(sent.contains("\"t\":\"focus\"")) << "no pointer message before a picture: "
                                                      << sent.toStdString();
    }
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor) << "a cursor of -1 changes nothing";
    page.frame = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, kHang));
    window->resize(1000, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->size() == QSize(1000, 500); }, kHang));
    page.cursor = 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->cursor().shape() == Qt::PointingHandCursor; }, kHang));
    page.take();

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 250));
    EXPECT_TRUE(page.take().filter("\"t\":\"down\"").isEmpty()) << "a press in the bar";
    QTest::mousePress(view, Qt::LeftButton, Qt::ShiftModifier, QPoint(500, 250));
    QTest::mouseMove(view, QPoint(990, 600));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(view, &leave);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(990, 600));
    QStringList pointer = page.take().filter(QRegularExpression("\"t\":\"(down|move|up|leave)\""));
    EXPECT_EQ(pointer, (QStringList{
                           R"({"button":"left","clicks":1,"mods":18,"t":"down","x":960,"y":540})",
                           R"({"mods":16,"t":"move","x":1919,"y":1079})",
                           R"({"button":"left","clicks":1,"mods":0,"t":"up","x":1919,"y":1079})",
                       }))
        << "a drag out of the picture reports its edge; no leave while held";
    QTest::mouseMove(view, QPoint(20, 20));
    EXPECT_TRUE(page.take().isEmpty()) << "hovering the bars sends nothing";
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(page.take(), QStringList{R"({"mods":0,"t":"leave","x":0,"y":0})"});

    // Qt delivers a double click as press, release, double click, release.
    const QPointF middle(500, 250);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, middle, view->mapToGlobal(middle), Qt::RightButton,
                          down ? Qt::MouseButtons(Qt::RightButton) : Qt::MouseButtons(Qt::NoButton),
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    const QStringList clicks = page.take().filter(QRegularExpression("\"t\":\"(down|up)\""));
    ASSERT_EQ(clicks.size(), 4);
    EXPECT_TRUE(clicks.at(2).contains("\"clicks\":2") && clicks.at(2).contains("\"right\""));

    QWheelEvent wheel(QPointF(500, 250), view->mapToGlobal(QPointF(500, 250)), QPoint(),
                      QPoint(0, -360), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    EXPECT_TRUE(wheel.isAccepted());
    EXPECT_EQ(page.take(), QStringList{R"({"dx":0,"dy":-360,"mods":0,"t":"wheel","x":960,"y":540})"});

    view->setFocus();
    QTest::keyClick(view, Qt::Key_Tab);
    const QStringList keys = page.take();
    EXPECT_FALSE(keys.filter("\"t\":\"keydown\"").isEmpty());
    EXPECT_FALSE(keys.filter("\"t\":\"keyup\"").isEmpty());
    EXPECT_TRUE(view->hasFocus()) << "Tab stays in the view";

    QInputMethodEvent composing(QStringLiteral("こん"), {});
    QApplication::sendEvent(view, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(QStringLiteral("こんにちは"));
    QApplication::sendEvent(view, &committed);
    EXPECT_EQ(page.take(), QStringList{QStringLiteral(R"({"t":"text","text":"こんにちは"})")});
    EXPECT_EQ(static_cast<QWidget*>(view)->inputMethodQuery(Qt::ImCursorRectangle).toRect(), QRect(500, 250, 1, 16));
}

TEST_F(InteractWindow, ATransparentPageShowsDarkGreyInsideTheDarkenedBars) {
    page.size = QSize(160, 90);
    page.frame = 1;
    page.install();
    webinteract::open("page-4", "Clear", nullptr);
    WebInteractWindow* window = webinteract::findWindow("page-4");
    ASSERT_NE(window, nullptr);
    WebInteractView* view = window->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasPicture(); }, kHang));
    view->resize(400, 90);
    const QImage shown = view->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    EXPECT_EQ(shown.pixel(QPoint(200, 45) * ratio), qRgb(24, 24, 24));
    EXPECT_EQ(shown.pixel(QPoint(5, 45) * ratio),
              view->palette().color(QPalette::Window).darker(140).rgb());
}

}  // namespace
}  // namespace tandra
