// A chat overlay on air through the renderer's entry points: the program shows nothing of it
// while the chat is empty, and a message published on the process's chat bus brings its white
// letters into the copied program frame.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "chat/chat_services.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr uint32_t width = 384;
constexpr uint32_t height = 216;
const std::string chat_id = "0192f3a0-7a5e-7000-8000-0000000000e1";
const std::string chat_layer = "0192f3a0-7a5e-7000-8000-0000000000e2";

std::string set_property(const std::string& key, const std::string& value) {
    return R"({"cmd":"set_property","node":")" + chat_id + R"(","key":")" + key + R"(","value":)" +
           value + "}";
}

// White letters in a copied frame (blue, green, red, alpha).
size_t white_pixels(const std::vector<uint8_t>& frame) {
    size_t white = 0;
    for (size_t i = 0; i + 3 < frame.size(); i += 4) {
        white += frame[i] > 240 && frame[i + 1] > 240 && frame[i + 2] > 240;
    }
    return white;
}

struct OnAir {
    CoreHandle core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    std::vector<uint8_t> frame = std::vector<uint8_t>(size_t{width} * height * 4);

    OnAir() {
        const std::string canvas = first_id(core, "canvases");
        const std::string program = first_id(core, "scenes");
        commit(core, create_source(chat_id, "tandra.chat", "Chat") + "," +
                         set_property("font_family", R"({"t":"text","v":"DejaVu Sans"})") + "," +
                         set_property("text_size", R"({"t":"float","v":0.1})") + "," +
                         add_item(program, canvas, source_item(chat_layer, chat_id)));
        core_renderer_set_cpu_frames(renderer, 1);
        EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    }
    ~OnAir() { core_renderer_free(renderer); }

    // Copies frames until `done` holds for one, or 30 s have passed; gives the last answer.
    template <typename Done>
    int32_t copy_until(Done done) {
        int32_t answer = 1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answer = core_frame_copy_main(renderer, core.get(), width, height, frame.data(),
                                          frame.size());
        } while (!(answer == 0 && done()) && std::chrono::steady_clock::now() < deadline);
        return answer;
    }
};

TEST(CChatOverlay, AMessageOnTheChatBusShowsItsLettersInTheProgram) {
    OnAir on_air;
    ASSERT_EQ(on_air.copy_until([] { return true; }), 0)
        << core_renderer_last_error(on_air.renderer);
    // Frames drawn after the first one have run the overlay over the empty chat.
    const uint64_t first = core_frame_number(on_air.renderer, 0);
    ASSERT_EQ(on_air.copy_until([&] { return core_frame_number(on_air.renderer, 0) > first + 3; }),
              0);
    EXPECT_EQ(white_pixels(on_air.frame), 0u) << "no chat, no letters";

    ChatEvent message;
    message.platform = ChatPlatform::owncast;
    message.channel = "studio";
    message.ts = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    message.text = "hello from chat";
    message.parts = {chat_parts::Text{message.text}};
    chat::process_chat_services().bus.publish_chat_event(message);

    on_air.copy_until([&] { return white_pixels(on_air.frame) > 50; });
    EXPECT_GT(white_pixels(on_air.frame), 50u) << "the message's letters reach the program";
}

}  // namespace
}  // namespace tandra
