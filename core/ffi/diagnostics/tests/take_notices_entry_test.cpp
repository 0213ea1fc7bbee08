// The user's notices through the C interface: each key's first notice once, oldest first, and
// the queue emptied by taking it.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "gpu/cards/notices.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string take_notices_text() {
    char* answer = core_take_notices();
    EXPECT_NE(answer, nullptr);
    std::string text = answer != nullptr ? answer : "";
    core_free_string(answer);
    return text;
}

TEST(TakeNoticesEntry, GivesEachKeysFirstNoticeOnceInOrderAndEmptiesTheQueue) {
    (void)take_notices_text();  // whatever an earlier test left
    gpu::notice_once("draw:test-card", R"(The card "Test" can't draw; drawing on "Other" instead.)");
    gpu::notice_once("encode:test-card", "Encoding on the processor.\nIt is slower.");
    gpu::notice_once("draw:test-card", "a second notice for the same card");
    const std::string taken = take_notices_text();
    const auto parsed = json::parse_json_value(taken);
    ASSERT_TRUE(parsed) << taken;
    EXPECT_EQ(json::to_compact_text(*parsed),
              R"(["The card \"Test\" can't draw; drawing on \"Other\" instead.",)"
              R"("Encoding on the processor.\nIt is slower."])");
    EXPECT_EQ(take_notices_text(), "[]");
    // A key already used stays used after its notice was taken.
    gpu::notice_once("encode:test-card", "again");
    EXPECT_EQ(take_notices_text(), "[]");
}

}  // namespace
}  // namespace tandra
