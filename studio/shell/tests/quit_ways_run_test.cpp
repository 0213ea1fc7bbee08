// The ways a user ends the real program under an X server: the window's close button (the
// WM_DELETE_WINDOW a window manager sends) and Ctrl+C in its terminal (SIGINT). Each quits under the quit watch, started before the window closes, and ends
// the log as every other way out does: the quit's length, then the one end line.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include <signal.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "selftest/tests/studio_run.h"
#include "shell/tests/quit_log_end.h"
#include "testing/qt_eventually.h"

// Last, for the macros Xlib defines (kept out of the unity build for them).
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tandra {
namespace {

using selftest::testing::StudioEnded;
using selftest::testing::StudioRun;
using testing_support::eventually;

// What a window manager and the keyboard do to the windows on the display: finds the program's
// main window (its process's mapped window titled "Tandra Studio · …") and asks it to close.
class DisplayStandIn {
  public:
    // A window may go between the look at the tree and the look at its properties (the
    // splash's does): the error that brings is an answer, not the end of the test's process,
    // which is Xlib's own handling of it.
    explicit DisplayStandIn(const QString& display)
        : display_(XOpenDisplay(display.toLocal8Bit().constData())),
          earlierHandler_(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; })) {}
    ~DisplayStandIn() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
        XSetErrorHandler(earlierHandler_);
    }
    DisplayStandIn(const DisplayStandIn&) = delete;
    DisplayStandIn& operator=(const DisplayStandIn&) = delete;

    bool connected() const { return display_ != nullptr; }

    std::optional<Window> mainWindowOf(qint64 pid) {
        return windowOf(pid, QStringLiteral("Tandra Studio \u00b7 "));
    }

    // The process's mapped window whose title starts with `title`.
    std::optional<Window> windowOf(qint64 pid, const QString& title) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count) ==
            0) {
            return std::nullopt;
        }
        std::optional<Window> found;
        for (unsigned int i = 0; i < count && !found; ++i) {
            const std::string owner = property(children[i], atom("_NET_WM_PID"), XA_CARDINAL);
            const std::string named =
                property(children[i], atom("_NET_WM_NAME"), atom("UTF8_STRING"));
            XWindowAttributes attributes{};
            // Xlib hands 32-bit properties over as longs.
            if (owner.size() == sizeof(long) &&
                *reinterpret_cast<const long*>(owner.data()) == pid &&
                QString::fromStdString(named).startsWith(title) &&
                XGetWindowAttributes(display_, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // The client message a window manager sends when its close button is pressed.
    void askToClose(Window window) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = atom("WM_PROTOCOLS");
        message.xclient.format = 32;
        message.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        message.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &message);
        XSync(display_, False);
    }

  private:
    Atom atom(const char* name) { return XInternAtom(display_, name, False); }
    std::string property(Window window, Atom name, Atom type) {
        Atom actualType = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long left = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display_, window, name, 0, 256, False, type, &actualType, &format,
                               &items, &left, &value) != Success ||
            value == nullptr) {
            return {};
        }
        const size_t unit = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
        std::string text(reinterpret_cast<const char*>(value), items * unit);
        XFree(value);
        return text;
    }

    Display* display_;
    XErrorHandler earlierHandler_;
};

enum class WayOut { CloseButton, Interrupt };

struct WayCase {
    const char* name;
    WayOut way;
    const char* watchReason;  // the quit watch's start names it
};

void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.name;
}

class WaysOutRun : public ::testing::TestWithParam<WayCase> {};

TEST_P(WaysOutRun, QuitsUnderTheQuitWatchAndEndsTheLogAfterTheQuitsLength) {
    const WayCase& c = GetParam();
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    {
        // The first run's permissions offer would be a modal dialog over the window, which a
        // window's close doesn't reach.
        QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"),
                           QSettings::IniFormat);
        settings.setValue("setup/permissionsShown", true);
    }
    QProcessEnvironment env = studio.environment();
    // The preview as a user has it: drawn on the graphics card (llvmpipe here), presented
    // straight to its window.
    env.remove("TANDRA_PREVIEW");
    env.remove("TANDRA_PREVIEW_PRESENT");
    env.insert("TANDRA_LOG_PERF_MS", "1000");
    DisplayStandIn display(env.value("DISPLAY"));
    ASSERT_TRUE(display.connected()) << "no connection to " << env.value("DISPLAY").toStdString();
    std::unique_ptr<QProcess> program = studio.start({}, env);
    ASSERT_NE(program, nullptr) << "the program didn't start";
    // A period's line with frames drawn says the window shows and its renderer's clock runs.
    const QRegularExpression framesDrawn(
        QStringLiteral("\\[perf\\] frames [0-9]+ made [^|]*\\| frame [0-9.]+ ms"));
    std::optional<Window> mainWindow;
    const bool shown = eventually([&] {
        if (program->state() == QProcess::NotRunning) {
            return true;
        }
        mainWindow = display.mainWindowOf(program->processId());
        return mainWindow && framesDrawn.match(studio.outputSoFar()).hasMatch();
    });
    ASSERT_TRUE(shown && mainWindow && program->state() == QProcess::Running)
        << "the window never showed drawing: " << studio.outputSoFar().toStdString();

    switch (c.way) {
        case WayOut::CloseButton:
            display.askToClose(*mainWindow);
            break;
        case WayOut::Interrupt:
            ::kill(static_cast<pid_t>(program->processId()), SIGINT);
            break;
    }
    const StudioEnded ended = studio.ended(*program);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    // The watch covers the window's close too, where the outputs stop.
    const qsizetype watched =
        ended.log.indexOf(QStringLiteral("shutdown: quit watch started (%1, ").arg(c.watchReason));
    ASSERT_GE(watched, 0) << ended.log.toStdString();
    const qsizetype closing = ended.log.indexOf("shutdown: saving the panel layout");
    EXPECT_GT(closing, watched) << ended.log.toStdString();
    EXPECT_GT(ended.log.indexOf("shutdown: hiding the main window"), closing)
        << ended.log.toStdString();
    testing_support::expectLogEndsAfterTheQuit(ended.log);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, WaysOutRun,
                         ::testing::Values(WayCase{"CloseButton", WayOut::CloseButton, "quit"},
                                           WayCase{"Sigint", WayOut::Interrupt, "quit on SIGINT"}),
                         [](const ::testing::TestParamInfo<WayCase>& info) {
                             return std::string(info.param.name);
                         });

// A first run ended by the system (SIGTERM) while it asks for the agreement: no answer is taken
// for one, and the run ends as every quit does, the quit's length and then the one end line.
TEST(WaysOutBeforeTheWindow, SigtermWhileTheAgreementIsAskedEndsTheRunInOrder) {
    StudioRun studio;
    ASSERT_TRUE(studio.ready());
    ASSERT_TRUE(studio.forgetAgreement());
    QProcessEnvironment env = studio.environment();
    DisplayStandIn display(env.value("DISPLAY"));
    ASSERT_TRUE(display.connected()) << "no connection to " << env.value("DISPLAY").toStdString();
    std::unique_ptr<QProcess> program = studio.start({}, env);
    ASSERT_NE(program, nullptr) << "the program didn't start";
    const bool asked = eventually([&] {
        return program->state() == QProcess::NotRunning ||
               display.windowOf(program->processId(),
                                QStringLiteral("Tandra Studio License Agreement"));
    });
    ASSERT_TRUE(asked && program->state() == QProcess::Running)
        << "the agreement never showed: " << studio.outputSoFar().toStdString();

    ::kill(static_cast<pid_t>(program->processId()), SIGTERM);
    const StudioEnded ended = studio.ended(*program);
    ASSERT_TRUE(ended.finished) << ended.output.toStdString();
    EXPECT_EQ(ended.code, 0) << ended.output.toStdString();
    EXPECT_TRUE(ended.log.contains("shutdown: SIGTERM: Studio quits as its Quit does"))
        << ended.log.toStdString();
    EXPECT_FALSE(ended.log.contains("eula: declined")) << ended.log.toStdString();
    const QRegularExpressionMatch done =
        QRegularExpression(QStringLiteral("shutdown: done in [0-9]+ ms\n")).match(ended.log);
    ASSERT_TRUE(done.hasMatch()) << ended.log.toStdString();
    EXPECT_EQ(ended.log.count("Tandra Studio log, ended"), 1) << ended.log.toStdString();
    EXPECT_GT(ended.log.indexOf("Tandra Studio log, ended"), done.capturedStart())
        << ended.log.toStdString();
    // Still unanswered: the next start asks again.
    QSettings settings(studio.scratch("settings/Dunmere/Tandra Studio.ini"), QSettings::IniFormat);
    EXPECT_FALSE(settings.contains("eula/accepted_version"));
}

}  // namespace
}  // namespace tandra
