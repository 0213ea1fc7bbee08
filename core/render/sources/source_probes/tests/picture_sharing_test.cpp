// The sender directory read slot by slot, the sender a source without a name connects to, and
// the texts of the receiver's errors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sources/source_probes/picture_sharing.h"

namespace tandra::render {
namespace {

// A directory block holding these names, each in its own 256-byte slot.
std::vector<uint8_t> directory_of(const std::vector<std::string>& names, size_t bytes) {
    std::vector<uint8_t> block(bytes, 0);
    for (size_t i = 0; i < names.size(); ++i) {
        std::copy_n(names[i].begin(), std::min(names[i].size(), sender_slot_bytes),
                    block.begin() + static_cast<std::ptrdiff_t>(i * sender_slot_bytes));
    }
    return block;
}

SenderDirectory fake(std::optional<std::vector<uint8_t>> block, std::optional<std::string> active) {
    return {[block] { return block; }, [active] { return active; }};
}

TEST(PictureSharing, TheDirectoryIsReadSlotBySlot) {
    const std::string whole(256, 'x');
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        size_t limit;
        std::vector<std::string> names;
    };
    std::vector<uint8_t> bad = directory_of({"ok"}, 512);
    bad[sender_slot_bytes] = 0xff;
    bad[sender_slot_bytes + 1] = 'a';
    const Case cases[] = {
        {"the second slot empty", directory_of({"Game"}, 512), 64, {"Game"}},
        {"a slot without a zero byte", directory_of({whole, "Next"}, 512), 64, {whole, "Next"}},
        {"a last, shorter slot", directory_of({"A", "Tail"}, 260), 64, {"A", "Tail"}},
        {"the slot limit", directory_of({"A", "B", "C"}, 1024), 2, {"A", "B"}},
        {"an empty block", {}, 64, {}},
        {"bad UTF-8",
         bad,
         64,
         {"ok",
          "\xef\xbf\xbd"
          "a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_sender_names(c.block, c.limit), c.names) << c.what;
    }
}

TEST(PictureSharing, ASourceWithoutANameTakesTheActiveSenderOrTheFirst) {
    const std::vector<uint8_t> ab = directory_of({"A", "B"}, 16384);
    struct Case {
        const char* what;
        SenderDirectory directory;
        std::string named;
        std::string opened;
    };
    const Case cases[] = {
        {"the active sender listed", fake(ab, "B"), "", "B"},
        {"the active sender not listed", fake(ab, "C"), "", "A"},
        {"no active sender", fake(ab, std::nullopt), "", "A"},
        {"a named sender the directory lacks", fake(ab, "B"), "X", "X"},
        {"a named sender and no directory", fake(std::nullopt, std::nullopt), "X", "X"},
    };
    for (const Case& c : cases) {
        const auto opened = sender_to_open(c.directory, c.named);
        ASSERT_TRUE(opened.has_value()) << c.what;
        EXPECT_EQ(*opened, c.opened) << c.what;
    }
    for (const SenderDirectory& none :
         {fake(std::nullopt, "A"), fake(directory_of({}, 512), std::nullopt),
          system_sender_directory()}) {
        const auto opened = sender_to_open(none, "");
        ASSERT_FALSE(opened.has_value());
        EXPECT_TRUE(std::holds_alternative<NoSender>(opened.error()));
        EXPECT_EQ(sharing_error_text(opened.error()), "no app is sharing its picture right now");
    }
}

TEST(PictureSharing, EachErrorSaysWhatWentWrong) {
    const std::pair<SharingError, std::string> cases[] = {
        {SharingUnsupported{},
         "sharing pictures between apps works on Windows (Spout) and macOS (Syphon)"},
        {SenderNotSharing{"Game"}, "\"Game\" isn't sharing right now"},
        {NoSender{}, "no app is sharing its picture right now"},
        {UnreadablePixelFormat{"Game", 87},
         "Spout sender \"Game\" uses pixel format 87, which Studio can't read yet"},
        {Direct3dFailure{"device removed"}, "Direct3D: device removed"},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(sharing_error_text(error), text);
    }
}

}  // namespace
}  // namespace tandra::render
