#include "base/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace tandra {
namespace {

using namespace std::chrono_literals;

// For waits that must end early: long enough never to run out on a loaded machine, and a broken
// wake-up shows as a wrong result instead of a hang.
constexpr std::chrono::milliseconds kLong = 60s;
// For waits that must run out: nothing can arrive during them.
constexpr std::chrono::milliseconds kShort = 10ms;

template <typename T>
std::optional<SendErrorKind> failure(const std::expected<void, SendError<T>>& result) {
    if (result) {
        return std::nullopt;
    }
    return result.error().kind;
}

template <typename T>
std::optional<RecvError> failure(const std::expected<T, RecvError>& result) {
    if (result) {
        return std::nullopt;
    }
    return result.error();
}

TEST(Channel, DeliversValuesInSendingOrder) {
    auto [tx, rx] = make_channel<int>(5);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tx.try_send(i));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rx.recv(), i);
    }
    EXPECT_EQ(failure(rx.try_recv()), RecvError::Empty);
}

TEST(Channel, HoldsItsCapacityThenHandsTheValueBack) {
    struct Case {
        std::size_t capacity;
        int holds;
    };
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}}) {
        SCOPED_TRACE(c.capacity);
        auto [tx, rx] = make_channel<std::unique_ptr<int>>(c.capacity);
        for (int i = 0; i < c.holds; ++i) {
            ASSERT_TRUE(tx.try_send(std::make_unique<int>(i)));
        }
        auto full = tx.try_send(std::make_unique<int>(98));
        ASSERT_EQ(failure(full), SendErrorKind::Full);
        ASSERT_NE(full.error().value, nullptr);
        EXPECT_EQ(*full.error().value, 98);
        auto late = tx.send_timeout(std::make_unique<int>(99), kShort);
        ASSERT_EQ(failure(late), SendErrorKind::TimedOut);
        ASSERT_NE(late.error().value, nullptr);
        EXPECT_EQ(*late.error().value, 99);

        EXPECT_EQ(**rx.try_recv(), 0);
        EXPECT_TRUE(tx.try_send(std::make_unique<int>(c.holds)));
        EXPECT_EQ(failure(tx.try_send(std::make_unique<int>(0))), SendErrorKind::Full);
    }
}

TEST(Channel, ReceiveTimesOutWhileSendersRemain) {
    auto [tx, rx] = make_channel<int>(1);
    EXPECT_EQ(failure(rx.recv_timeout(kShort)), RecvError::TimedOut);
    EXPECT_EQ(failure(rx.recv_timeout(0ms)), RecvError::TimedOut);
    ASSERT_TRUE(tx.try_send(4));
    EXPECT_EQ(rx.recv_timeout(0ms), 4);
}

TEST(Channel, BlockedSendGoesThroughOnceTheReceiverMakesRoom) {
    auto ends = make_channel<int>(1);
    ASSERT_TRUE(ends.sender.try_send(1));
    std::expected<void, SendError<int>> sent;
    std::thread producer([&] { sent = ends.sender.send(2); });
    EXPECT_EQ(ends.receiver.recv_timeout(kLong), 1);
    EXPECT_EQ(ends.receiver.recv_timeout(kLong), 2);
    producer.join();
    EXPECT_TRUE(sent);
}

TEST(Channel, EverySendFailsWithClosedOnceTheReceiverIsGone) {
    auto [tx, rx] = make_channel<std::string>(4);
    { Receiver<std::string> gone = std::move(rx); }
    for (auto result : {tx.try_send("a"), tx.send("a"), tx.send_timeout("a", kLong)}) {
        ASSERT_EQ(failure(result), SendErrorKind::Closed);
        EXPECT_EQ(result.error().value, "a");
    }
}

TEST(Channel, DroppingTheReceiverWakesABlockedSender) {
    auto ends = make_channel<int>(1);
    ASSERT_TRUE(ends.sender.try_send(1));
    std::expected<void, SendError<int>> sent;
    std::thread producer([&] { sent = ends.sender.send_timeout(2, kLong); });
    ends.receiver = Receiver<int>();
    producer.join();
    ASSERT_EQ(failure(sent), SendErrorKind::Closed);
    EXPECT_EQ(sent.error().value, 2);
}

TEST(Channel, DroppingTheReceiverReleasesQueuedValuesAtOnce) {
    // A request carries the sender of its answer channel; its requester must learn at once that
    // no answer will come, even while other senders keep the request channel alive.
    auto requests = make_channel<Sender<int>>(4);
    auto answer = make_channel<int>(1);
    ASSERT_TRUE(requests.sender.try_send(std::move(answer.sender)));
    EXPECT_EQ(failure(answer.receiver.try_recv()), RecvError::Empty);
    requests.receiver = Receiver<Sender<int>>();
    EXPECT_EQ(failure(answer.receiver.try_recv()), RecvError::Disconnected);
}

TEST(Channel, CloseFromEitherEndStopsSendsButQueuedValuesAreStillReceived) {
    for (const bool from_receiver : {false, true}) {
        SCOPED_TRACE(from_receiver ? "receiver closes" : "sender closes");
        auto [tx, rx] = make_channel<int>(4);
        const Sender<int> other = tx;
        ASSERT_TRUE(tx.try_send(1));
        ASSERT_TRUE(other.try_send(2));
        if (from_receiver) {
            rx.close();
        } else {
            other.close();
        }
        EXPECT_EQ(failure(tx.try_send(3)), SendErrorKind::Closed);
        EXPECT_EQ(failure(other.send(3)), SendErrorKind::Closed);
        EXPECT_EQ(rx.recv(), 1);
        EXPECT_EQ(rx.recv(), 2);
        // Both senders are still alive: only the close can end this wait.
        EXPECT_EQ(failure(rx.recv_timeout(kLong)), RecvError::Disconnected);
    }
}

TEST(Channel, CloseWakesBlockedEnds) {
    auto empty = make_channel<int>(1);
    std::expected<int, RecvError> received;
    std::thread consumer([&] { received = empty.receiver.recv_timeout(kLong); });
    empty.sender.close();
    consumer.join();
    EXPECT_EQ(failure(received), RecvError::Disconnected);

    auto full = make_channel<int>(1);
    ASSERT_TRUE(full.sender.try_send(1));
    std::expected<void, SendError<int>> sent;
    std::thread producer([&] { sent = full.sender.send_timeout(2, kLong); });
    full.receiver.close();
    producer.join();
    EXPECT_EQ(failure(sent), SendErrorKind::Closed);
    EXPECT_EQ(full.receiver.try_recv(), 1);
}

TEST(Channel, ReceiverIsDisconnectedOnlyWhenEveryCopyOfTheSenderIsGone) {
    auto [tx, rx] = make_channel<int>(1);
    std::optional<Sender<int>> copy(tx);
    Sender<int> assigned;
    assigned = *copy;
    { Sender<int> moved = std::move(tx); }
    EXPECT_EQ(failure(rx.try_recv()), RecvError::Empty);
    copy.reset();
    EXPECT_EQ(failure(rx.try_recv()), RecvError::Empty);

    auto other = make_channel<int>(1);
    assigned = other.sender;  // the first channel loses its last sender
    EXPECT_EQ(failure(rx.try_recv()), RecvError::Disconnected);
    other.sender = Sender<int>();
    EXPECT_EQ(failure(other.receiver.try_recv()), RecvError::Empty);
}

TEST(Channel, LastSenderGoneWakesABlockedReceiver) {
    auto ends = make_channel<int>(1);
    Sender<int> copy = ends.sender;
    std::expected<int, RecvError> received;
    std::thread consumer([&] { received = ends.receiver.recv_timeout(kLong); });
    ends.sender = Sender<int>();
    copy = Sender<int>();
    consumer.join();
    EXPECT_EQ(failure(received), RecvError::Disconnected);
}

TEST(Channel, AnUnwokenSendIsThereForALookAndReachesASleeperOnceWoken) {
    auto looked = make_channel<int>(1);
    ASSERT_TRUE(looked.sender.try_send_unwoken(3));
    EXPECT_EQ(failure(looked.sender.try_send_unwoken(4)), SendErrorKind::Full);
    EXPECT_EQ(looked.receiver.try_recv(), 3);
    looked.sender.wake();  // nothing left to wake anyone for
    EXPECT_EQ(failure(looked.receiver.try_recv()), RecvError::Empty);

    auto slept = make_channel<int>(4);
    std::vector<int> received;
    std::thread consumer([&] {
        for (int i = 0; i < 2; ++i) {
            if (auto value = slept.receiver.recv_timeout(kLong)) {
                received.push_back(*value);
            }
        }
    });
    ASSERT_TRUE(slept.sender.try_send_unwoken(1));
    ASSERT_TRUE(slept.sender.try_send_unwoken(2));
    slept.sender.wake();
    consumer.join();
    EXPECT_EQ(received, (std::vector<int>{1, 2}));

    slept.receiver = Receiver<int>();
    EXPECT_EQ(failure(slept.sender.try_send_unwoken(5)), SendErrorKind::Closed);
    EXPECT_EQ(failure(Sender<int>().try_send_unwoken(5)), SendErrorKind::Closed);
    Sender<int>().wake();
}

TEST(Channel, QueuedValuesComeBeforeDisconnected) {
    auto [tx, rx] = make_channel<std::string>(3);
    ASSERT_TRUE(tx.try_send("a"));
    ASSERT_TRUE(tx.try_send("b"));
    tx = Sender<std::string>();
    EXPECT_EQ(rx.recv(), "a");
    EXPECT_EQ(rx.try_recv(), "b");
    EXPECT_EQ(failure(rx.recv()), RecvError::Disconnected);
    EXPECT_EQ(failure(rx.try_recv()), RecvError::Disconnected);
}

TEST(Channel, EndsBelongingToNoChannelActClosed) {
    Sender<int> tx;
    Receiver<int> rx;
    EXPECT_EQ(failure(tx.try_send(1)), SendErrorKind::Closed);
    EXPECT_EQ(failure(tx.send(1)), SendErrorKind::Closed);
    EXPECT_EQ(failure(rx.recv()), RecvError::Disconnected);
}

TEST(Channel, AHugeTimeOutWaitsWithoutLimit) {
    auto ends = make_channel<int>(1);
    std::expected<int, RecvError> received;
    std::thread consumer(
        [&] { received = ends.receiver.recv_timeout(std::chrono::milliseconds::max()); });
    ASSERT_TRUE(ends.sender.send_timeout(5, std::chrono::milliseconds::max()));
    consumer.join();
    EXPECT_EQ(received, 5);
}

struct Signal {};

TEST(SelectRecv, TimesOutWhenNoQueueIsReady) {
    auto numbers = make_channel<int>(1);
    auto words = make_channel<std::string>(1);
    auto ready = select_recv(kShort, numbers.receiver, words.receiver);
    ASSERT_FALSE(ready);
    EXPECT_EQ(ready.error(), RecvError::TimedOut);
}

TEST(SelectRecv, TakesFromTheReadyQueueAndNamesIt) {
    auto numbers = make_channel<int>(1);
    auto words = make_channel<std::string>(1);
    ASSERT_TRUE(words.sender.try_send("hello"));
    auto ready = select_recv(kLong, numbers.receiver, words.receiver);
    ASSERT_TRUE(ready);
    ASSERT_EQ(ready->index(), 1u);
    EXPECT_EQ(std::get<1>(*ready), "hello");
    EXPECT_EQ(failure(words.receiver.try_recv()), RecvError::Empty);
}

TEST(SelectRecv, ReportsAQueueWithNothingMoreToCome) {
    for (const bool by_close : {false, true}) {
        SCOPED_TRACE(by_close ? "closed" : "senders gone");
        auto changed = make_channel<Signal>(1);
        auto stop = make_channel<Signal>(1);
        if (by_close) {
            stop.sender.close();
        } else {
            stop.sender = Sender<Signal>();
        }
        auto ready = select_recv(kLong, changed.receiver, stop.receiver);
        ASSERT_TRUE(ready);
        ASSERT_EQ(ready->index(), 1u);
        EXPECT_EQ(failure(std::get<1>(*ready)), RecvError::Disconnected);
    }
}

TEST(SelectRecv, WakesWhenAWatchedQueueBecomesReady) {
    for (const bool by_value : {true, false}) {
        SCOPED_TRACE(by_value ? "value sent" : "senders gone");
        auto idle = make_channel<int>(1);
        auto busy = make_channel<int>(1);
        std::expected<Selected<int, int>, RecvError> ready;
        std::thread selector([&] { ready = select_recv(kLong, idle.receiver, busy.receiver); });
        if (by_value) {
            ASSERT_TRUE(busy.sender.send(7));
        } else {
            busy.sender = Sender<int>();
        }
        selector.join();
        ASSERT_TRUE(ready);
        ASSERT_EQ(ready->index(), 1u);
        if (by_value) {
            EXPECT_EQ(std::get<1>(*ready), 7);
        } else {
            EXPECT_EQ(failure(std::get<1>(*ready)), RecvError::Disconnected);
        }
    }
}

TEST(SelectRecv, AWakeAfterAnUnwokenSendEndsTheWait) {
    auto idle = make_channel<int>(1);
    auto busy = make_channel<int>(1);
    std::expected<Selected<int, int>, RecvError> ready;
    std::thread selector([&] { ready = select_recv(kLong, idle.receiver, busy.receiver); });
    ASSERT_TRUE(busy.sender.try_send_unwoken(8));
    busy.sender.wake();
    selector.join();
    ASSERT_TRUE(ready);
    ASSERT_EQ(ready->index(), 1u);
    EXPECT_EQ(std::get<1>(*ready), 8);
}

TEST(SelectRecv, ServesEveryQueueWhenSeveralAreAlwaysReady) {
    auto first = make_channel<std::size_t>(1);
    auto second = make_channel<std::size_t>(1);
    ASSERT_TRUE(first.sender.try_send(0));
    ASSERT_TRUE(second.sender.try_send(1));
    constexpr int kRounds = 200;
    int served[2] = {0, 0};
    for (int round = 0; round < kRounds; ++round) {
        auto ready = select_recv(kLong, first.receiver, second.receiver);
        ASSERT_TRUE(ready);
        const std::size_t index = ready->index();
        EXPECT_EQ(std::visit([](auto& value) { return *value; }, *ready), index);
        ++served[index];
        ASSERT_TRUE((index == 0 ? first : second).sender.try_send(index));
    }
    EXPECT_GE(served[0], kRounds / 3);
    EXPECT_GE(served[1], kRounds / 3);
}

// One value of one producer; `seq` counts up from 0 per producer.
struct Item {
    int producer;
    int seq;
};

constexpr int kProducers = 8;
constexpr int kPerProducer = 1000;

std::vector<std::thread> start_producers(const Sender<Item>& sender, int first, int count) {
    std::vector<std::thread> producers;
    for (int p = first; p < first + count; ++p) {
        producers.emplace_back([tx = sender, p] {
            for (int seq = 0; seq < kPerProducer; ++seq) {
                EXPECT_TRUE(tx.send(Item{p, seq}));
            }
        });
    }
    return producers;
}

// Each consumer's items, checked against each producer's sending order, into `seen`.
void record(std::vector<std::vector<int>>& seen, const std::vector<Item>& taken) {
    std::vector<int> last(kProducers, -1);
    for (const Item& item : taken) {
        EXPECT_GT(item.seq, last[item.producer]) << "producer " << item.producer;
        last[item.producer] = item.seq;
        seen[item.producer].push_back(item.seq);
    }
}

void expect_each_item_exactly_once(std::vector<std::vector<int>>& seen) {
    std::vector<int> all(kPerProducer);
    std::iota(all.begin(), all.end(), 0);
    for (int p = 0; p < kProducers; ++p) {
        std::sort(seen[p].begin(), seen[p].end());
        EXPECT_EQ(seen[p], all) << "producer " << p;
    }
}

TEST(ChannelStress, ManyProducersDeliverEveryValueExactlyOnceAndInOrder) {
    for (const int consumers : {1, 2}) {
        SCOPED_TRACE(consumers);
        auto ends = make_channel<Item>(16);
        auto producers = start_producers(ends.sender, 0, kProducers);
        ends.sender = Sender<Item>();  // the producers' copies alone keep the channel open

        // A second consumer on the same receiver is not the intended use, but must stay exact.
        std::vector<std::vector<Item>> taken(consumers);
        std::vector<std::thread> takers;
        for (int c = 0; c < consumers; ++c) {
            takers.emplace_back([&, c] {
                std::expected<Item, RecvError> item;
                while ((item = ends.receiver.recv())) {
                    taken[c].push_back(*item);
                }
                EXPECT_EQ(item.error(), RecvError::Disconnected);
            });
        }
        for (auto& thread : producers) {
            thread.join();
        }
        for (auto& thread : takers) {
            thread.join();
        }
        std::vector<std::vector<int>> seen(kProducers);
        for (const auto& items : taken) {
            record(seen, items);
        }
        expect_each_item_exactly_once(seen);
    }
}

TEST(ChannelStress, SelectTakesEveryValueOfSeveralQueuesExactlyOnce) {
    auto left = make_channel<Item>(8);
    auto right = make_channel<Item>(8);
    auto producers = start_producers(left.sender, 0, kProducers / 2);
    auto more = start_producers(right.sender, kProducers / 2, kProducers / 2);
    producers.insert(producers.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    left.sender = Sender<Item>();
    right.sender = Sender<Item>();

    std::vector<Item> taken;
    bool open[2] = {true, true};
    while (open[0] && open[1]) {
        auto ready = select_recv(kLong, left.receiver, right.receiver);
        ASSERT_TRUE(ready);
        auto& outcome = ready->index() == 0 ? std::get<0>(*ready) : std::get<1>(*ready);
        if (outcome) {
            taken.push_back(*outcome);
        } else {
            ASSERT_EQ(outcome.error(), RecvError::Disconnected);
            open[ready->index()] = false;
        }
    }
    Receiver<Item>& rest = open[0] ? left.receiver : right.receiver;
    while (auto item = rest.recv()) {
        taken.push_back(*item);
    }
    for (auto& thread : producers) {
        thread.join();
    }
    std::vector<std::vector<int>> seen(kProducers);
    record(seen, taken);
    expect_each_item_exactly_once(seen);
}

}  // namespace
}  // namespace tandra
