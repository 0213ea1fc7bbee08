#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "media/mode_cache/device_modes.h"
#include "media/slots/device_slot.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

CaptureMode mode(uint32_t width, double fps) {
    return CaptureMode{"NV12", capture_rates::List{{fps}}, fps, width, width * 9 / 16};
}

TEST(DeviceModes, ListedOnceThenFromTheCacheUntilForgotten) {
    std::atomic<int> listings = 0;
    const ModeLister lister = [&](const std::string&) {
        ++listings;
        return std::vector<CaptureMode>{mode(1280, 30), mode(1920, 30)};
    };
    const auto first = modes_for_device("modes-cached", cancel_flag_new(), lister);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].width, 1920u);  // merged and sorted
    EXPECT_EQ(modes_for_device("modes-cached", cancel_flag_new(), lister).size(), 2u);
    EXPECT_EQ(listings, 1);
    forget_device_modes("modes-cached");
    modes_for_device("modes-cached", cancel_flag_new(), lister);
    EXPECT_EQ(listings, 2);
}

// Set, a while after the thread it belongs to has done its work, as that thread ends.
struct ThreadEndMark {
    std::shared_ptr<std::atomic<bool>> ended;
    ~ThreadEndMark() {
        if (ended) {
            std::this_thread::sleep_for(300ms);
            ended->store(true);
        }
    }
};

TEST(DeviceModes, AListingThatAnsweredHasEndedItsThreadWhenTheCallReturns) {
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const ModeLister lister = [ended](const std::string&) {
        thread_local ThreadEndMark mark;
        mark.ended = ended;
        return std::vector<CaptureMode>{mode(1280, 30)};
    };
    EXPECT_EQ(modes_for_device("modes-joined", cancel_flag_new(), lister).size(), 1u);
    EXPECT_TRUE(ended->load());  // nothing of the listing runs on once the call has returned
}

TEST(DeviceModes, AnEmptyListingIsNotKept) {
    std::atomic<int> listings = 0;
    const ModeLister nothing = [&](const std::string&) {
        ++listings;
        return std::vector<CaptureMode>{};
    };
    EXPECT_TRUE(modes_for_device("modes-empty", cancel_flag_new(), nothing).empty());
    EXPECT_TRUE(modes_for_device("modes-empty", cancel_flag_new(), nothing).empty());
    EXPECT_EQ(listings, 2);
}

TEST(DeviceModes, AStopFlagEndsTheWaitAndTheDeviceStaysPendingUntilTheListingEnds) {
    std::atomic<bool> release = false;
    const ModeLister slow = [&](const std::string&) {
        while (!release) {
            std::this_thread::sleep_for(5ms);
        }
        return std::vector<CaptureMode>{mode(640, 30)};
    };
    const CancelFlag stop = cancel_flag_new();
    std::jthread raiser([&] {
        std::this_thread::sleep_for(30ms);
        stop->store(true);
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(modes_for_device("modes-stopped", stop, slow, hang_limit).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - began, hang_limit) << "the stop ended the wait";
    EXPECT_FALSE(acquire_device_slot("modes-stopped", 0s, cancel_flag_new()));
    release = true;
    EXPECT_TRUE(acquire_device_slot("modes-stopped", hang_limit, cancel_flag_new()));
    // The late answer was not kept.
    EXPECT_TRUE(modes_for_device("modes-stopped", cancel_flag_new(), [](const std::string&) {
                    return std::vector<CaptureMode>{};
                }).empty());
}

TEST(DeviceModes, AListingPastTheLimitGivesNothing) {
    std::atomic<bool> release = false;
    const ModeLister stuck = [&](const std::string&) {
        while (!release) {
            std::this_thread::sleep_for(5ms);
        }
        return std::vector<CaptureMode>{};
    };
    EXPECT_TRUE(modes_for_device("modes-stuck", cancel_flag_new(), stuck, 60ms).empty());
    release = true;
    // The listing thread lets the device go as it ends, before the program does.
    EXPECT_TRUE(acquire_device_slot("modes-stuck", hang_limit, cancel_flag_new()));
}

TEST(DeviceModes, ANodeThatIsNotADeviceListsNothing) {
    EXPECT_TRUE(list_v4l2_modes("/dev/null").empty());
    EXPECT_TRUE(list_v4l2_modes("/nonexistent/video0").empty());
}

}  // namespace
}  // namespace tandra
