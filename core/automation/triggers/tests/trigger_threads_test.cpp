// Every trigger thread of an engine runs its passes, chat on the bus reaches the chat rules, and
// all of the threads end when their owner goes.

#include <gtest/gtest.h>
#include <pthread.h>

#include <mutex>
#include <set>
#include <string>

#include "automation/firelog/fire_log.h"
#include "automation/triggers/frame_store.h"
#include "automation/triggers/sampled_state.h"
#include "automation/triggers/stream_announcements.h"
#include "automation/triggers/tests/recording_firing.h"
#include "automation/triggers/trigger_threads.h"
#include "chat/chat_bus.h"
#include "testing/poll_until.h"
#include "words/words_service.h"

namespace tandra::testing {
namespace {

std::string thread_name() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

TEST(TriggerThreads, EachThreadRunsAndAllStopWithTheirOwner) {
    ModelState model;
    add_rule(model, TriggerChat{});
    const auto snapshot = std::make_shared<const ModelState>(model);
    std::mutex mutex;
    std::set<std::string> readers;
    RecordingFiring firing;
    SampledState sampled;
    FrameStore frames;
    PictureStatistics pictures;
    words::WordsService words;
    firelog::FireLog fire_log{firelog::FireLogOptions{false, {}}};
    StreamAnnouncements announcements;

    TriggerThreadInputs in;
    in.snapshot = [&] {
        std::lock_guard lock(mutex);
        readers.insert(thread_name());
        return snapshot;
    };
    in.firing = &firing;
    in.sampled = &sampled;
    in.frames = &frames;
    in.pictures = &pictures;
    in.words = &words;
    in.fire_log = &fire_log;
    in.announcements = &announcements;
    in.apply = [](Transaction) -> TransactionResult { return transaction_results::Nothing{}; };
    in.clock = &system_clock();
    in.started = system_clock().monotonic_ns();
    in.processors = 8;
    chat::ChatBus bus;
    in.chat_bus = &bus;
    in.chat_after = bus.sequence();
    Sender<TriggerEvent> tx;
    {
        TriggerThreads threads(in);
        tx = threads.trigger_events();
        ChatEvent hi;
        hi.platform = ChatPlatform::twitch;
        hi.text = "hi";
        bus.publish_chat_event(hi);
        const std::set<std::string> expected = {"tandra-trigger-", "tandra-detect", "tandra-front",
                                                "tandra-stopped", "tandra-dynamic",
                                                "tandra-media-tr"};
        EXPECT_TRUE(poll_until([&] {
            std::lock_guard lock(mutex);
            return std::ranges::includes(readers, expected);
        })) << "every thread reads the rules";
        EXPECT_TRUE(poll_until([&] {
            std::lock_guard lock(firing.mutex);
            return !firing.fired.empty();
        })) << "the chat message on the bus reaches the chat rule";
    }
    // The trigger-events thread has ended and let its queue go.
    EXPECT_FALSE(tx.try_send(trigger_events::Recording{true}).has_value());
}

}  // namespace
}  // namespace tandra::testing
