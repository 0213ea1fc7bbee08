// A Touch Portal page through the C interface: the preview reads a page file against the open
// collection, the import adds the chosen proposals as one undoable step, and files that are not
// a page, not a regular file or too large are refused with their reason.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/c_interface_support.h"
#include "ffi/tandra_core.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr std::string_view deck = R"({"KEY_TITLE":"Deck","BUTTONS":[[
    {"T":"Record","A":[{"KEY_TYPE":"OBS_START_RECORDING_ACTION"}]},
    {"T":"Live","A":[{"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":1},
                     {"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Gone"}]},
    {"T":"Again","A":[{"KEY_TYPE":"OBS_SCENE_SELECTION_ACTION","KEY_SCENE_VALUE":"Gone"},
                      {"KEY_TYPE":"OBS_START_STREAMING_ACTION","kV":2}]}]]})";

std::filesystem::path write_page(const ScratchFolder& space, std::string_view text) {
    const std::filesystem::path path = space.path() / "page.tpz.json";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

json::Value answer_value(char* answer) {
    auto parsed = json::parse_json_value(take(answer));
    EXPECT_TRUE(parsed.has_value());
    return parsed ? std::move(*parsed) : json::Value(nullptr);
}

size_t rule_count(const CoreHandle& core) {
    const json::Value state = answer_value(core_state(core.get()));
    const json::Value* collection = state.find("collection");
    const json::Value* rules = collection != nullptr ? collection->find("rules") : nullptr;
    return rules != nullptr && rules->is_array() ? rules->if_array()->size() : 0;
}

TEST(TouchPortalEntries, APreviewThenAnImportAddsTheChosenRulesInOneStep) {
    CoreHandle core = open_in_memory();
    ScratchFolder space;
    const std::string page = write_page(space, deck).string();
    for (auto preview : {core_touchportal_scan, core_touch_portal_preview}) {
        const json::Value scanned = answer_value(preview(core.get(), page.c_str()));
        ASSERT_NE(scanned.find("proposals"), nullptr);
        EXPECT_EQ(scanned.find("proposals")->if_array()->size(), 3u);
        EXPECT_EQ(json::to_compact_text(*scanned.find("unmapped")), R"(["scene \"Gone\""])");
        EXPECT_EQ(*scanned.find("page")->if_string(), "Deck");
    }
    EXPECT_EQ(rule_count(core), 0u) << "a preview changes nothing";

    const std::string chosen = R"([{"index":0},{"index":2,"explicit":true},{"index":12}])";
    const json::Value done =
        answer_value(core_touchportal_import(core.get(), page.c_str(), chosen.c_str()));
    EXPECT_EQ(*done.find("result")->if_string(), "committed") << json::to_compact_text(done);
    EXPECT_EQ(rule_count(core), 2u);
    EXPECT_EQ(take(core_undo_labels(core.get())),
              R"x({"redo":null,"undo":"Import from Touch Portal (Deck)"})x");
    take(core_undo(core.get()));
    EXPECT_EQ(rule_count(core), 0u) << "one step takes both back";

    EXPECT_EQ(take(core_touch_portal_create(core.get(), page.c_str(), R"([{"index":9}])")),
              R"({"error":"nothing chosen"})");
    EXPECT_EQ(take(core_touchportal_import(core.get(), page.c_str(), "[")).substr(0, 28),
              R"({"error":"choices aren't JSO)");
}

TEST(TouchPortalEntries, FilesThatAreNoPageAreRefusedWithTheirReason) {
    CoreHandle core = open_in_memory();
    ScratchFolder space;
    const std::string missing = (space.path() / "none.json").string();
    EXPECT_EQ(take(core_touchportal_scan(core.get(), missing.c_str())),
              R"({"error":"can't read )" + missing + R"(: No such file or directory"})");
    const std::string page = write_page(space, R"({"BUTTONS":{}})").string();
    EXPECT_EQ(take(core_touchportal_scan(core.get(), page.c_str())),
              R"x({"error":"this isn't a Touch Portal page (it has no buttons)"})x");

    const std::string pipe = (space.path() / "pipe").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(take(core_touchportal_scan(core.get(), pipe.c_str())),
              R"({"error":"can't read )" + pipe + R"(: it isn't a regular file"})");
    const std::filesystem::path large = space.path() / "large.json";
    std::ofstream(large).close();
    std::filesystem::resize_file(large, (uintmax_t{64} << 20) + 1);
    EXPECT_EQ(take(core_touchportal_scan(core.get(), large.c_str())),
              R"({"error":"can't read )" + large.string() + R"(: it's larger than 64 MiB"})");
    EXPECT_EQ(take(core_touchportal_scan(nullptr, page.c_str())), R"({"error":"bad arguments"})");
}

}  // namespace
}  // namespace tandra
