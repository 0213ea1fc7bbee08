#include "render/sources/media_open/media_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <stop_token>

#include "testing/poll_until.h"

namespace tandra::render {
namespace {

// Files by name: present ones open unless they are listed with a failure text.
struct FakeDisk {
    std::map<std::string, std::optional<std::string>> files;  // present: none or its open failure
    std::vector<std::pair<std::string, bool>> opened;         // path, loop_file
    MediaOpenCalls<std::string> calls() {
        MediaOpenCalls<std::string> c;
        c.index_of = [](uint64_t n, uint64_t k, bool loop) -> std::optional<uint64_t> {
            if (n == 0 || (!loop && k >= n)) {
                return std::nullopt;
            }
            return k % n;
        };
        c.open = [this](const std::string& path,
                        bool loop_file) -> std::expected<std::string, std::string> {
            opened.emplace_back(path, loop_file);
            if (files.at(path)) {
                return std::unexpected(*files.at(path));
            }
            return "media of " + path;
        };
        c.refusal = [this](const std::string& path) -> std::optional<std::string> {
            if (!files.contains(path)) {
                return "\"" + media_file_name(path) + "\" isn't on this computer";
            }
            return std::nullopt;
        };
        return c;
    }
};

TEST(MediaOpen, TheFirstPlayableFileAndTheFirstReason) {
    FakeDisk disk;
    disk.files = {{"/m/B.mp4", "T"}, {"/m/C.mp4", std::nullopt}};
    const std::vector<std::string> list = {"/m/A.mp4", "/m/B.mp4", "/m/C.mp4"};
    auto reply = open_first_playable(list, 0, false, disk.calls());
    ASSERT_TRUE(std::holds_alternative<MediaPlaying<std::string>>(reply));
    EXPECT_EQ(std::get<MediaPlaying<std::string>>(reply).media, "media of /m/C.mp4");
    EXPECT_EQ(std::get<MediaPlaying<std::string>>(reply).position, 2u);

    disk.files.erase("/m/C.mp4");
    reply = open_first_playable(list, 0, false, disk.calls());
    EXPECT_EQ(std::get<std::string>(reply), "\"A.mp4\" isn't on this computer");

    // Looping, all missing: each tried once, the first file's text.
    FakeDisk empty;
    reply = open_first_playable(list, 1, true, empty.calls());
    EXPECT_EQ(std::get<std::string>(reply), "\"B.mp4\" isn't on this computer");
    EXPECT_EQ(std::get<std::string>(open_first_playable({}, 0, true, empty.calls())),
              "The playlist has finished");
    // Past the end of a list that doesn't loop: nothing is touched.
    reply = open_first_playable(list, 3, false, disk.calls());
    EXPECT_EQ(std::get<std::string>(reply), "The playlist has finished");
}

TEST(MediaOpen, OneFileLoopsInItsOpenerOnlyWhenThePlaylistLoops) {
    FakeDisk disk;
    disk.files = {{"/m/one.mp4", std::nullopt}};
    open_first_playable({"/m/one.mp4"}, 0, true, disk.calls());
    open_first_playable({"/m/one.mp4"}, 5, false, disk.calls());  // one file counts as looping
    ASSERT_EQ(disk.opened.size(), 2u);
    EXPECT_TRUE(disk.opened[0].second);
    EXPECT_FALSE(disk.opened[1].second);
}

TEST(MediaOpen, PipesAndDevicesAreRefusedBeforeOpening) {
    char name[] = "/tmp/media-open-XXXXXX";
    const std::string root = mkdtemp(name);
    ASSERT_EQ(mkfifo((root + "/pipe.mp4").c_str(), 0600), 0);
    std::ofstream(root + "/clip.mp4") << "x";
    EXPECT_EQ(media_file_refusal(root + "/pipe.mp4"),
              "\"pipe.mp4\" isn't a file (a pipe or a device)");
    EXPECT_EQ(media_file_refusal("/dev/zero"), "\"zero\" isn't a file (a pipe or a device)");
    EXPECT_EQ(media_file_refusal(root + "/gone.mp4"), "\"gone.mp4\" isn't on this computer");
    EXPECT_EQ(media_file_refusal(root + "/clip.mp4"), std::nullopt);
    EXPECT_EQ(media_file_name("C:\\clips\\a.mp4"), "a.mp4");
    EXPECT_EQ(media_file_name("/clips/"), "/clips/");
    std::filesystem::remove_all(root);
}

TEST(MediaOpen, TheJobAnswersOnItsOwnThread) {
    auto disk = std::make_shared<FakeDisk>();
    disk->files = {{"/m/a.mp4", std::nullopt}};
    MediaOpenJob<std::string> job =
        start_media_open<std::string>({"/m/a.mp4"}, 0, false, disk->calls());
    std::optional<MediaOpenReply<std::string>> reply;
    poll_until([&] {
        reply = job.poll();
        return reply.has_value();
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<MediaPlaying<std::string>>(*reply).media, "media of /m/a.mp4");
    EXPECT_FALSE(job.poll());  // one answer
}

// A waiter asked to stop does not wait for an open still in its file system: the job finishes
// alone and its answer goes with it.
TEST(MediaOpen, AWaiterAskedToStopDoesNotWaitForTheOpen) {
    auto disk = std::make_shared<FakeDisk>();
    disk->files = {{"/m/slow.mp4", std::nullopt}};
    auto release = std::make_shared<std::promise<void>>();
    MediaOpenCalls<std::string> calls = disk->calls();
    calls.open = [gate = release->get_future().share()](
                     const std::string& path, bool) -> std::expected<std::string, std::string> {
        gate.wait();
        return "media of " + path;
    };
    MediaOpenJob<std::string> job = start_media_open<std::string>({"/m/slow.mp4"}, 0, false, calls);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(job.wait(stop.get_token()));
    release->set_value();
    std::stop_source go_on;
    const std::optional<MediaOpenReply<std::string>> reply = job.wait(go_on.get_token());
    ASSERT_TRUE(reply);
    EXPECT_EQ(std::get<MediaPlaying<std::string>>(*reply).media, "media of /m/slow.mp4");
}

}  // namespace
}  // namespace tandra::render
