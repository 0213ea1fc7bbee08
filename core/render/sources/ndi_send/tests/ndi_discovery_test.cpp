// Discovery over the stand-in runtime's pretend network: the list a request gets, sorted; a
// sender that moved found again; a wait nothing answers in; the thread stopped, its finder given
// back, and started again. And what an NDI name says.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <thread>

#include "render/sources/ndi_runtime/tests/fixture/stand_in_runtime.h"
#include "render/sources/ndi_send/ndi_discovery.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;
constexpr auto hang = 20s;  // only a hang reaches it

struct StandIn {
    StandIn() {
        auto loaded = load_ndi_runtime(std::vector<std::string>{TANDRA_NDI_STAND_IN});
        EXPECT_TRUE(loaded.has_value());
        runtime = std::make_shared<const NdiRuntime>(std::move(*loaded));
        network = reinterpret_cast<StandInNdiNetworkFn>(
            dlsym(runtime->library, "stand_in_ndi_network"))();
        network->reset();
    }
    ~StandIn() { network->reset(); }
    int finders() {
        std::lock_guard held(network->lock);
        return network->finders_alive;
    }
    std::shared_ptr<const NdiRuntime> runtime;
    StandInNdiNetwork* network = nullptr;
};

std::vector<std::string> names_of(const std::vector<NdiSource>& list) {
    std::vector<std::string> names;
    for (const NdiSource& s : list) {
        names.push_back(s.name);
    }
    return names;
}

template <typename Ready>
bool eventually(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + hang;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

TEST(NdiDiscovery, RequestsGetTheSendersSortedAndASenderThatMovedIsFoundAgain) {
    StandIn stand_in;
    stand_in.network->see({{"b (x)", ""},
                           {"STUDIO-PC (Camera 1)", "192.168.1.20:5961"},
                           {"a (x)", ""},
                           {"A (x)", ""}});
    NdiDiscovery discovery(stand_in.runtime);
    auto first = discovery.current_sources(hang);
    ASSERT_TRUE(first.has_value()) << first.error();
    // Equal lower-case names keep the runtime's order.
    EXPECT_EQ(names_of(*first),
              (std::vector<std::string>{"a (x)", "A (x)", "b (x)", "STUDIO-PC (Camera 1)"}));
    const NdiSource& studio = first->back();
    EXPECT_EQ(studio.url, "192.168.1.20:5961");
    EXPECT_EQ(split_source_name(studio.name),
              (std::pair<std::string, std::string>{"STUDIO-PC", "Camera 1"}));

    stand_in.network->see({{"LAPTOP (Camera 1)", ""}, {"LAPTOP (Slides)", ""}});
    ASSERT_TRUE(eventually([&] {
        auto now = discovery.current_sources(0ms);
        return now && now->size() == 2;
    }));
    const auto moved = discovery.current_sources(0ms);
    EXPECT_EQ(find_moved_source("STUDIO-PC (Camera 1)", *moved),
              (NdiSource{"LAPTOP (Camera 1)", ""}));
    EXPECT_EQ(find_moved_source("LAPTOP (Camera 1)", *moved), std::nullopt);
}

TEST(NdiDiscovery, AWaitNothingAnswersInGivesTheEmptyListAndTheFirstListComesLater) {
    StandIn stand_in;
    {
        std::lock_guard held(stand_in.network->lock);
        stand_in.network->holding = true;
    }
    NdiDiscovery discovery(stand_in.runtime);
    auto nothing_yet = discovery.current_sources(20ms);
    ASSERT_TRUE(nothing_yet.has_value());
    EXPECT_TRUE(nothing_yet->empty());

    std::thread answer([&] {
        std::this_thread::sleep_for(10ms);
        {
            std::lock_guard held(stand_in.network->lock);
            stand_in.network->holding = false;
        }
        stand_in.network->see({{"STUDIO-PC (Camera 1)", ""}});
    });
    auto later = discovery.current_sources(hang);
    answer.join();
    ASSERT_TRUE(later.has_value());
    // The first list may be the one made before the answer: wait for the sender.
    EXPECT_TRUE(eventually([&] { return discovery.current_sources(0ms)->size() == 1; }));
}

TEST(NdiDiscovery, StoppingEndsTheThreadAndGivesItsFinderBackAndTheNextRequestStartsAgain) {
    StandIn stand_in;
    stand_in.network->see({{"STUDIO-PC (Camera 1)", ""}});
    NdiDiscovery discovery(stand_in.runtime);
    EXPECT_FALSE(discovery.running());
    ASSERT_TRUE(discovery.current_sources(hang).has_value());
    EXPECT_TRUE(discovery.running());
    EXPECT_EQ(stand_in.finders(), 1);
    EXPECT_TRUE(discovery.stop(hang));
    EXPECT_FALSE(discovery.running());
    EXPECT_EQ(stand_in.finders(), 0);

    auto again = discovery.current_sources(hang);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(names_of(*again), std::vector<std::string>{"STUDIO-PC (Camera 1)"});
    EXPECT_EQ(stand_in.finders(), 1);
}

TEST(NdiDiscovery, ARefusedFinderIsTheAnswerForGoodAndWithoutARuntimeItsText) {
    StandIn stand_in;
    {
        std::lock_guard held(stand_in.network->lock);
        stand_in.network->refuse_finders = true;
    }
    NdiDiscovery discovery(stand_in.runtime);
    EXPECT_EQ(discovery.current_sources(0ms).error(),
              "the NDI runtime couldn't start looking for senders");
    {
        std::lock_guard held(stand_in.network->lock);
        stand_in.network->refuse_finders = false;
    }
    EXPECT_EQ(discovery.current_sources(0ms).error(),
              "the NDI runtime couldn't start looking for senders");
    EXPECT_EQ(stand_in.finders(), 0);

    // This test's process has no runtime in the places its environment names.
    EXPECT_EQ(current_ndi_sources(0ms).error(), "libndi.so.6 isn't installed");
    EXPECT_TRUE(stop_ndi_discovery(hang));
}

TEST(NdiNames, MachineAndSourceParts) {
    struct Case {
        const char* name;
        const char* machine;
        const char* source;
    };
    const Case cases[] = {
        {"STUDIO-PC (Program)", "STUDIO-PC", "Program"},
        {"Program", "", "Program"},
        {"A (B) (C)", "A", "B) (C"},
        {"A (B", "", "A (B"},
        {" ()", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(source_machine(c.name), c.machine) << c.name;
        EXPECT_EQ(source_part(c.name), c.source) << c.name;
    }
}

TEST(NdiNames, AMovedSourceBySourcePartThenIgnoringCase) {
    const std::vector<NdiSource> list = {{"PC1 (Cam)", ""}, {"PC2 (cam)", ""}};
    struct Case {
        const char* wanted;
        std::optional<std::string> found;
    };
    const Case cases[] = {
        {"PC3 (Cam)", "PC1 (Cam)"},   // the same source part
        {"PC3 (CAM)", "PC1 (Cam)"},   // ignoring case, the first in list order
        {"PC2 (cam)", std::nullopt},  // it is there itself
        {"PC3 (Slides)", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<NdiSource> moved = find_moved_source(c.wanted, list);
        EXPECT_EQ(moved ? std::optional(moved->name) : std::nullopt, c.found) << c.wanted;
    }
    EXPECT_EQ(find_moved_source("PC3 (Cam)", {}), std::nullopt);
}

TEST(NdiNames, ListsInOneLine) {
    EXPECT_EQ(describe_sources({}), "none");
    EXPECT_EQ(describe_sources({{"PC1 (Cam)", "10.0.0.2:5961"}, {"PC2 (Cam)", ""}}),
              "\"PC1 (Cam)\" at 10.0.0.2:5961, \"PC2 (Cam)\"");
    std::vector<NdiSource> sorted = {{"b", ""},
                                     {"A", ""},
                                     {"a", ""},
                                     {"\xc3\x89"
                                      "cran",
                                      ""},
                                     {"ab", ""}};
    sort_ndi_sources(sorted);
    EXPECT_EQ(names_of(sorted), (std::vector<std::string>{"A", "a", "ab", "b",
                                                          "\xc3\x89"
                                                          "cran"}));
}

}  // namespace
}  // namespace tandra::render
