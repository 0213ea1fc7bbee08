// Projector windows against a real renderer (the graphics card through llvmpipe) on the
// offscreen platform, where they paint the pictures they copy back: what they show, their
// titles, what closes them, the size they ask for and their own menu.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <thread>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_window.h"
#include "testing/popup_menu.h"
#include "testing/projector_fixture.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::eventually;

class Projectors : public testing_support::ProjectorFixture {
  protected:
    QColor centre(ProjectorWindow* window) {
        return window->grab().toImage().pixelColor(window->rect().center());
    }
};

TEST_F(Projectors, ShowTheirSceneAndFollowItsName) {
    QPointer<ProjectorWindow> window =
        ProjectorWindow::open(ProjectorKind::Scene, ids.two, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(testing_support::exposed(window));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Two \u2013 Projector"));
    EXPECT_TRUE(eventually([&] { return centre(window) == QColor(0, 0, 255); }));
    EXPECT_GT(window->paintedCount(), 0u);
    ASSERT_TRUE(client.transact(
        "Rename",
        QJsonArray{QJsonObject{{"cmd", "rename"}, {"id", ids.two}, {"name", "Blue room"}}}));
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Blue room \u2013 Projector"));
}

TEST_F(Projectors, AProjectorOfASceneClosesWithItsSceneWhileTheProgramsStays) {
    QPointer<ProjectorWindow> scene = ProjectorWindow::open(ProjectorKind::Scene, ids.two, nullptr);
    QPointer<ProjectorWindow> program =
        ProjectorWindow::open(ProjectorKind::Program, QString(), nullptr);
    ASSERT_TRUE(scene && program);
    EXPECT_EQ(program->windowTitle(), QString::fromUtf8("Program \u2013 Projector"));
    ASSERT_TRUE(client.transact("Delete",
                                QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", ids.two}}}));
    EXPECT_TRUE(eventually([&] { return scene.isNull(); }));
    QTest::qWait(50);
    ASSERT_TRUE(program);
    EXPECT_EQ(ProjectorWindow::openWindows(), QList<ProjectorWindow*>{program.data()});
}

TEST_F(Projectors, ATargetTheCoreCannotShowOpensNoWindow) {
    const struct {
        const char* name;
        ProjectorKind kind;
        QString target;
    } cases[] = {
        {"a scene not in the collection", ProjectorKind::Scene,
         "0192f3a0-7a5e-7000-8000-00000000eeee"},
        {"a picture source (no live picture)", ProjectorKind::Source, testing_support::redSource},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectorWindow::open(c.kind, c.target, nullptr), nullptr) << c.name;
        EXPECT_TRUE(ProjectorWindow::openWindows().isEmpty()) << c.name;
    }
}

TEST_F(Projectors, AskForTheirSizeOnlyWhenItChangesAndForNothingWhileHidden) {
    QPointer<ProjectorWindow> window =
        ProjectorWindow::open(ProjectorKind::Program, QString(), nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(testing_support::exposed(window));
    const double ratio = window->devicePixelRatioF();
    const QSize shown(qRound(960 * ratio), qRound(540 * ratio));
    EXPECT_EQ(window->lastSize(), shown);
    window->hide();
    EXPECT_EQ(window->lastSize(), QSize(0, 0));
    window->show();
    EXPECT_EQ(window->lastSize(), shown);
    window->resize(400, 300);
    EXPECT_EQ(window->lastSize(), QSize(qRound(400 * ratio), qRound(300 * ratio)));
}

TEST_F(Projectors, EscapeAndADoubleClickCloseOnlyAFullscreenProjector) {
    const struct {
        const char* name;
        bool fullscreen;
        bool doubleClick;
        bool closes;
    } cases[] = {
        {"Esc, full screen", true, false, true},
        {"double click, full screen", true, true, true},
        {"Esc, windowed", false, false, false},
        {"double click, windowed", false, true, false},
    };
    for (const auto& c : cases) {
        QPointer<ProjectorWindow> window =
            ProjectorWindow::open(ProjectorKind::Program, QString(),
                                  c.fullscreen ? QGuiApplication::primaryScreen() : nullptr);
        ASSERT_TRUE(window) << c.name;
        ASSERT_TRUE(testing_support::exposed(window)) << c.name;
        EXPECT_EQ(window->fullscreen(), c.fullscreen);
        if (c.doubleClick) {
            QTest::mouseDClick(window, Qt::LeftButton);
        } else {
            QTest::keyClick(window, Qt::Key_Escape);
        }
        if (c.closes) {
            EXPECT_TRUE(eventually([&] { return window.isNull(); })) << c.name;
        } else {
            QTest::qWait(20);  // a close, were there one, would have come by now
            EXPECT_FALSE(window.isNull()) << c.name;
        }
        ProjectorWindow::closeAll();
        EXPECT_TRUE(eventually([&] { return window.isNull(); }));
    }
}

// Its own menu moves the picture into a new window, which takes the old one's place.
TEST_F(Projectors, TheirOwnMenuMovesThePictureAndCloses) {
    QPointer<ProjectorWindow> first =
        ProjectorWindow::open(ProjectorKind::Scene, ids.one, QGuiApplication::primaryScreen());
    ASSERT_TRUE(first);
    ASSERT_TRUE(testing_support::exposed(first));
    auto rightClick = [](QWidget* widget) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                widget->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget, &event);
    };
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClick(first); }, "Windowed projector"));
    EXPECT_TRUE(eventually([&] { return first.isNull(); }));
    const QList<ProjectorWindow*> open = ProjectorWindow::openWindows();
    ASSERT_EQ(open.size(), 1);
    QPointer<ProjectorWindow> second = open.first();
    EXPECT_FALSE(second->fullscreen());
    EXPECT_EQ(second->kind(), ProjectorKind::Scene);
    EXPECT_EQ(second->target(), ids.one);
    ASSERT_TRUE(testing_support::pickFromPopup([&] { rightClick(second); }, "Close projector"));
    EXPECT_TRUE(eventually([&] { return second.isNull(); }));
}

TEST_F(Projectors, ClearingTheContextClosesThemAndMakesThemUnavailable) {
    QPointer<ProjectorWindow> window =
        ProjectorWindow::open(ProjectorKind::Program, QString(), nullptr);
    ASSERT_TRUE(window);
    ProjectorWindow::setContext(nullptr, {});
    // At once: the renderer may go right after.
    EXPECT_TRUE(window.isNull());
    EXPECT_FALSE(ProjectorWindow::available());
    EXPECT_EQ(ProjectorWindow::open(ProjectorKind::Program, QString(), nullptr), nullptr);
}

// However fast the core announces pictures, one notice per projector waits for the GUI thread.
TEST(ProjectorNotices, OneNoticePerProjectorIsOnItsWayAtATime) {
    EXPECT_TRUE(ProjectorWindow::postFrameNotice(70001));
    bool fromAnotherThread = true;
    std::thread drawing([&] { fromAnotherThread = ProjectorWindow::postFrameNotice(70001); });
    drawing.join();
    EXPECT_FALSE(fromAnotherThread);
    EXPECT_TRUE(ProjectorWindow::postFrameNotice(70002));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectorWindow::postFrameNotice(70001));
    QCoreApplication::processEvents();
}

TEST(ProjectorSources, OnlySourcesWithALivePictureCanBeProjected) {
    const struct {
        const char* type;
        bool projectable;
    } cases[] = {
        {"", false},
        {"tandra.color", false},
        {"tandra.image", false},
        {"tandra.text", false},
        {"tandra.camera", true},
        {"tandra.media", true},
        {"tandra.display_capture", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProjectorWindow::canShowSource(c.type), c.projectable) << c.type;
    }
}

}  // namespace
}  // namespace tandra
