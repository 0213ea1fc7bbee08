// The harness's threads: the program picture is asked on a worker while the GUI thread serves its
// events, its reply copied whole or "{}" without one; busy threads start as many as asked and all
// stop at the quit.

#include <gtest/gtest.h>

#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "selftest/harness/worker_threads.h"

namespace tandra::selftest {
namespace {

TEST(ProgramShot, TheReplyIsCopiedWholeAndGivenBackOrIsEmptyBraces) {
    int released = 0;
    std::thread::id askedOn;
    const ProgramShot answers{[&askedOn](const char* request) {
                                  askedOn = std::this_thread::get_id();
                                  EXPECT_STREQ(request, "{\"kind\":\"program\"}");
                                  return strdup("not json, kept as it is");
                              },
                              [&released](char* text) {
                                  ++released;
                                  std::free(text);
                              }};
    // An event of the GUI thread is served while the worker asks.
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    EXPECT_EQ(takeProgramShot(answers), "not json, kept as it is");
    EXPECT_EQ(released, 1);
    EXPECT_NE(askedOn, std::this_thread::get_id()) << "asked on the GUI thread";
    EXPECT_TRUE(served);

    int releasedNone = 0;
    const ProgramShot nothing{[](const char*) -> char* { return nullptr; },
                              [&releasedNone](char*) { ++releasedNone; }};
    QByteArray reply = "old";
    std::atomic<bool> done{false};
    programShotWorker(nothing, reply, done);
    EXPECT_EQ(reply, "{}");
    EXPECT_EQ(releasedNone, 0);
    EXPECT_TRUE(done.load());
}

TEST(LoadSpinners, AsManyStartAsAskedAndAllStopAtTheQuit) {
    startLoadSpinners(0);
    startLoadSpinners(-2);
    EXPECT_EQ(loadSpinnerCount(), 0);
    startLoadSpinners(3);
    EXPECT_EQ(loadSpinnerCount(), 3);
    stopLoadSpinners();
    EXPECT_EQ(loadSpinnerCount(), 0);
    // One started after the stop returns at once: joining it does not hang.
    startLoadSpinners(1);
    stopLoadSpinners();
    EXPECT_EQ(loadSpinnerCount(), 0);
}

}  // namespace
}  // namespace tandra::selftest
