// The chat picture store's record of failed loads through the C interface.
#include <gtest/gtest.h>

#include "chat/chat_services.h"
#include "ffi/chat/chat_entries.h"

namespace tandra {
namespace {

TEST(ChatImageEntries, OnlyAnAddressWhoseLoadFailedCountsAsFailedRecently) {
    chat::ChatImageStore& images = chat::process_chat_services().images;
    const char* failed = "https://cdn.example.com/badges/gone.png";
    images.record_failure(failed, "HTTP 404");
    images.cache_image("https://cdn.example.com/badges/here.png",
                       chat::ChatImage{{{std::vector<uint8_t>(4, 255), 0}}, 1, 1, 0});
    struct Case {
        const char* address;
        int32_t failed;
    };
    const Case cases[] = {
        {failed, 1},
        {"https://cdn.example.com/badges/GONE.png", 0},
        {"https://cdn.example.com/badges/here.png", 0},
        {"https://cdn.example.com/badges/never-asked.png", 0},
        {"http://192.168.1.2/refused.png", 0},  // refused, but no load of it failed
        {"tandra-texture:noise@5000", 0},       // cannot be drawn, and is not remembered
        {"tandra-badge:kick/moderator", 0},
        {"", 0},
        {"\xff\xfe", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address == nullptr ? "null" : c.address);
        EXPECT_EQ(core_image_failed_recently(c.address), c.failed);
    }
}

}  // namespace
}  // namespace tandra
