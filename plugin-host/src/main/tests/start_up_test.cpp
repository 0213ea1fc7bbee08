// The host's command line, its handshake with the studio and the framing of what it reads, each
// against the real program started as the studio starts it.

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "main/host_main.h"
#include "support/host_session.h"

extern char** environ;

namespace tandra::plugin_host {
namespace {

using namespace host_testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Action = CommandLine::Action;

struct LineCase {
    std::vector<std::string_view> arguments;
    Action action;
    std::string address;
};

TEST(CommandLine, ReadsTheFlagsInTheirPositions) {
    const LineCase cases[] = {
        {{}, Action::usage, ""},
        {{"--plugin", "x"}, Action::usage, ""},
        {{"--connect", "A", "--plugin", "x", "--version"}, Action::version, ""},
        {{"--connect", "A", "--connect", "B", "--plugin", "x"}, Action::run, "B"},
        {{"--connect", "A", "--connect"}, Action::usage, ""},
        {{"--connect", "A", "--plugin"}, Action::run, "A"},
        {{"--connect", "A", "x"}, Action::usage, ""},
        {{"--connect", "A", "--bogus", "--version"}, Action::usage, ""},
        {{"--plugin", "--version"}, Action::usage, ""},
        {{"--Connect", "A"}, Action::usage, ""},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = read_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action) << ::testing::PrintToString(c.arguments);
        EXPECT_EQ(line.address, c.address) << ::testing::PrintToString(c.arguments);
    }
}

TEST(CommandLine, RefusesHellosItCantSpeak) {
    protocol::Hello hello;
    EXPECT_EQ(hello_refusal(hello), std::nullopt);
    hello.abi_minor = 0;  // the minor is never compared
    EXPECT_EQ(hello_refusal(hello), std::nullopt);
    hello.protocol = 3;
    hello.abi_major = 2;  // the protocol is reported first
    EXPECT_EQ(hello_refusal(hello), "protocol 3 asked, this host speaks 2");
    hello.protocol = 2;
    EXPECT_EQ(hello_refusal(hello), "plugin ABI 2 asked, this host runs 1");
}

struct ProgramRun {
    int code = -1;
    std::string out, err;
};

// The program with these arguments and no connection at all.
ProgramRun run_program(std::vector<std::string> arguments) {
    int out[2], err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> argv;
    std::string program = TANDRA_PLUGIN_HOST_PROGRAM;
    argv.push_back(program.data());
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    ProgramRun run;
    char buffer[4096];
    for (auto [fd, into] : {std::pair{out[0], &run.out}, std::pair{err[0], &run.err}}) {
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof(buffer))) > 0) {
            into->append(buffer, static_cast<size_t>(got));
        }
        ::close(fd);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(Program, AnswersItsCommandLineWithoutConnecting) {
    const ProgramRun bare = run_program({});
    EXPECT_EQ(bare.code, 2);
    EXPECT_THAT(bare.err, StartsWith("usage: tandra-plugin-host --connect <address> --plugin <id>\n"));
    EXPECT_EQ(bare.out, "");

    const ProgramRun version = run_program({"--connect", "fd:77", "--plugin", "x", "--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, "tandra-plugin-host 0.1.0 (plugin ABI 1.5, protocol 2)\n");

    for (auto arguments : std::vector<std::vector<std::string>>{
             {"--plugin", "x"}, {"--connect", "A", "x"}, {"--connect", "A", "--connect"}}) {
        EXPECT_EQ(run_program(arguments).code, 2) << ::testing::PrintToString(arguments);
    }

    const ProgramRun unreachable = run_program({"--connect", "fd:77", "--plugin", "x"});
    EXPECT_EQ(unreachable.code, 3);
    EXPECT_THAT(unreachable.err, StartsWith("tandra-plugin-host: can't reach Studio at fd:77: "));
    const ProgramRun path = run_program({"--connect", "/tmp/tandra-plugin.sock"});
    EXPECT_EQ(path.code, 3);
    EXPECT_THAT(path.err, StartsWith("tandra-plugin-host: can't reach Studio at "
                                     "/tmp/tandra-plugin.sock: "));
}

TEST(Handshake, AcceptsTheStudiosHelloAndTellsWhatItOffers) {
    HostSession host;
    protocol::Hello hello;
    hello.abi_minor = 0;
    hello.transports = protocol::transport_bit_shared_memory | protocol::transport_bit_shared_texture;
    ASSERT_TRUE(host.send(hello));
    auto reply = host.next_of<protocol::HostHello>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply, (protocol::HostHello{2, 1, 5, static_cast<uint32_t>(host.pid()), 1, ""}));
    auto beat = host.next_of<protocol::Heartbeat>();
    ASSERT_TRUE(beat);
    EXPECT_EQ(beat->sequence, 1u);
    EXPECT_EQ(beat->busy_ms, 0u);

    EXPECT_EQ(host.next_log("frames go through"),
              "frames go through shared memory: this host opens no shared GPU textures on this "
              "system");
    ASSERT_TRUE(host.send(protocol::Hello{}));  // a second hello is one it doesn't take
    EXPECT_EQ(host.next_log("the host ignored"),
              "the host ignored a message it doesn't take (type 1)");
    ASSERT_TRUE(host.send(protocol::Stop{}));
    EXPECT_EQ(host.exit_code(), 0);
}

struct RefusedCase {
    uint32_t protocol;
    uint16_t abi_major;
    const char* refusal;
};

TEST(Handshake, RefusesAHelloItCantSpeakAndEnds) {
    const RefusedCase cases[] = {
        {3, 1, "protocol 3 asked, this host speaks 2"},
        {3, 2, "protocol 3 asked, this host speaks 2"},
        {2, 2, "plugin ABI 2 asked, this host runs 1"},
    };
    for (const RefusedCase& c : cases) {
        HostSession host;
        protocol::Hello hello;
        hello.protocol = c.protocol;
        hello.abi_major = c.abi_major;
        ASSERT_TRUE(host.send(hello));
        auto reply = host.next_of<protocol::HostHello>();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->refusal, c.refusal);
        EXPECT_EQ(host.exit_code(), 4);
        EXPECT_EQ(host.error_output(), "");
    }
}

TEST(Handshake, EndsWhenTheFirstMessageIsNoHello) {
    {
        HostSession host;
        ASSERT_TRUE(host.send(protocol::LoadPlugin{"x", "y", "z"}));
        EXPECT_EQ(host.exit_code(), 3);
        EXPECT_THAT(host.error_output(),
                    StartsWith("tandra-plugin-host: the first message wasn't hello\n"));
    }
    {
        HostSession host;
        host.close_socket();
        EXPECT_EQ(host.exit_code(), 3);
        EXPECT_THAT(host.error_output(),
                    StartsWith("tandra-plugin-host: no hello: the other side closed the connection\n"));
    }
}

std::vector<uint8_t> header(uint32_t length, uint16_t code) {
    std::vector<uint8_t> bytes(8, 0);
    std::memcpy(bytes.data(), &length, 4);
    std::memcpy(bytes.data() + 4, &code, 2);
    return bytes;
}

TEST(Framing, ReadsTheLargestBodyAndRefusesOneByteMoreBeforeItsBody) {
    {
        // A hello whose trailing text makes its body exactly 16 MiB.
        protocol::Hello hello;
        const size_t fixed = protocol::encode_message(hello).size() - protocol::frame_header_size;
        hello.text.assign(protocol::max_body_size - fixed, 'h');
        ASSERT_EQ(protocol::encode_message(hello).size() - 8, protocol::max_body_size);
        HostSession host;
        ASSERT_TRUE(host.send(hello));
        auto reply = host.next_of<protocol::HostHello>();
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->refusal, "");
    }
    {
        HostSession host;
        host.send_bytes(header(protocol::max_body_size + 1, 0x01));  // and no body byte at all
        EXPECT_EQ(host.exit_code(), 3);
        EXPECT_THAT(host.error_output(),
                    StartsWith("tandra-plugin-host: no hello: a 16777217-byte message is larger "
                               "than allowed\n"));
    }
}

TEST(Framing, APeerClosingInsideABodyIsAClosedConnection) {
    HostSession host;
    const std::vector<uint8_t> frame = protocol::encode_message(protocol::Hello{});
    host.send_bytes(std::span(frame).first(frame.size() - 3));
    host.close_socket();
    EXPECT_EQ(host.exit_code(), 3);
    EXPECT_THAT(host.error_output(),
                StartsWith("tandra-plugin-host: no hello: the other side closed the connection\n"));
}

TEST(Framing, AssemblesAHeaderThatComesInPieces) {
    HostSession host;
    const std::vector<uint8_t> frame = protocol::encode_message(protocol::Hello{});
    const std::span<const uint8_t> bytes(frame);
    host.send_bytes(bytes.first(3));
    std::this_thread::sleep_for(20ms);  // not needed for the outcome: only makes pieces likely
    host.send_bytes(bytes.subspan(3, 5));
    std::this_thread::sleep_for(20ms);
    host.send_bytes(bytes.subspan(8));
    auto reply = host.next_of<protocol::HostHello>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->refusal, "");
}

TEST(Framing, TwoWritersOnOneSocketGiveWholeFrames) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    auto writer = [&](uint64_t instance) {
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(plugin::link::write_message(
                pair[0], protocol::Log{3, instance, std::string(5000, char('a' + instance))}));
        }
    };
    std::thread first(writer, 1), second(writer, 2);
    int counts[3]{};
    for (int i = 0; i < 400; ++i) {
        auto received = plugin::link::read_message(pair[1]);
        ASSERT_TRUE(received) << received.error().message;
        const auto& line = std::get<protocol::Log>(received->message);
        EXPECT_EQ(line.text, std::string(5000, char('a' + line.instance)));
        ++counts[line.instance];
    }
    first.join();
    second.join();
    EXPECT_EQ(counts[1], 200);
    EXPECT_EQ(counts[2], 200);
    ::close(pair[0]);
    ::close(pair[1]);
}

TEST(Shutdown, AnUnknownMessageCodeEndsTheHostInOrder) {
    HostSession host;
    host.greet();
    host.send_bytes(header(0, 0x14));
    EXPECT_EQ(host.exit_code(), 0);
}

TEST(Shutdown, AClosedConnectionEndsTheHostInOrder) {
    HostSession host;
    host.start_sample();
    host.close_socket();
    EXPECT_EQ(host.exit_code(), 0);
}

TEST(Shutdown, AHostStuckInAPluginCallStillEnds) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{5, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{5, "slow"}));  // a four-second call
    // The heartbeat tells of the call while it runs.
    bool busy = false;
    while (!busy) {
        auto beat = host.next_of<protocol::Heartbeat>();
        ASSERT_TRUE(beat);
        busy = beat->busy_ms > 0;
    }
    ASSERT_TRUE(host.send(protocol::Stop{}));
    EXPECT_EQ(host.exit_code(), 0);
}

}  // namespace
}  // namespace tandra::plugin_host
