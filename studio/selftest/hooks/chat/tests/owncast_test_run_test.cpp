// The Owncast chat hook: its typing and tab steps on a small window of the widgets they look for,
// and the hook under an X server against a stand-in Owncast server on this machine, which the
// chat dock joins from the destination the hook saved; without TANDRA_TEST_HOOKS it ends with 2.

#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabBar>
#include <QVBoxLayout>

#include "selftest/hooks/chat/owncast_test_hook.h"
#include "selftest/tests/studio_run.h"
#include "testing/python_stand_in.h"
#include "testing/qt_eventually.h"

namespace tandra::selftest {
namespace {

using testing::StudioEnded;
using testing::StudioRun;

QStringList capturedLines;

void captureLine(QtMsgType, const QMessageLogContext&, const QString& line) {
    capturedLines.append(line);
}

TEST(OwncastTestSteps, TheLineGoesToTheShownMessageFieldsAndTheTabsSayWhetherTheyShow) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto field = [&](const QString& placeholder) {
        auto* edit = new QLineEdit(&window);
        edit->setPlaceholderText(placeholder);
        layout->addWidget(edit);
        return edit;
    };
    QLineEdit* owncast = field("Send a message to Owncast");
    QLineEdit* hidden = field("Send a message to Twitch");
    QLineEdit* search = field("Search messages and names");
    auto* shownTabs = new QTabBar(&window);
    auto* hiddenTabs = new QTabBar(&window);
    for (QTabBar* bar : {shownTabs, hiddenTabs}) {
        bar->addTab("All");
        bar->addTab("Owncast");
        layout->addWidget(bar);
    }
    window.show();
    hidden->hide();
    hiddenTabs->hide();
    ASSERT_TRUE(testing_support::eventually([&] { return owncast->isVisible(); }));
    QSignalSpy sent(owncast, &QLineEdit::returnPressed);
    QSignalSpy notSent(hidden, &QLineEdit::returnPressed);

    sendOwncastTestLine(&window);
    EXPECT_EQ(owncast->text(), "hello from the Tandra chat panel");
    EXPECT_EQ(sent.count(), 1);
    EXPECT_EQ(hidden->text(), "");
    EXPECT_EQ(notSent.count(), 0);
    EXPECT_EQ(search->text(), "");

    capturedLines.clear();
    const QtMessageHandler before = qInstallMessageHandler(captureLine);
    reportAndChooseChatTabs(&window, "Owncast");
    reportAndChooseChatTabs(&window, "Kick");
    qInstallMessageHandler(before);
    EXPECT_EQ(capturedLines, (QStringList{"chat-tab: found Owncast visible true", "chat-tab: found Owncast visible false"}));
    EXPECT_EQ(shownTabs->currentIndex(), 1);
    EXPECT_EQ(hiddenTabs->currentIndex(), 1);
}

TEST(OwncastTestRuns, TheDockJoinsTheSavedServersChatAndThePictureEndsTheRun) {
    ::tandra::testing::PythonStandIn owncast(TANDRA_OWNCAST_STAND_IN,
                                             ::tandra::testing::fresh_test_folder("owncast-hook"));
    ASSERT_NE(owncast.port(), 0);
    const QString server = QStringLiteral("http://127.0.0.1:%1").arg(owncast.port());
    const struct {
        bool testHooks;
        QStringList arguments;
        int code;
        int widestPicture;  // 0: no picture
    } cases[] = {
        {false, {}, 2, 0},
        {true, {"--wait", "1000"}, 0, 100000},
        {true, {"--owncast-emotes"}, 0, 800},
    };
    int run = 0;
    for (const auto& hook : cases) {
        SCOPED_TRACE(hook.arguments.join(' ').toStdString());
        std::filesystem::remove(owncast.folder() / "sockets.log");
        StudioRun studio;
        ASSERT_TRUE(studio.ready());
        QProcessEnvironment env = studio.environment();
        // The token goes to a credential store in memory, never the system's.
        env.insert("TANDRA_ACCOUNT_STORE", "memory");
        env.insert("OWNCAST_TOKEN", "test-token");
        if (hook.testHooks) {
            env.insert("TANDRA_TEST_HOOKS", "1");
        }
        const QString picture = studio.scratch(QStringLiteral("owncast-%1.png").arg(++run));
        const StudioEnded ended =
            studio.run(QStringList{"--owncast-test", server, "--snapshot", picture} + hook.arguments, env);
        ASSERT_TRUE(ended.finished) << ended.output.toStdString();
        EXPECT_EQ(ended.code, hook.code) << ended.output.toStdString();
        const QImage written(picture);
        if (hook.widestPicture == 0) {
            EXPECT_TRUE(ended.output.contains("owncast-test: needs TANDRA_TEST_HOOKS=1\n")) << ended.output.toStdString();
            EXPECT_TRUE(written.isNull());
            continue;
        }
        ASSERT_FALSE(written.isNull());
        EXPECT_LT(written.width(), hook.widestPicture);
        // The dock read the saved destination and joined the server's chat.
        EXPECT_FALSE(owncast.text("sockets.log").empty()) << owncast.text("requests.log");
    }
}

}  // namespace
}  // namespace tandra::selftest
