#include "render/source_probes/camera_sharing.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::render {
namespace {

Uuid id_of(uint8_t n) {
    Uuid id;
    id.bytes[0] = n;
    return id;
}

TEST(CameraSharing, ChainsOfLinksEndAtTheFirstIdThatIsNoKey) {
    const Uuid a = id_of(1), b = id_of(2), c = id_of(3), d = id_of(4);
    struct Case {
        SourceLinks links;
        Uuid start;
        std::optional<Uuid> end;
    };
    const Case cases[] = {
        {{{a, b}}, a, b},
        {{{a, b}, {b, c}}, a, c},
        {{{a, b}, {b, a}}, a, std::nullopt},
        {{{a, b}, {b, c}, {c, b}}, a, std::nullopt},  // a loop not through the start
        {{{a, b}}, c, std::nullopt},
        {{}, a, std::nullopt},
        {{{a, b}, {b, c}, {c, d}}, a, d},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(follow_id_links(c.links, c.start), c.end);
    }
}

TEST(CameraSharing, ACameraSharesTheOwnerOfItsDeviceOrTheEndOfItsLinks) {
    const Uuid first = id_of(1), second = id_of(2), third = id_of(3), linked = id_of(4);
    const DeviceOwners owners{{"usb:1", first}};
    struct Case {
        SourceLinks links;
        Uuid source;
        std::string type_id;
        std::optional<std::string> key;
        std::optional<Uuid> owner;
    };
    const Case cases[] = {
        {{}, second, "tandra.camera", "usb:1", first},
        {{}, first, "tandra.camera", "usb:1", std::nullopt},
        {{}, second, "tandra.media", "usb:1", std::nullopt},
        {{}, third, "tandra.camera", "usb:9", std::nullopt},
        {{{third, linked}}, third, "tandra.camera", std::nullopt, linked},
        {{{first, second}, {second, first}}, first, "tandra.camera", std::nullopt, std::nullopt},
        // The owner itself shows another's picture: follow it to its end.
        {{{first, linked}}, second, "tandra.camera", "usb:1", linked},
        {{{first, second}}, second, "tandra.camera", "usb:1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shared_camera_owner(owners, c.links, c.source, c.type_id, c.key), c.owner)
            << int(c.source.bytes[0]) << " " << c.type_id;
    }
}

TEST(CameraSharing, TheSpoutStatusLineIsWrittenOnlyWhenTheTextChanges) {
    std::vector<std::string> lines;
    const auto print = [&](std::string_view line) { lines.emplace_back(line); };
    std::optional<std::string> last;
    set_spout_status(last, "Game", "", print);
    set_spout_status(last, "Game", "", print);
    set_spout_status(last, "Game", "No sender", print);
    set_spout_status(last, "Game", "", print);
    EXPECT_EQ(lines, (std::vector<std::string>{"\t[spout] \"Game\": \n",
                                               "\t[spout] \"Game\": No sender\n",
                                               "\t[spout] \"Game\": \n"}));
    EXPECT_EQ(last, "");
}

}  // namespace
}  // namespace tandra::render
