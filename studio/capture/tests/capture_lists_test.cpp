// The shared capture lists: listings on a pool thread, accepted on the GUI thread, one more
// listing however many were asked for meanwhile, and results of older list sources dropped.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSemaphore>
#include <QSignalSpy>
#include <atomic>
#include <memory>

#include "capture/capture_lists.h"
#include "ffi/tandra_core.h"
#include "testing/fake_permissions.h"

namespace tandra::capture {
namespace {

constexpr int kHang = 30000;  // Only a real hang waits this long.

// List sources that count their listings and can hold each one until released.
struct Counted {
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QSemaphore> gate;  // when set, each listing waits for one release
    QJsonArray displays{QJsonObject{{"id", "d1"}}};

    ListSources sources() const {
        return {[calls = calls, gate = gate, displays = displays] {
                    ++*calls;
                    if (gate) {
                        gate->tryAcquire(1, kHang);
                    }
                    return displays;
                },
                [] { return QJsonArray{QJsonObject{{"title", "Editor"}}}; },
                [] { return 1; }};
    }
};

bool waitFor(QSignalSpy& spy, int count) {
    while (spy.count() < count) {
        if (!spy.wait(kHang)) {
            return false;
        }
    }
    return true;
}

TEST(CaptureLists, TheFirstListingChangesAndArrivesEvenWhenEmpty) {
    CaptureLists lists;
    lists.setSources({[] { return QJsonArray(); }, {}, {}}, true);
    EXPECT_EQ(lists.listingMs(), -1.0);
    QSignalSpy changed(&lists, &CaptureLists::changed);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 1));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(lists.isLoaded());
    EXPECT_TRUE(lists.lists().displays.isEmpty());
    EXPECT_TRUE(lists.lists().windows.isEmpty());
    EXPECT_EQ(lists.lists().chooser, 0);
    EXPECT_GE(lists.listingMs(), 0.0);
}

TEST(CaptureLists, CamerasAreListedWithTheRestAndTheirChangeIsAChange) {
    auto cameras = std::make_shared<QJsonArray>(QJsonArray{QJsonObject{{"id", "cam1"}}});
    CaptureLists lists;
    ListSources sources{[] { return QJsonArray(); }, {}, {}, [cameras] { return *cameras; }};
    lists.setSources(sources, true);
    // Before the first listing the sources are asked at once.
    EXPECT_EQ(lists.camerasNow(), *cameras);
    QSignalSpy changed(&lists, &CaptureLists::changed);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 1));
    EXPECT_EQ(lists.lists().cameras, *cameras);
    *cameras = QJsonArray{QJsonObject{{"id", "cam1"}}, QJsonObject{{"id", "cam2"}}};
    // The kept listing answers until the next one.
    EXPECT_EQ(lists.camerasNow().size(), 1);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 2));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(lists.camerasNow().size(), 2);
    // Sources without cameras list none.
    lists.setSources({[] { return QJsonArray(); }, {}, {}}, true);
    EXPECT_TRUE(lists.camerasNow().isEmpty());
}

TEST(CaptureLists, TheSameListsAgainOnlyArrive) {
    Counted counted;
    CaptureLists lists;
    lists.setSources(counted.sources(), true);
    QSignalSpy changed(&lists, &CaptureLists::changed);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 1));
    EXPECT_EQ(lists.lists().chooser, 1);
    EXPECT_EQ(lists.lists().displays, counted.displays);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 2));
    EXPECT_EQ(changed.count(), 1);
}

TEST(CaptureLists, RefreshesWhileBusyGiveExactlyOneMoreListing) {
    Counted counted;
    counted.gate = std::make_shared<QSemaphore>(0);
    CaptureLists lists;
    lists.setSources(counted.sources(), true);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    lists.refresh();
    lists.refresh();
    lists.refresh();
    // Nothing is accepted before the listing may finish.
    counted.gate->release(1);
    ASSERT_TRUE(waitFor(arrived, 1));
    counted.gate->release(1);
    ASSERT_TRUE(waitFor(arrived, 2));
    EXPECT_EQ(counted.calls->load(), 2);
    // No third listing was started: refreshIfIdle after acceptance starts nothing either.
    lists.refreshIfIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(counted.calls->load(), 2);
}

TEST(CaptureLists, NewSourcesDropARunningListing) {
    Counted old;
    old.gate = std::make_shared<QSemaphore>(0);
    CaptureLists lists;
    lists.setSources(old.sources(), true);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    Counted fresh;
    fresh.displays = QJsonArray{QJsonObject{{"id", "d2"}}};
    lists.setSources(fresh.sources(), true);
    EXPECT_FALSE(lists.isLoaded());
    lists.refresh();  // starts at once: the old listing no longer counts as busy
    ASSERT_TRUE(waitFor(arrived, 1));
    EXPECT_EQ(lists.lists().displays, fresh.displays);
    old.gate->release(1);
    // The old listing's result comes back and is dropped; a listing of the new sources follows
    // it to have an event to wait for.
    QSignalSpy moreArrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    ASSERT_TRUE(waitFor(moreArrived, 1));
    EXPECT_EQ(lists.lists().displays, fresh.displays);
    EXPECT_EQ(fresh.calls->load(), 2);
}

TEST(CaptureLists, RefreshIfIdleListsOnlyBeforeTheFirstAcceptedListing) {
    Counted counted;
    CaptureLists lists;
    lists.setSources(counted.sources(), true);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refreshIfIdle();
    ASSERT_TRUE(waitFor(arrived, 1));
    lists.refreshIfIdle();
    QCoreApplication::processEvents();
    EXPECT_EQ(counted.calls->load(), 1);
}

TEST(CaptureLists, EmptyWindowAndChooserSourcesGiveNothing) {
    CaptureLists lists;
    lists.setSources({[] { return QJsonArray{1}; }, {}, {}}, true);
    QSignalSpy arrived(&lists, &CaptureLists::arrived);
    lists.refresh();
    ASSERT_TRUE(waitFor(arrived, 1));
    EXPECT_EQ(lists.lists().displays, QJsonArray{1});
    EXPECT_TRUE(lists.lists().windows.isEmpty());
    EXPECT_EQ(lists.lists().chooser, 0);
}

TEST(CaptureLists, NothingIsListedWithoutTheScreenPermission) {
    const struct {
        permissions::State screen;
        bool ignoresPermission;
        bool lists;
    } cases[] = {
        {permissions::NotYet, false, false},
        {permissions::TurnedOff, false, false},
        {permissions::TurnedOff, true, true},
        {permissions::Allowed, false, true},
        {permissions::NothingToDo, false, true},
    };
    for (const auto& c : cases) {
        testing_support::FakePermissions fake(0);
        fake.set(permissions::Screen, c.screen);
        EXPECT_EQ(screenCaptureAllowed(), c.screen < 2) << c.screen;
        Counted counted;
        CaptureLists lists;
        lists.setSources(counted.sources(), c.ignoresPermission);
        QSignalSpy arrived(&lists, &CaptureLists::arrived);
        lists.refresh();
        if (c.lists) {
            ASSERT_TRUE(waitFor(arrived, 1)) << c.screen;
            EXPECT_TRUE(lists.isLoaded()) << c.screen;
        } else {
            QCoreApplication::processEvents();
            EXPECT_EQ(counted.calls->load(), 0) << c.screen;
            EXPECT_FALSE(lists.isLoaded()) << c.screen;
        }
    }
    // This system asks no permission to look at the screen.
    EXPECT_TRUE(screenCaptureAllowed());
}

TEST(ArrayFromCore, ReadsArraysAndNothingElse) {
    EXPECT_TRUE(arrayFromCore(nullptr).isEmpty());
    // A text the core made, so that it can be given back.
    EXPECT_TRUE(arrayFromCore(core_ndi_status_text()).isEmpty());
    EXPECT_TRUE(arrayFromCore(core_ndi_sources(0)).isEmpty());
}

TEST(TargetsFor, TheCoreBuildsTheListOfADisplayCapture) {
    const QJsonObject source{{"type_id", "tandra.display_capture"},
                             {"props", QJsonObject{{"values", QJsonObject{}}}}};
    Lists lists;
    lists.displays = QJsonArray{QJsonObject{{"id", "HDMI-1"}, {"name", "HDMI-1"}, {"x", 0},
                                            {"y", 0}, {"width", 1920}, {"height", 1080},
                                            {"primary", true}}};
    const QJsonObject targets = targetsFor(source, lists);
    EXPECT_EQ(targets.value("kind").toString(), "display") << targets.value("error").toString()
                                                                 .toStdString();
    ASSERT_FALSE(targets.value("targets").toArray().isEmpty());
    EXPECT_EQ(targets.value("targets").toArray().at(0).toObject().value("id").toString(),
              "HDMI-1");
    lists.chooser = 1;
    EXPECT_EQ(targetsFor(source, lists).value("chooser").toString(), "system");
}

TEST(TargetsFor, AnotherSourceTypeIsAnError) {
    EXPECT_TRUE(targetsFor(QJsonObject{{"type_id", "tandra.color"}}, Lists{}).contains("error"));
}

}  // namespace
}  // namespace tandra::capture
