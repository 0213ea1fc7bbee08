#include "control/files/discovery.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

#include "files_fixture.h"
#include "testing/poll_until.h"

namespace tandra::control {
namespace {

using DiscoveryFiles = FilesTest;

// A loopback listener on a port of its own, so that an entry's port answers.
class Listener {
  public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 8), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { ::close(fd_); }
    uint16_t port() const { return port_; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

DiscoveryEntry entry_on(uint16_t port, uint32_t pid, std::string name = {}) {
    return {port, std::string(64, 'a'), pid, std::move(name), "1.0"};
}

// A child of this program that listens, registers and stays until it is ended.
struct ChildStudio {
    pid_t pid = -1;
    std::string name;
};

ChildStudio start_child_studio(const std::filesystem::path& folder) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        Listener listener;
        auto registered = register_instance(
            folder, entry_on(listener.port(), static_cast<uint32_t>(::getpid())));
        const std::string name = registered ? registered->entry().instance_name : "failed";
        (void)!::write(report[1], name.data(), name.size());
        ::close(report[1]);
        ::pause();
        ::_exit(0);
    }
    ::close(report[1]);
    std::string name;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        name.append(buffer, static_cast<size_t>(got));
    }
    ::close(report[0]);
    return {pid, name};
}

void end_child(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(DiscoveryFileText, ABadEntryIsDroppedAloneAndTheRestRead) {
    const auto file = parse_discovery_file(R"({"protocol": "tandra/1", "extra": {}, "instances": [
        {"port": 1, "token": "t", "pid": 2, "instanceName": "A", "version": "v", "started_ms": 9},
        {"port": 70000, "token": "t", "pid": 3, "instanceName": "B", "version": "v"},
        {"port": 4, "token": "t", "pid": -1, "instanceName": "C", "version": "v"},
        {"port": 5, "token": "t", "pid": 6, "instanceName": "D"},
        [7, "t", 8, "E", "v"]]})");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->protocol, "tandra/1");
    EXPECT_EQ(file->instances,
              (std::vector<DiscoveryEntry>{{1, "t", 2, "A", "v"}, {7, "t", 8, "E", "v"}}));
    EXPECT_EQ(parse_discovery_file(discovery_file_json(*file)), file);
    EXPECT_EQ(parse_discovery_file("{}"), DiscoveryFile{});
    EXPECT_EQ(parse_discovery_file("[]"), DiscoveryFile{});
    for (const char* refused : {"", "  ", "{} {}", "3"}) {
        EXPECT_FALSE(parse_discovery_file(refused)) << refused;
    }
}

TEST(DiscoveryFileText, ProcessNamesWithoutFolderCaseDeletionOrExtension) {
    struct Case {
        std::string path;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{
             {"/opt/Tandra-Studio.exe", "tandra-studio"},
             {"C:\\Programs\\Tandra.EXE", "tandra"},
             {"/usr/bin/tandra-studio (deleted)", "tandra-studio"},
             {"/usr/bin/studio.a b", "studio.a b"},
             {"/home/u/.hidden", ".hidden"},
             {"/usr/bin/python3.11", "python3"},
         }) {
        EXPECT_EQ(process_base_name(c.path), c.name) << c.path;
    }
}

TEST(DiscoveryFileText, LivenessOfProcesses) {
    EXPECT_EQ(process_liveness(static_cast<uint32_t>(::getpid())), ProcessLiveness::studio);
    EXPECT_EQ(process_liveness(0), ProcessLiveness::gone);

    const pid_t zombie = ::fork();
    if (zombie == 0) {
        ::_exit(0);
    }
    ASSERT_TRUE(poll_until([&] {
        std::ifstream stat("/proc/" + std::to_string(zombie) + "/stat");
        std::string line;
        std::getline(stat, line);
        return line.find(") Z ") != std::string::npos;
    }));
    EXPECT_EQ(process_liveness(static_cast<uint32_t>(zombie)), ProcessLiveness::gone);
    ::waitpid(zombie, nullptr, 0);
    EXPECT_EQ(process_liveness(static_cast<uint32_t>(zombie)), ProcessLiveness::gone);

    const pid_t other = ::fork();
    if (other == 0) {
        ::execl("/bin/sleep", "sleep", "60", nullptr);
        ::_exit(127);
    }
    ASSERT_TRUE(poll_until([&] {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + std::to_string(other) + "/exe", error)
                   .filename() == "sleep";
    }));
    EXPECT_EQ(process_liveness(static_cast<uint32_t>(other)), ProcessLiveness::other_program);
    end_child(other);
}

TEST_F(DiscoveryFiles, StudiosSharingAFolderGetNamesOfTheirOwn) {
    std::vector<ChildStudio> children;
    for (int i = 0; i < 3; ++i) {
        children.push_back(start_child_studio(folder_));
    }
    EXPECT_EQ(children[0].name, "Tandra Studio");
    EXPECT_EQ(children[1].name, "Tandra Studio (2)");
    EXPECT_EQ(children[2].name, "Tandra Studio (3)");
    const DiscoveryFile file = read_discovery_file(folder_);
    EXPECT_EQ(file.protocol, "tandra/1");
    ASSERT_EQ(file.instances.size(), 3u);
    EXPECT_EQ(mode_of(folder_ / "control.json"), 0600u);
    EXPECT_EQ(mode_of(folder_ / "control.json.lock"), 0600u);

    // The first one dies without unregistering: the next registration prunes it and takes its
    // name.
    end_child(children[0].pid);
    Listener listener;
    auto mine = register_instance(folder_, entry_on(listener.port(), ::getpid(), "  "));
    ASSERT_TRUE(mine) << mine.error();
    EXPECT_EQ(mine->entry().instance_name, "Tandra Studio");
    std::vector<std::string> names;
    for (const DiscoveryEntry& entry : read_discovery_file(folder_).instances) {
        names.push_back(entry.instance_name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Tandra Studio (2)", "Tandra Studio (3)",
                                               "Tandra Studio"}));
    for (size_t i = 1; i < children.size(); ++i) {
        end_child(children[i].pid);
    }
}

TEST_F(DiscoveryFiles, EntriesWhosePortIsClosedArePrunedAndTheLastOneDeletesTheFile) {
    std::optional<Listener> closing(std::in_place);
    auto first = register_instance(folder_, entry_on(closing->port(), ::getpid(), "A"));
    ASSERT_TRUE(first);
    auto again = register_instance(folder_, entry_on(closing->port(), ::getpid(), "A"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->entry().instance_name, "A") << "the same pid and port replace the entry";
    EXPECT_EQ(read_discovery_file(folder_).instances.size(), 1u);
    first->unregister();
    closing.reset();
    Listener open;
    auto second = register_instance(folder_, entry_on(open.port(), ::getpid(), "B"));
    ASSERT_TRUE(second);
    ASSERT_EQ(read_discovery_file(folder_).instances.size(), 1u);
    EXPECT_EQ(read_discovery_file(folder_).instances[0].instance_name, "B");

    ASSERT_TRUE(second->update(open.port(), "new token"));
    EXPECT_EQ(read_discovery_file(folder_).instances[0].token, "new token");
    second->unregister();
    EXPECT_FALSE(std::filesystem::exists(folder_ / "control.json"));
    EXPECT_TRUE(std::filesystem::exists(folder_ / "control.json.lock"));
    again->unregister();  // the file is already gone
}

TEST_F(DiscoveryFiles, AHeldLockIsWaitedForOnlyBriefly) {
    std::filesystem::create_directories(folder_);
    const int held = ::open((folder_ / "control.json.lock").c_str(), O_WRONLY | O_CREAT, 0600);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &whole), 0);
    Listener listener;
    const auto refused = register_instance(folder_, entry_on(listener.port(), ::getpid()),
                                           std::chrono::milliseconds(200));
    ASSERT_FALSE(refused);
    // The server puts "can't write the discovery file: " in front.
    EXPECT_EQ(refused.error(), "the lock is busy");
    ::close(held);
    EXPECT_TRUE(register_instance(folder_, entry_on(listener.port(), ::getpid())));
}

}  // namespace
}  // namespace tandra::control
