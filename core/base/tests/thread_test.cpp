#include "base/thread.h"
#include "base/thread_signal_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tandra {
namespace {

std::string current_os_thread_name() {
    std::array<char, 64> buffer{};
    EXPECT_EQ(pthread_getname_np(pthread_self(), buffer.data(), buffer.size()), 0);
    return buffer.data();
}

TEST(OsThreadName, CutsToFifteenBytesOnACharacterBoundary) {
    const struct {
        std::string_view name;
        std::string_view expected;
    } cases[] = {
        {"", ""},
        {"tandra-model", "tandra-model"},
        {"tandra-saver-15", "tandra-saver-15"},
        {"tandra-automation", "tandra-automati"},
        {"abcdefghijklm\u00E9", "abcdefghijklm\u00E9"},  // é ends exactly at byte 15
        {"abcdefghijklmn\u00E9", "abcdefghijklmn"},      // é would straddle the limit
        {"abcdefghijkl\u20AC!", "abcdefghijkl\u20AC"},   // € fills bytes 13 to 15
        {"abcdefghijklm\u20AC", "abcdefghijklm"},
        {"abcdefghijk\U0001F600x", "abcdefghijk\U0001F600"},
        {"abcdefghijkl\U0001F600", "abcdefghijkl"},
        {"\u6F14\u64AD\u5BA4\u30B9\u30BF\u30B8\u30AA", "\u6F14\u64AD\u5BA4\u30B9\u30BF"},
        {std::string_view("ab\0cd", 5), "ab"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(os_thread_name(c.name), c.expected) << c.name;
    }
}

TEST(NamedThread, RunsUnderItsOsNameAndKeepsTheFullName) {
    const std::string full = "tandra-\u00FCbertr\u00E4ger-main";
    std::string seen;
    NamedThread thread(full, [&seen] { seen = current_os_thread_name(); });
    EXPECT_EQ(thread.name(), full);
    thread.join();
    EXPECT_EQ(seen, "tandra-\u00FCbertr");  // byte 15 is the first half of ä
}

TEST(NamedThread, PassesArgumentsAndTheStopTokenAndStopsWhenDestroyed) {
    std::atomic<int> sum = 0;
    std::atomic<bool> stopped = false;
    {
        NamedThread worker(
            "tandra-worker",
            [&](std::stop_token stop, int a, std::string b) {
                sum = a + static_cast<int>(b.size());
                while (!stop.stop_requested())
                    std::this_thread::yield();
                stopped = true;
            },
            40, std::string("ab"));
        EXPECT_TRUE(worker.joinable());
    }  // the destructor requests the stop and joins
    EXPECT_EQ(sum, 42);
    EXPECT_TRUE(stopped);
}

TEST(NamedThread, MoveCarriesTheNameAndTheThread) {
    std::atomic<bool> ran = false;
    NamedThread first("tandra-mover", [&ran] { ran = true; });
    NamedThread second = std::move(first);
    EXPECT_EQ(second.name(), "tandra-mover");
    EXPECT_FALSE(first.joinable());
    second.join();
    EXPECT_TRUE(ran);
}

TEST(NamedThread, AnOwnerThatLetsGoOnTheThreadItselfDetachesIt) {
    // The owner lives on the heap and is destroyed by the thread it owns, as a server's last
    // holder may be: the thread detaches itself instead of joining itself, then runs to its end.
    struct Owner {
        NamedThread thread;
        ~Owner() {
            if (thread.joinable() && thread.get_id() == std::this_thread::get_id()) {
                thread.detach();
            }
        }
    };
    auto* owner = new Owner;
    std::atomic<bool> start = false;
    auto ended = std::make_shared<std::promise<std::string>>();
    std::future<std::string> name = ended->get_future();
    owner->thread = NamedThread("tandra-control-28720", [&start, owner, ended] {
        while (!start.load()) {
            std::this_thread::yield();
        }
        delete owner;
        ended->set_value(current_os_thread_name());
    });
    start = true;
    ASSERT_EQ(name.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(name.get(), "tandra-control-");
}

// A SIGSEGV handler for the length of a test, as crash handling installs one (on the alternate
// stack, or not); the one before is put back. The handler notes where its frame lies.
std::atomic<const char*> handler_frame{nullptr};

void note_handler_frame(int, siginfo_t*, void*) {
    char here = 0;
    handler_frame.store(&here);
}

class SegvHandler {
  public:
    explicit SegvHandler(bool on_alternate_stack) {
        struct sigaction ours {};
        ours.sa_sigaction = note_handler_frame;
        ours.sa_flags = SA_SIGINFO | (on_alternate_stack ? SA_ONSTACK : 0);
        sigemptyset(&ours.sa_mask);
        EXPECT_EQ(::sigaction(SIGSEGV, &ours, &saved_), 0);
    }
    ~SegvHandler() { ::sigaction(SIGSEGV, &saved_, nullptr); }
    SegvHandler(const SegvHandler&) = delete;
    SegvHandler& operator=(const SegvHandler&) = delete;

  private:
    struct sigaction saved_ {};
};

struct SeenStacks {
    bool made = false;
    stack_t with{};               // while the object lives
    stack_t after{};              // once it is gone
    const char* frame = nullptr;  // where the handler ran, when `raise_signal`
};

// On a new thread whose alternate stack (a sanitizer gives every thread one) is taken away first,
// unless `keep_own` gives it one of the test's instead.
SeenStacks on_a_new_thread(bool keep_own, bool raise_signal) {
    SeenStacks seen;
    std::vector<char> own(65536);
    std::thread([&] {
        stack_t first{};
        first.ss_flags = SS_DISABLE;
        if (keep_own) {
            first.ss_sp = own.data();
            first.ss_size = own.size();
            first.ss_flags = 0;
        }
        ::sigaltstack(&first, nullptr);
        {
            const ThreadSignalStack stack;
            seen.made = stack.made();
            ::sigaltstack(nullptr, &seen.with);
            if (raise_signal) {
                handler_frame.store(nullptr);
                ::raise(SIGSEGV);
                seen.frame = handler_frame.load();
            }
        }
        ::sigaltstack(nullptr, &seen.after);
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }).join();
    return seen;
}

TEST(ThreadSignalStack, AThreadGetsItsOwnWhileCrashesAreHandledOnOne) {
    const SegvHandler handler(true);
    const SeenStacks seen = on_a_new_thread(false, true);
    ASSERT_TRUE(seen.made);
    EXPECT_EQ(seen.with.ss_flags & SS_DISABLE, 0);
    EXPECT_EQ(seen.with.ss_size, ThreadSignalStack::size_bytes);
    const char* base = static_cast<const char*>(seen.with.ss_sp);
    EXPECT_TRUE(seen.frame > base && seen.frame < base + seen.with.ss_size)
        << "the handler didn't run on the thread's alternate stack";
    EXPECT_NE(seen.after.ss_flags & SS_DISABLE, 0) << "the stack outlived its object";
}

TEST(ThreadSignalStack, NoneWithoutAHandlerOnItAndAThreadsOwnIsKept) {
    {
        const SegvHandler handler(false);
        const SeenStacks seen = on_a_new_thread(false, false);
        EXPECT_FALSE(seen.made);
        EXPECT_NE(seen.with.ss_flags & SS_DISABLE, 0);
    }
    {
        const SegvHandler handler(true);
        const SeenStacks seen = on_a_new_thread(true, false);
        EXPECT_FALSE(seen.made);
        EXPECT_EQ(seen.with.ss_size, 65536u);
        EXPECT_EQ(seen.after.ss_sp, seen.with.ss_sp) << "the thread's own stack was taken";
    }
}

TEST(NamedThread, RunsOnAnAlternateStackWhileCrashesAreHandledOnOne) {
    const SegvHandler handler(true);
    stack_t seen{};
    seen.ss_flags = SS_DISABLE;
    NamedThread("tandra-stacked", [&seen] { ::sigaltstack(nullptr, &seen); }).join();
    EXPECT_EQ(seen.ss_flags & SS_DISABLE, 0);
    EXPECT_GE(seen.ss_size, static_cast<size_t>(MINSIGSTKSZ));
}

}  // namespace
}  // namespace tandra
