// The studio's own remote-control server behind the service entries: a start brings the loopback
// listener up in the given folder, a program with the local token is greeted and reads the
// attached core's collection, a stop ends the listener and withdraws the discovery entry, and the
// tests' switch keeps a later start from listening.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control/window_requests.h"
#include "ffi/tests/c_interface_support.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

// A program on this computer (python3-websockets): prints the greeting, then the answer to each
// text, one line each, or the failure to connect.
constexpr const char* local_client = R"(import asyncio, sys, websockets
async def main():
    try:
        ws = await websockets.connect(sys.argv[1], subprotocols=["tandra.v1"], open_timeout=20)
    except OSError as failure:
        print("refused:", type(failure).__name__, flush=True)
        return
    print(await asyncio.wait_for(ws.recv(), 20), flush=True)
    for text in sys.argv[2:]:
        await ws.send(text)
        print(await asyncio.wait_for(ws.recv(), 20), flush=True)
    await ws.close()
asyncio.run(main())
)";

std::vector<std::string> run_local_client(const std::filesystem::path& script,
                                          const std::vector<std::string>& words) {
    std::string command = "/usr/bin/python3 '" + script.string() + "'";
    for (const std::string& word : words) {
        std::string quoted = "'";
        for (const char c : word) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        command += " " + quoted + "'";
    }
    command += " 2>&1";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return lines;
    }
    std::string output;
    char chunk[4096];
    while (size_t got = std::fread(chunk, 1, sizeof chunk, pipe)) {
        output.append(chunk, got);
    }
    pclose(pipe);
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        lines.push_back(output.substr(start, end - start));
        start = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

uint16_t unused_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string member_text(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    return found ? json::to_compact_text(*found) : "(missing)";
}

TEST(StudioRemoteServer, StartListensForTheLocalTokenAndStopEndsTheListener) {
    set_remote_server_maker(nullptr);
    ffi_testing::ScratchFolder folder;
    const uint16_t port = unused_port();
    ffi_testing::write_file(folder.path() / "remote-control.json",
                            R"({"enabled":true,"port":)" + std::to_string(port) + "}");
    const auto script = folder.path() / "local_client.py";
    ffi_testing::write_file(script, local_client);

    auto started = json::parse_json_value(
        ffi_testing::take(core_remote_start(folder.path().c_str(), "3.1.4", nullptr, nullptr)));
    ASSERT_TRUE(started);
    EXPECT_EQ(member_text(*started, "running"), "true");
    EXPECT_EQ(member_text(*started, "port"), std::to_string(port));
    const json::Value* token = started->find("token");
    ASSERT_TRUE(token != nullptr && token->if_string() != nullptr);
    ASSERT_EQ(token->if_string()->size(), 64u);
    const std::string discovery = ffi_testing::read_file(folder.path() / "control.json");
    EXPECT_NE(discovery.find(*token->if_string()), std::string::npos) << discovery;

    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    ffi_testing::take(core_apply_transaction(
        core.get(),
        ffi_testing::ui_transaction(
            "Stage", ffi_testing::create_scene("6f1c1d6a-8d1b-4c53-9b0e-3f9a5c2d7e10", "Stage"))
            .c_str()));
    core_remote_attach(core.get(), nullptr);

    const std::string url =
        "ws://127.0.0.1:" + std::to_string(port) + "/?token=" + *token->if_string();
    const auto lines = run_local_client(
        script, {url, R"({"jsonrpc":"2.0","id":1,"method":"state.get","params":{"topics":["scenes"]}})"});
    ASSERT_EQ(lines.size(), 2u) << (lines.empty() ? "" : lines[0]);
    auto hello = json::parse_json_value(lines[0]);
    ASSERT_TRUE(hello) << lines[0];
    EXPECT_EQ(member_text(*hello, "method"), R"("hello")");
    EXPECT_EQ(member_text(*hello->find("params"), "auth"), R"("local")");
    EXPECT_EQ(member_text(*hello->find("params"), "version"), R"("3.1.4")");
    EXPECT_NE(lines[1].find(R"("Stage")"), std::string::npos) << lines[1];

    core_remote_stop();
    EXPECT_EQ(ffi_testing::take(core_remote_control_settings_json()),
              R"({"enabled":false,"error":"not started","running":false})");
    EXPECT_EQ(ffi_testing::read_file(folder.path() / "control.json").find(*token->if_string()),
              std::string::npos);
    const auto after = run_local_client(script, {url});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0].starts_with("refused:")) << after[0];

    // The tests' switch, set now, keeps the next start from listening though this one listened.
    setenv("TANDRA_NO_REMOTE_SERVER", "1", 1);
    EXPECT_EQ(ffi_testing::take(core_remote_start(folder.path().c_str(), "3.1.4", nullptr, nullptr)),
              R"({"enabled":false,"running":false})");
    core_remote_stop();
    unsetenv("TANDRA_NO_REMOTE_SERVER");
    EXPECT_EQ(run_local_client(script, {url}).at(0).rfind("refused:", 0), 0u);
}

}  // namespace
}  // namespace tandra
