#include "helper_fixture.h"

#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "web/page_addresses/page_addresses.h"

extern char** environ;

namespace tandra::web::testing {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tandra-web-XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        ADD_FAILURE() << "no scratch folder";
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::write(const std::string& name, const std::string& text) const {
    const auto file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

ScratchWebServer::ScratchWebServer(const std::filesystem::path& folder) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return;
    }
    const std::string script =
        "import http.server,socketserver,sys,functools\n"
        "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
        "h.log_message=lambda *a:None\n"
        "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),h)\n"
        "print(s.server_address[1],flush=True)\n"
        "s.serve_forever()\n";
    std::vector<std::string> words = {"python3", "-c", script, folder.string()};
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const int spawned = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ADD_FAILURE() << "python3 didn't start: the web server tests need it";
        pid_ = -1;
        return;
    }
    std::string line;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') {
        line.push_back(c);
    }
    ::close(out[0]);
    port_ = static_cast<uint16_t>(std::atoi(line.c_str()));
    if (port_ == 0) {
        ADD_FAILURE() << "the scratch web server didn't say its port";
    }
}

ScratchWebServer::~ScratchWebServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

std::string ScratchWebServer::address(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

uint16_t closed_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::vector<std::string> listening_addresses(uint16_t port) {
    std::vector<std::string> found;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream file(table);
        std::string line;
        std::getline(file, line);
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const size_t colon = local.find(':');
            if (state != "0A" || colon == std::string::npos ||
                std::stoul(local.substr(colon + 1), nullptr, 16) != port) {
                continue;
            }
            if (colon != 8) {
                found.emplace_back("v6");
                continue;
            }
            in_addr address{static_cast<in_addr_t>(std::stoul(local.substr(0, colon), nullptr, 16))};
            found.emplace_back(::inet_ntoa(address));
        }
    }
    return found;
}

std::string loopback_request(uint16_t port, const std::string& request, const std::string& until) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval bound{static_cast<time_t>(hang_bound.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ADD_FAILURE() << "nothing listens on 127.0.0.1:" << port;
    } else if (::write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        ssize_t got = 0;
        while ((until.empty() || answer.find(until) == std::string::npos) &&
               (got = ::read(fd, buffer, sizeof(buffer))) > 0) {
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

HelperUnderTest::HelperUnderTest(std::vector<std::pair<std::string, std::string>> environment) {
    HelperLaunch launch;
    launch.program = TANDRA_WEB_HELPER_TEST_PROGRAM;
    launch.arguments = {"--pool"};
    launch.environment = std::move(environment);
    launch.environment.emplace_back("QT_QPA_PLATFORM", "offscreen");
    auto started = WebHelperLink::start(launch, [this](HelperEvent event) {
        const std::lock_guard hold(lock_);
        events_.push_back(std::move(event));
        changed_.notify_all();
    });
    if (!started) {
        ADD_FAILURE() << started.error().message;
        return;
    }
    link_ = std::move(*started);
}

HelperUnderTest::~HelperUnderTest() { link_.reset(); }

void HelperUnderTest::send(const std::string& line) { ASSERT_TRUE(link_->send(line)); }

OpenedPage HelperUnderTest::open(uint64_t number, const std::string& url, uint32_t width,
                                 uint32_t height, const std::vector<std::string>& more_switches) {
    OpenedPage page;
    page.number = number;
    auto block = PictureBlock::make(width, height);
    EXPECT_TRUE(block) << block.error().message;
    page.block = std::make_unique<PictureBlock>(std::move(*block));
    page.wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::string switches = "--url=" + url + "\n--width=" + std::to_string(width) +
                           "\n--height=" + std::to_string(height) + "\n--fps=60";
    for (const auto& more : more_switches) {
        switches += "\n" + more;
    }
    const std::array<int, 2> descriptors = {page.block->descriptor(), page.wake};
    EXPECT_TRUE(link_->send("open " + std::to_string(number) + " handles shm=0 wake=1 args=" +
                                base64_encode(switches),
                            descriptors));
    return page;
}

size_t HelperUnderTest::wait_event(std::optional<uint64_t> page,
                                   const std::function<bool(const json::Value&)>& wanted,
                                   size_t from) {
    std::unique_lock hold(lock_);
    size_t at = from;
    const bool found = changed_.wait_for(hold, hang_bound, [&] {
        for (; at < events_.size(); ++at) {
            if (events_[at].page == page && wanted(events_[at].object)) {
                return true;
            }
        }
        return false;
    });
    if (!found) {
        std::string seen;
        for (const auto& event : events_) {
            seen += (event.page ? "@" + std::to_string(*event.page) + " " : std::string()) +
                    (event.object.find("console") ? text_member(event.object, "console") : "(event)") + "\n";
        }
        ADD_FAILURE() << "the helper never wrote the awaited event; it wrote:\n" << seen
                      << "\nits standard error:\n" << link_->error_text();
    }
    return at;
}

size_t HelperUnderTest::wait_console(uint64_t page, const std::string& text, size_t from) {
    return wait_event(page, [&](const json::Value& o) { return text_member(o, "console") == text; }, from);
}

BlockPicture HelperUnderTest::wait_picture(const OpenedPage& page,
                                           const std::function<bool(const BlockPicture&)>& wanted) {
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    uint64_t seen = 0;
    while (std::chrono::steady_clock::now() < limit) {
        auto read = page.block->read(seen);
        EXPECT_TRUE(read) << read.error().message;
        if (read && *read) {
            seen = (*read)->number;
            if (wanted(**read)) {
                return std::move(**read);
            }
        }
        uint64_t woke = 0;
        [[maybe_unused]] const ssize_t got = ::read(page.wake, &woke, sizeof(woke));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE() << "the page never showed the awaited picture";
    return {};
}

std::vector<HelperEvent> HelperUnderTest::events() const {
    const std::lock_guard hold(lock_);
    return events_;
}

json::Value HelperUnderTest::event(size_t index) const {
    const std::lock_guard hold(lock_);
    return index < events_.size() ? events_[index].object : json::Value(json::Object{});
}

std::array<uint8_t, 4> pixel(const BlockPicture& picture, uint32_t x, uint32_t y) {
    std::array<uint8_t, 4> out{};
    const size_t at = (size_t{y} * picture.width + x) * 4;
    if (at + 4 <= picture.pixels.size()) {
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(at), 4, out.begin());
    }
    return out;
}

std::string text_member(const json::Value& object, std::string_view key) {
    const json::Value* member = object.find(key);
    return member != nullptr && member->if_string() != nullptr ? *member->if_string() : std::string();
}

void tick_engine_until(HelperPageEngine& engine, const std::function<bool()>& done,
                       std::source_location where) {
    const auto limit = std::chrono::steady_clock::now() + hang_bound;
    while (std::chrono::steady_clock::now() < limit) {
        engine.tick();
        if (done()) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << "the engine never got there";
}

}  // namespace tandra::web::testing
