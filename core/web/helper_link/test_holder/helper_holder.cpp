// A stand-in studio for the tests: starts one helper through the link ("thread": from a thread
// that has ended by the time the helper is asked anything), has it load a small page, leaves a
// copy of itself holding the helper's input open, says "helper <pid> keeper <pid>" on standard
// output and then waits to be killed.

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "web/helper_link/picture_block.h"
#include "web/helper_link/web_helper_link.h"
#include "web/page_addresses/page_addresses.h"

int main(int argc, char** argv) {
    using namespace tandra::web;
    if (argc < 3) {
        std::fprintf(stderr, "usage: helper_holder <helper> main|thread\n");
        return 2;
    }
    std::mutex lock;
    std::condition_variable changed;
    bool loaded = false;
    bool ended = false;
    HelperLaunch launch;
    launch.program = argv[1];
    launch.arguments = {"--pool"};
    launch.environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
    const auto events = [&](HelperEvent event) {
        if (event.page == 1 && event.object.find("loaded") != nullptr) {
            const std::lock_guard hold(lock);
            loaded = true;
            changed.notify_all();
        }
    };
    const auto output_ended = [&] {
        const std::lock_guard hold(lock);
        ended = true;
        changed.notify_all();
    };
    std::unique_ptr<WebHelperLink> link;
    std::string failed;
    const auto start = [&] {
        auto started = WebHelperLink::start(launch, events, output_ended);
        if (started) {
            link = std::move(*started);
        } else {
            failed = started.error().message;
        }
    };
    if (std::string(argv[2]) == "thread") {
        std::thread(start).join();
    } else {
        start();
    }
    if (!link) {
        std::fprintf(stderr, "helper_holder: %s\n", failed.c_str());
        return 3;
    }
    // A page, so that the helper has its browser processes running too.
    auto block = PictureBlock::make(16, 16);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (!block || wake < 0) {
        std::fprintf(stderr, "helper_holder: no picture memory\n");
        return 3;
    }
    const int handles[2] = {block->descriptor(), wake};
    link->send("open 1 handles shm=0 wake=1 args=" +
                   base64_encode("--url=data:text/html,<p>held</p>\n--width=16\n--height=16\n--private"),
               handles);
    {
        std::unique_lock hold(lock);
        changed.wait(hold, [&] { return loaded || ended; });
    }
    if (!loaded) {
        std::fprintf(stderr, "helper_holder: the helper ended\n");
        return 4;
    }
    // A copy of this process that only holds its descriptors: the helper's input stays open
    // after this process is killed, as when a helper no longer reads it.
    const pid_t keeper = ::fork();
    if (keeper == 0) {
        for (;;) {
            ::pause();
        }
    }
    std::printf("helper %d keeper %d\n", static_cast<int>(link->pid()), static_cast<int>(keeper));
    std::fflush(stdout);
    for (;;) {
        ::pause();
    }
}
