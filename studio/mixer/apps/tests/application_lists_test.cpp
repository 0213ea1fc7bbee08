// The shared lists of applications: one fetch of each list at a time, one follow-up for every
// request made meanwhile, and change signals only for a list that changed.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>

#include <atomic>
#include <future>
#include <memory>

#include "mixer/apps/application_lists.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

// A running job that answers `list` and counts its calls; the first call waits for `release`.
struct CountedJob {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::promise<void>> gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();

    std::function<QJsonObject()> running(const QJsonObject& list, bool wait) {
        return [calls = calls, opened = opened, list, wait] {
            if (wait) {
                opened.wait();
            }
            ++*calls;
            return list;
        };
    }
};

TEST(ApplicationLists, RequestsWhileAFetchIsOutBecomeOneFollowUpWithTheLastSource) {
    ApplicationLists& lists = ApplicationLists::instance();
    QSignalSpy arrived(&lists, &ApplicationLists::runningArrived);
    const QJsonObject list{{"applications", QJsonArray{QJsonObject{{"identity", "a"}}}},
                           {"marker", "coalesced"}};
    CountedJob first;
    CountedJob middle;
    CountedJob last;
    lists.refreshRunning({first.running(list, true), {}});
    lists.refreshRunning({middle.running(list, false), {}});
    lists.refreshRunning({middle.running(list, false), {}});
    lists.refreshRunning({last.running(list, false), {}});
    first.gate->set_value();
    ASSERT_TRUE(eventually([&] { return arrived.count() == 2; }));
    EXPECT_EQ(*first.calls, 1);
    EXPECT_EQ(*middle.calls, 0);
    EXPECT_EQ(*last.calls, 1);
    EXPECT_EQ(lists.running(), list);
}

TEST(ApplicationLists, AnUnchangedListOnlyArrives) {
    ApplicationLists& lists = ApplicationLists::instance();
    const QJsonObject list{{"applications", QJsonArray{}}, {"marker", "unchanged"}};
    CountedJob job;
    job.gate->set_value();
    QSignalSpy arrived(&lists, &ApplicationLists::runningArrived);
    QSignalSpy changed(&lists, &ApplicationLists::runningChanged);
    lists.refreshRunning({job.running(list, false), {}});
    ASSERT_TRUE(eventually([&] { return arrived.count() == 1; }));
    EXPECT_EQ(changed.count(), 1);
    lists.refreshRunning({job.running(list, false), {}});
    ASSERT_TRUE(eventually([&] { return arrived.count() == 2; }));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(lists.hasRunning());
}

TEST(ApplicationLists, GatheredInstalledRequestsAskForAFreshIndexWhenAnyDid) {
    ApplicationLists& lists = ApplicationLists::instance();
    auto gate = std::make_shared<std::promise<void>>();
    std::shared_future<void> opened = gate->get_future().share();
    auto freshCalls = std::make_shared<std::atomic<int>>(0);
    auto calls = std::make_shared<std::atomic<int>>(0);
    ApplicationSources sources;
    sources.installed = [opened, freshCalls, calls](bool fresh) {
        opened.wait();
        ++*calls;
        *freshCalls += fresh ? 1 : 0;
        return QJsonObject{{"installed", QJsonArray{}}, {"count", calls->load()}};
    };
    QSignalSpy changed(&lists, &ApplicationLists::installedChanged);
    lists.refreshInstalled(sources, false);
    lists.refreshInstalled(sources, true);
    lists.refreshInstalled(sources, true);
    lists.refreshInstalled(sources, false);
    gate->set_value();
    ASSERT_TRUE(eventually([&] { return changed.count() == 2; }));
    EXPECT_EQ(*calls, 2);
    EXPECT_EQ(*freshCalls, 1);
    EXPECT_TRUE(lists.hasInstalled());
}

TEST(ApplicationLists, AnEmptySourceIsNoRequest) {
    ApplicationLists& lists = ApplicationLists::instance();
    QSignalSpy arrived(&lists, &ApplicationLists::runningArrived);
    lists.refreshRunning({});
    lists.refreshInstalled({}, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.count(), 0);
}

}  // namespace
}  // namespace tandra
