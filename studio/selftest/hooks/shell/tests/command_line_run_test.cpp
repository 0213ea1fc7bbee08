// How the real program reads its command line, under an X server the test starts: a switch's
// value is never taken for the collection folder, an editing hook never runs on a collection
// other than the one named, one hook a run, switches it doesn't read are named, and the runs a
// picture hook asks for without a picture path end by themselves.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <atomic>
#include <chrono>
#include <thread>

#include "selftest/registry.h"
#include "selftest/tests/studio_run.h"

// Last, for the macros Xlib defines (kept out of the unity build for them).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QString defaultCollection(const StudioRun& studio) {
    return studio.scratch("data/Dunmere/Tandra Studio/collections/Default");
}

// Whatever the run's switch values are, the collection opened is the one named, and no folder of
// theirs becomes one: the render hook ends at once on the software preview with its 11.
TEST(CommandLineRuns, ASwitchsValueIsNeverTakenForTheCollection) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString pictures = studio.scratch("pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    const struct {
        const char* name;
        QStringList arguments;
        bool byEnvironment;
    } cases[] = {
        {"named by the environment", {"--render-scenes", pictures}, true},
        {"named after the switch", {"--render-scenes", pictures, "--collection", studio.collection()}, false},
        {"a hook's second value before the name",
         {"--render-scenes", pictures, "--float-close", "Chat", pictures, "--collection", studio.collection()},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env = studio.environment();
        if (c.byEnvironment) {
            env.insert("TANDRA_COLLECTION_DIR", studio.collection());
        }
        const StudioEnded ended = studio.run(c.arguments, env, false);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 11) << ended.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(pictures).filePath("collection.json")));
        EXPECT_FALSE(QFileInfo::exists(defaultCollection(studio))) << "the default collection was made";
        EXPECT_FALSE(ended.output.contains("unknown switch")) << ended.output.toStdString();
    }
}

// Presses Escape on the X server every few tenths of a second while it lives: the answer to
// the no-collection question that opens the usual collection.
class EscapePresser {
  public:
    explicit EscapePresser(const QString& display) : display_(XOpenDisplay(display.toLocal8Bit().constData())) {
        if (display_ != nullptr) {
            pressing_ = std::thread([this] {
                const KeyCode escape = XKeysymToKeycode(display_, XK_Escape);
                while (!stop_) {
                    XTestFakeKeyEvent(display_, escape, True, 0);
                    XTestFakeKeyEvent(display_, escape, False, 0);
                    XFlush(display_);
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                }
            });
        }
    }
    ~EscapePresser() {
        stop_ = true;
        if (pressing_.joinable()) {
            pressing_.join();
        }
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    EscapePresser(const EscapePresser&) = delete;
    EscapePresser& operator=(const EscapePresser&) = delete;
    bool ready() const { return display_ != nullptr; }

  private:
    Display* display_;
    std::atomic<bool> stop_{false};
    std::thread pressing_;
};

// The folder named holds no collection; asked, the user opens the usual one instead: the editing
// hook refuses on it as on a launch that named none, and the usual collection is left as it was.
TEST(CommandLineRuns, AnEditingHookRefusesTheCollectionOpenedInPlaceOfTheNamedOne) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString empty = studio.scratch("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    const QProcessEnvironment env = studio.environment();
    StudioEnded ended;
    {
        EscapePresser answer(env.value("DISPLAY"));
        ASSERT_TRUE(answer.ready()) << "no connection to the test's X server";
        ended = studio.run({"--collection", empty, "--inspector-reach", studio.scratch("reach"), "--reach-type",
                            "tandra.text"},
                           env, false);
    }
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 2) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("inspector-reach: needs a collection named on the command line\n"))
        << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains("inspector-reach: ok")) << ended.output.toStdString();
    // The usual collection was opened, and nothing was added to it.
    EXPECT_TRUE(QFileInfo::exists(defaultCollection(studio))) << ended.output.toStdString();
    QFile saved(QDir(defaultCollection(studio)).filePath("collection.json"));
    if (saved.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(saved.readAll().contains("Reach check"));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(empty).filePath("collection.json")));
}

// Two hooks of the normal run given: the first in the registry's order runs, the other is not
// armed at all (it writes nothing).
TEST(CommandLineRuns, OneHookARun) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QStringList arguments{"--monitor-when-check", "--mixer-menu", studio.scratch("menu.png")};
    const std::vector<const HookRow*> armed = chosen(registry(), QStringList{"studio"} + arguments);
    ASSERT_EQ(armed.size(), 1u);
    const QString first = armed.front()->name;
    const QString ran = first == "--monitor-when-check" ? "monitor-when:" : "mixer-menu:";
    const QString rested = first == "--monitor-when-check" ? "mixer-menu:" : "monitor-when:";
    // The collection holds no audio source: whichever runs ends with its failure, by itself.
    const StudioEnded ended = studio.run(arguments);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains(ran)) << ended.output.toStdString();
    EXPECT_FALSE(ended.output.contains(rested)) << ended.output.toStdString();
}

TEST(CommandLineRuns, ASwitchTheProgramDoesNotReadIsNamed) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    const QString picture = studio.scratch("main.png");
    const StudioEnded ended = studio.run({"--no-such-switch", "--snapshot", picture, "--wait", "100"});
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.output.contains("tandra-studio: unknown switch, ignored: --no-such-switch\n"))
        << ended.output.toStdString();
    EXPECT_TRUE(QFileInfo(picture).isFile());
}

// A picture hook whose run needs no picture path to end: without one the save fails and the run
// ends with 3, never left open as a normal session.
TEST(CommandLineRuns, PictureHooksWithoutAPicturePathEndWithThree) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    for (const QStringList& arguments : {QStringList{"--snap-drag", "40:0"}, QStringList{"--avatars"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const StudioEnded ended = studio.run(arguments);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, 3) << ended.output.toStdString();
    }
}

}  // namespace
}  // namespace tandra::selftest
