// What a transition refers to outside itself: the files the renderer opens for it and the ids
// its text mentions.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "json/record.h"
#include "model/effects/transition_files.h"
#include "model/usage/transition_referenced_ids.h"

namespace tandra {
namespace {

Transition read(std::string_view text) {
    auto t = json::read_text<Transition>(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(Transition{});
}

TEST(TransitionFiles, ArePicturesVideosAndShadersTheKindNames) {
    using Files = std::vector<std::string>;
    const std::pair<std::string_view, Files> cases[] = {
        {R"({"type": "luma_wipe", "pattern": {"kind": "image", "path": "w.png"}})", {"w.png"}},
        {R"({"type": "luma_wipe", "pattern": {"kind": "builtin", "shape": "box"}})", {}},
        {R"({"type": "stinger", "path": "s.webm", "matte": {"kind": "file", "path": "m.webm"}})",
         {"s.webm", "m.webm"}},
        {R"({"type": "stinger", "path": "s.webm", "matte": {"kind": "stacked"}})", {"s.webm"}},
        {R"({"type": "shader", "path": "x.wgsl"})", {"x.wgsl"}},
        {R"({"type": "pack", "id": "swap", "name": "w.png"})", {}},
        {R"({"type": "cut"})", {}},
    };
    for (const auto& [text, files] : cases) {
        EXPECT_EQ(transition_files(read(text)), files) << text;
    }
}

TEST(TransitionReferencedIds, CollectsEveryHyphenatedUuidOnceInIdOrder) {
    const std::string a = "0190f3a2-7c1e-7abc-8def-0123456789ab";
    const std::string b_upper = "0190F3A2-7C1E-7ABC-8DEF-0123456789AA";
    const Transition t =
        read(R"({"type": "shader", "path": "/clips/)" + a + R"(.wgsl", "name": ")" + a + " then " +
             b_upper + R"(", "settings": {"node": {"t": "node_ref", "v": ")" + a + R"("}}})");
    const auto ids = transition_referenced_ids(t);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(uuid_text(*ids.begin()), "0190f3a2-7c1e-7abc-8def-0123456789aa");
    EXPECT_EQ(uuid_text(*ids.rbegin()), a);
}

TEST(TransitionReferencedIds, SkipsTextsThatOnlyLookLikeIds) {
    const std::string a = "0190f3a2-7c1e-7abc-8def-0123456789ab";
    const std::pair<std::string, size_t> cases[] = {
        {a, 1},
        {"x" + a + "x", 1},
        // A hexadecimal digit before it makes it part of a longer run.
        {"f" + a, 0},
        {"0190f3a27c1e7abc8def0123456789ab", 0},
        {"0190f3a2-7c1e-7abc-8def-0123456789a", 0},
        {"0190f3a2-7c1e-7abc-8def_0123456789ab", 0},
        {"0190f3a2-7c1e-7abc-8deg-0123456789ab", 0},
        {"", 0},
    };
    for (const auto& [text, count] : cases) {
        EXPECT_EQ(uuids_in_text(text).size(), count) << text;
    }
    EXPECT_TRUE(transition_referenced_ids(Transition{}).empty());
}

}  // namespace
}  // namespace tandra
