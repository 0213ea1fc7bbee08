#include <sched.h>

#include <thread>

#include <gtest/gtest.h>

#include "base/usable_processors.h"

namespace tandra {
namespace {

// A process held to some processors (as by taskset) counts those, not the machine's.
TEST(UsableProcessors, AreThoseTheAffinityMaskAllows) {
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(usable_processors(), static_cast<unsigned>(CPU_COUNT(&before)));
    int first = 0;
    while (!CPU_ISSET(first, &before)) {
        ++first;
    }
    std::thread([first] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        EXPECT_EQ(usable_processors(), 1u);
    }).join();
}

}  // namespace
}  // namespace tandra
