// Dropping a player whose decode thread is stuck in a read that never ends by itself (a network
// read, here an input whose reads, once stalled, wait only for FFmpeg's interrupt callback).

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include "media/open/interrupt_guard.h"
#include "media/player/media_player.h"
#include "media/test_media/test_media.h"
#include "player_clips.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

struct StallingInput {
    std::string bytes;
    size_t at = 0;
    std::atomic<bool> stall = false;
    std::atomic<bool> blocked = false;
    std::atomic<bool> give_up = false;  // the test's way out should the release not abort
    AVFormatContext* context = nullptr;
    AVIOContext* io = nullptr;

    ~StallingInput() {
        avformat_close_input(&context);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }
};

// Reads as a network input does: while nothing comes it asks the interrupt callback, and only
// that ends the wait.
int read_stalling(void* opaque, uint8_t* buffer, int size) {
    auto& input = *static_cast<StallingInput*>(opaque);
    if (input.stall) {
        input.blocked = true;
        const AVIOInterruptCB& interrupt = input.context->interrupt_callback;
        while (!input.give_up) {
            if (interrupt.callback(interrupt.opaque) != 0) {
                return AVERROR_EXIT;
            }
        }
        return AVERROR_EXIT;
    }
    if (input.at >= input.bytes.size()) {
        return AVERROR_EOF;
    }
    const size_t count = std::min(static_cast<size_t>(size), input.bytes.size() - input.at);
    std::copy_n(input.bytes.data() + input.at, count, buffer);
    input.at += count;
    return static_cast<int>(count);
}

TEST(PlayerRelease, DroppingAPlayerBlockedInARead_ReturnsAtOnceWithoutAnError) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_player_clip(clip);
    auto input = std::make_shared<StallingInput>();
    std::ifstream file(clip, std::ios::binary);
    input->bytes.assign(std::istreambuf_iterator<char>(file), {});

    auto guard = interrupt_guard_new(30, 0, cancel_flag_new());
    input->context = avformat_alloc_context();
    input->context->interrupt_callback = {&interrupt_poll, guard.get()};
    constexpr int block = 4096;
    input->io = avio_alloc_context(static_cast<uint8_t*>(av_malloc(block)), block, 0, input.get(),
                                   read_stalling, nullptr, nullptr);
    input->context->pb = input->io;
    ASSERT_GE(avformat_open_input(&input->context, nullptr, nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input->context, nullptr), 0);
    interrupt_disarm(*guard);
    input->stall = true;

    PlayerInput opened{input, input->context, guard};
    auto player = open_media_player_on(std::move(opened), clip.string());
    ASSERT_TRUE(player);
    ASSERT_TRUE(poll_until([&] { return input->blocked.load(); }));
    const std::shared_ptr<PlayerShared> shared = (*player)->shared();

    std::atomic<bool> released = false;
    std::thread release([&] {
        player->reset();
        released = true;
    });
    const bool returned = poll_until([&] { return released.load(); });
    input->give_up = true;
    release.join();
    EXPECT_TRUE(returned) << "the release waited for the read";
    EXPECT_FALSE(*shared->error.strict());
}

}  // namespace
}  // namespace tandra
