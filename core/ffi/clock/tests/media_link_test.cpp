#include "ffi/clock/media_link.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace tandra::clock {
namespace {

class FakeRegistry final : public MediaRegistry {
  public:
    void set_listener(std::function<void(const Uuid&)> l) override { listener = std::move(l); }
    std::optional<json::Value> status_of(const Uuid& source) const override {
        const auto found = statuses.find(source);
        return found == statuses.end() ? std::nullopt : std::optional(found->second);
    }
    std::vector<Uuid> sources() const override {
        std::vector<Uuid> ids;
        for (const auto& [id, status] : statuses) {
            ids.push_back(id);
        }
        return ids;
    }
    std::function<void(const Uuid&)> listener;
    std::map<Uuid, json::Value> statuses;
};

struct Told {
    std::vector<std::string> ids;
    static void call(void* context, const char* id) {
        auto* told = static_cast<Told*>(context);
        EXPECT_EQ(std::strlen(id), 36u);
        told->ids.emplace_back(id);
    }
};

const Uuid clip{{0xab, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0xff}};
const std::string clip_text = "ab010203-0405-0607-0809-0a0b0c0d0eff";

TEST(MediaLink, AChangeWakesTheRemoteControlAndTellsTheCallbackWhileTheStateLives) {
    struct Case {
        bool callback;
        bool state_released;
        std::vector<std::string> told;
    };
    const std::vector<Case> cases = {
        {true, false, {clip_text}},
        {false, false, {}},  // nobody registered: only the remote control hears
        {true, true, {}},    // the handle is gone: the remote control still hears
    };
    for (const Case& c : cases) {
        auto shared = std::make_shared<ClockShared>();
        int wakes = 0;
        *shared->remote_wake.lenient() = [&wakes] { ++wakes; };
        Told told;
        if (c.callback) {
            *shared->media_callback.strict() = SourceCallback{&Told::call, &told};
        }
        auto registry = std::make_shared<FakeRegistry>();
        attach_media(shared, registry);
        EXPECT_EQ(shared->media.strict()->get(), registry.get());
        ASSERT_TRUE(registry->listener);
        if (c.state_released) {
            shared.reset();
        }
        registry->listener(clip);
        EXPECT_EQ(wakes, 1);
        EXPECT_EQ(told.ids, c.told);
    }
}

TEST(MediaLink, AttachingAgainReplacesTheRegistry) {
    auto shared = std::make_shared<ClockShared>();
    auto first = std::make_shared<FakeRegistry>();
    auto second = std::make_shared<FakeRegistry>();
    attach_media(shared, first);
    attach_media(shared, second);
    EXPECT_EQ(shared->media.strict()->get(), second.get());
    EXPECT_EQ(first.use_count(), 1);  // let go
}

}  // namespace
}  // namespace tandra::clock
