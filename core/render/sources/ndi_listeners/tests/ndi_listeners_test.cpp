#include "render/sources/ndi_listeners/ndi_listeners.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tandra::render {
namespace {

std::shared_ptr<const NdiSoundCallback> counting(std::vector<size_t>& heard) {
    return std::make_shared<const NdiSoundCallback>(
        [&heard](std::span<const float>, size_t count) { heard.push_back(count); });
}

TEST(NdiListeners, IdsInOrderAndNewAfterRemoval) {
    auto receiver = std::make_shared<NdiReceiverListeners>();
    std::vector<size_t> a_heard;
    std::vector<size_t> b_heard;
    const NdiListenerHandle a = ndi_add_listener(receiver, 1, 2, counting(a_heard));
    const NdiListenerHandle b = ndi_add_listener(receiver, 3, 4, counting(b_heard));
    EXPECT_EQ(b.id, a.id + 1);
    EXPECT_EQ(b.receiver, receiver);
    const auto entries = receiver->entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first_setting, 1);
    EXPECT_EQ(entries[1].second_setting, 4);

    const float samples[4] = {};
    receiver->deliver(samples, 4);
    ndi_remove_listener(a);
    receiver->deliver(samples, 2);
    EXPECT_EQ(a_heard, (std::vector<size_t>{4}));
    EXPECT_EQ(b_heard, (std::vector<size_t>{4, 2}));

    const NdiListenerHandle again = ndi_add_listener(receiver, 1, 2, counting(a_heard));
    EXPECT_EQ(again.id, b.id + 1);
    ndi_remove_listener(a);  // gone already: nothing happens
    EXPECT_EQ(receiver->entries().size(), 2u);
}

TEST(NdiListeners, OneAddedDuringADeliveryHearsTheNextFrame) {
    auto receiver = std::make_shared<NdiReceiverListeners>();
    std::vector<size_t> late_heard;
    std::thread adder;
    bool started = false;
    std::vector<size_t> first_heard;
    ndi_add_listener(
        receiver, 0, 0,
        std::make_shared<const NdiSoundCallback>([&](std::span<const float>, size_t n) {
            first_heard.push_back(n);
            if (started) {
                return;
            }
            started = true;
            adder = std::thread([&] { ndi_add_listener(receiver, 0, 0, counting(late_heard)); });
            // The id is taken before the list's lock: once it is, the adder waits
            // on the lock this delivery holds.
            while (receiver->ids_taken() < 2) {
                std::this_thread::yield();
            }
        }));
    const float samples[1] = {};
    receiver->deliver(samples, 1);
    adder.join();
    EXPECT_TRUE(late_heard.empty());
    receiver->deliver(samples, 1);
    EXPECT_EQ(late_heard, (std::vector<size_t>{1}));
    EXPECT_EQ(first_heard.size(), 2u);
}

}  // namespace
}  // namespace tandra::render
