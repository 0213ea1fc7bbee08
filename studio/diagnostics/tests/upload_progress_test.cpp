// The progress window over a job on its own thread: the first of the job's answer, a cancel
// (the button, Esc, the window's close), the parent going and the time-out decides, once; a
// second request for an open window's key brings that window forward and runs nothing.

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "diagnostics/upload_progress.h"
#include "testing/qt_eventually.h"

namespace tandra::uploadprogress {
namespace {

// Set when the worker lets go of the job, which is after it posted the job's answer.
struct Released {
    explicit Released(std::shared_ptr<std::atomic<bool>> flag) : flag(std::move(flag)) {}
    ~Released() { flag->store(true); }
    std::shared_ptr<std::atomic<bool>> flag;
};

// A job that answers `reply` once the test lets it.
struct HeldJob {
    std::shared_ptr<std::promise<void>> go = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::atomic<bool>> released = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);

    Job job(const QJsonObject& reply) const {
        auto wait = std::make_shared<std::shared_future<void>>(go->get_future().share());
        auto token = std::make_shared<Released>(released);
        return [wait, token, reply, runs = runs] {
            runs->fetch_add(1);
            wait->wait();
            return reply;
        };
    }
    void letGo() const { go->set_value(); }
    // Waits until the job's answer is posted, then delivers whatever was posted.
    bool answerDelivered() const {
        const bool done = testing_support::eventually([this] { return released->load(); });
        QCoreApplication::processEvents();
        return done;
    }
};

struct Heard {
    int calls = 0;
    std::optional<Outcome> outcome;
    QJsonObject reply;
    Done done() {
        return [this](Outcome o, const QJsonObject& r) {
            ++calls;
            outcome = o;
            reply = r;
        };
    }
};

TEST(UploadProgress, TheJobsAnswerEndsTheWindowOnce) {
    QWidget parent;
    Heard heard;
    HeldJob held;
    QPointer<QDialog> window =
        start(&parent, "answer", "Upload Log", "Uploading a.txt…",
              held.job({{"url", "https://logs.example/a"}}), heard.done(), 60000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "UploadProgress");
    EXPECT_EQ(window->windowTitle(), "Upload Log");
    EXPECT_EQ(window->windowModality(), Qt::NonModal);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>()->text(), "Uploading a.txt…");
    const auto* bar = window->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0) << "a busy bar";
    EXPECT_FALSE(bar->isTextVisible());
    EXPECT_EQ(heard.calls, 0);
    held.letGo();
    ASSERT_TRUE(held.answerDelivered());
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.outcome, Outcome::Finished);
    EXPECT_EQ(heard.reply.value("url").toString(), "https://logs.example/a");
    EXPECT_TRUE(testing_support::eventually([&] { return window.isNull(); })) << "deleted after";
}

TEST(UploadProgress, ACancelTheParentGoingOrTheTimeOutDecidesAndTheLateAnswerIsDropped) {
    const struct {
        const char* how;
        std::function<void(QDialog*, std::unique_ptr<QWidget>&)> end;
        int timeoutMs;
        Outcome outcome;
    } cases[] = {
        {"Cancel",
         [](QDialog* w, auto&) {
             w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
         },
         60000, Outcome::Cancelled},
        {"Esc", [](QDialog* w, auto&) { QTest::keyClick(w, Qt::Key_Escape); }, 60000,
         Outcome::Cancelled},
        {"the close button", [](QDialog* w, auto&) { w->close(); }, 60000, Outcome::Cancelled},
        {"the parent destroyed", [](QDialog*, auto& parent) { parent.reset(); }, 60000,
         Outcome::Cancelled},
        {"the time-out", [](QDialog*, auto&) {}, 50, Outcome::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto parent = std::make_unique<QWidget>();
        Heard heard;
        HeldJob held;
        QPointer<QDialog> window = start(parent.get(), "ending", "Upload Log", "Uploading…",
                                         held.job({{"url", "late"}}), heard.done(), c.timeoutMs);
        ASSERT_NE(window, nullptr);
        c.end(window, parent);
        ASSERT_TRUE(testing_support::eventually([&] { return heard.calls > 0; }));
        EXPECT_EQ(heard.outcome, c.outcome);
        EXPECT_TRUE(heard.reply.isEmpty());
        EXPECT_TRUE(testing_support::eventually([&] { return window.isNull(); }));
        held.letGo();
        ASSERT_TRUE(held.answerDelivered());
        EXPECT_EQ(heard.calls, 1) << "the late answer reached the caller";
    }
}

TEST(UploadProgress, AnOpenKeysWindowComesForwardAndNothingMoreRuns) {
    QWidget parent;
    Heard first;
    Heard second;
    HeldJob held;
    HeldJob never;
    QPointer<QDialog> window = start(&parent, "log-upload", "Upload Log", "Uploading a.txt…",
                                     held.job({}), first.done(), 60000);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(start(&parent, "log-upload", "Upload Log", "Uploading b.txt…", never.job({}),
                    second.done(), 60000),
              nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QLabel*>()->text(), "Uploading a.txt…");
    // Another key is another window.
    Heard other;
    QPointer<QDialog> beside = start(&parent, "other", "Other", "…", Job(), other.done(), 60000);
    ASSERT_NE(beside, nullptr);
    ASSERT_TRUE(testing_support::eventually([&] { return other.calls == 1; }));
    EXPECT_EQ(other.outcome, Outcome::Finished) << "an empty job answers an empty object";
    EXPECT_TRUE(other.reply.isEmpty());

    held.letGo();
    ASSERT_TRUE(held.answerDelivered());
    EXPECT_EQ(first.calls, 1);
    // The key is free again: a new window, a new job.
    HeldJob again;
    Heard third;
    ASSERT_TRUE(testing_support::eventually([&] { return window.isNull(); }));
    QPointer<QDialog> next = start(&parent, "log-upload", "Upload Log", "Uploading c.txt…",
                                   again.job({}), third.done(), 60000);
    ASSERT_NE(next, nullptr);
    again.letGo();
    ASSERT_TRUE(again.answerDelivered());
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(never.runs->load(), 0) << "the refused request's job ran";
    never.letGo();
    EXPECT_EQ(second.calls, 0);
    // No caller to tell: nothing is called, nothing breaks.
    EXPECT_NE(start(&parent, "quiet", "Quiet", "…", Job(), Done(), 60000), nullptr);
}

}  // namespace
}  // namespace tandra::uploadprogress
