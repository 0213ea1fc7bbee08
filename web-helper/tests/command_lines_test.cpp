// The helper's reading of its command link and of its switches, without the engine.

#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "command_lines.h"

namespace tandra::web_helper {
namespace {

// What a pool line reads as, in words a table can hold.
std::string form_of(std::string_view line) {
    const PoolLine form = read_pool_line(line);
    if (std::holds_alternative<IgnoredLine>(form)) {
        return "ignored";
    }
    if (std::holds_alternative<QuitLine>(form)) {
        return "quit";
    }
    if (const auto* open = std::get_if<OpenLine>(&form)) {
        const auto items = read_handle_items(open->handles);
        return "open " + std::to_string(open->page) + " [" + std::string(open->handles) + "] [" +
               std::string(open->switches) + "]" + (items ? "" : " no handles");
    }
    const auto& page = std::get<PageLine>(form);
    return "page " + std::to_string(page.page) + " [" + std::string(page.command) + "]";
}

TEST(CommandLines, EachPoolLineReadsAsItsForm) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"quit", "quit"},
        // A blank after it makes a line for page 0 with an empty command; letters count.
        {"quit ", "page 0 []"},
        {"QUIT", "ignored"},
        {"", "ignored"},
        {"reload", "ignored"},
        {"7 reload", "page 7 [reload]"},
        {"7 reload ", "page 7 [reload ]"},
        {"3  reload", "page 3 [ reload]"},
        {"x show", "page 0 [show]"},
        // A negative page is every page: the line quits, whatever it says.
        {"-1 reload", "quit"},
        {"-12 anything", "quit"},
        {"open 6", "ignored"},
        {"open ", "ignored"},
        {"open 3 handles wake=5", "open 3 [handles wake=5] [] no handles"},
        {"open 3 handles", "open 3 [handles] [] no handles"},
        {"open x handles shm=12 wake=13", "open 0 [handles shm=12 wake=13] []"},
        {"open 4 handles shm=0 wake=1 args=LS11cmw9", "open 4 [handles shm=0 wake=1] [LS11cmw9]"},
        {"open 4 args=LS11cmw9", "open 4 [args=LS11cmw9] [] no handles"},
        {"open 9 handles shm=0 shm= wake=1", "open 9 [handles shm=0 shm= wake=1] [] no handles"},
    };
    for (const auto& [line, form] : table) {
        EXPECT_EQ(form_of(line), form) << "the line \"" << line << "\"";
    }
}

TEST(CommandLines, HandleItemsNameTheirPlacesAndTheTextures) {
    const auto items = read_handle_items("handles shm=0 wake=1 audio=2 tex=3,4,");
    ASSERT_TRUE(items);
    EXPECT_EQ(items->shm, 0);
    EXPECT_EQ(items->wake, 1);
    EXPECT_EQ(items->textures, 3);
    EXPECT_EQ(read_handle_items("handles shm=1 wake=0")->textures, -1);
    EXPECT_FALSE(read_handle_items("handlesshm=0"));
}

TEST(CommandLines, NumbersReadAsTheirLeadingDigits) {
    const std::vector<std::pair<std::string, int64_t>> table = {
        {"12", 12}, {" 7x", 7}, {"-3", -3}, {"+4", 4}, {"x", 0}, {"", 0}, {"\t9", 9},
    };
    for (const auto& [text, value] : table) {
        EXPECT_EQ(decimal(text), value) << text;
    }
}

TEST(CommandLines, LinesLoseOneCarriageReturnAndAnUnfinishedLineIsNeverHanded) {
    LineAssembler lines;
    lines.add("quit\r\n5 hide\r\r\n6 sh", {});
    EXPECT_EQ(lines.next()->text, "quit");
    EXPECT_EQ(lines.next()->text, "5 hide\r");
    EXPECT_FALSE(lines.next());
    lines.add("ow\n7 close", {});
    EXPECT_EQ(lines.next()->text, "6 show");
    EXPECT_FALSE(lines.next());
}

// Two lines sent one after the other, each as one message, the second with two descriptors:
// the kernel hands both in one read, and the descriptors go to the second line only.
TEST(CommandLines, DescriptorsStayWithTheLineTheyCameWith) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const auto send = [&](const std::string& line, const std::vector<int>& descriptors) {
        iovec part{const_cast<char*>(line.data()), line.size()};
        msghdr message{};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        std::vector<char> control(CMSG_SPACE(sizeof(int) * std::max<size_t>(descriptors.size(), 1)));
        if (!descriptors.empty()) {
            message.msg_control = control.data();
            message.msg_controllen = CMSG_SPACE(sizeof(int) * descriptors.size());
            cmsghdr* header = CMSG_FIRSTHDR(&message);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            std::memcpy(CMSG_DATA(header), descriptors.data(), sizeof(int) * descriptors.size());
        }
        ASSERT_EQ(::sendmsg(ends[0], &message, 0), static_cast<ssize_t>(line.size()));
    };
    const int memory = ::eventfd(0, EFD_CLOEXEC);
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    send("open 5 handles shm=0 wake=1\n", {});
    send("open 6 handles shm=0 wake=1\n", {memory, wake});
    send("7 hide\n", {});
    LineAssembler lines;
    std::vector<CommandLine> read;
    while (read.size() < 3) {
        ASSERT_TRUE(read_command_link(ends[1], lines));
        while (auto line = lines.next()) {
            read.push_back(std::move(*line));
        }
    }
    EXPECT_EQ(read[0].text, "open 5 handles shm=0 wake=1");
    EXPECT_TRUE(read[0].descriptors.empty());
    EXPECT_EQ(read[1].text, "open 6 handles shm=0 wake=1");
    ASSERT_EQ(read[1].descriptors.size(), 2u);
    EXPECT_TRUE(read[2].descriptors.empty());
    // The second line's descriptors are the very eventfds sent.
    struct stat sent {}, got {};
    ASSERT_EQ(::fstat(memory, &sent), 0);
    ASSERT_EQ(::fstat(read[1].descriptors[0], &got), 0);
    EXPECT_EQ(sent.st_ino, got.st_ino);
    for (const int fd : {memory, wake, read[1].descriptors[0], read[1].descriptors[1], ends[0], ends[1]}) {
        ::close(fd);
    }
}

TEST(CommandLines, ALongLineSplitAcrossReadsKeepsItsDescriptors) {
    LineAssembler lines;
    lines.add("5 hide\nopen 6 handles shm=0 wake=1 args=", {11, 12});
    EXPECT_TRUE(lines.next()->descriptors.empty());
    EXPECT_FALSE(lines.next());
    lines.add("AAAA\n", {});
    const auto open = lines.next();
    EXPECT_EQ(open->descriptors, (std::vector<int>{11, 12}));
    EXPECT_TRUE(lines.take_unclaimed().empty());
    lines.add("open 7", {13});
    EXPECT_FALSE(lines.next());
    EXPECT_EQ(lines.take_unclaimed(), (std::vector<int>{13}));
}

TEST(EngineSwitches, TheHelpersSwitchesAndVariablesGiveTheEnginesSwitches) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::map<std::string, std::string> environment;
        std::vector<std::string> wanted;  // the switches beside the fixed ones, in order
    };
    const std::string gc = "--js-flags=--expose-gc-as=tandraCollectGarbage";
    const std::vector<Case> table = {
        {{"--pool"}, {}, {"--in-process-gpu", gc}},
        {{"--pool", "--gpu=hardware"}, {{"TANDRA_WEB_GPU_PROCESS", ""}}, {gc}},
        {{"--gpu=Software"}, {}, {"--in-process-gpu", gc}},
        {{"--gpu=software"}, {}, {"--disable-gpu-compositing", gc}},
        {{"--gpu=off", "--gpu=software"}, {}, {"--disable-gpu", "--disable-gpu-compositing", gc}},
        {{"--gpu=off"}, {{"TANDRA_WEB_GC_SECONDS", "0"}}, {"--disable-gpu", "--disable-gpu-compositing"}},
        {{"--gpu=off"}, {{"TANDRA_WEB_DEBUG_PORT", "9222"}, {"TANDRA_WEB_GC_SECONDS", "x"}},
         {"--disable-gpu", "--disable-gpu-compositing", "--remote-debugging-port=9222"}},
        {{"--gpu=off"},
         {{"TANDRA_WEB_CHROMIUM_SWITCHES", "--enable-logging  --v=1 -x -- "}, {"TANDRA_WEB_GC_SECONDS", "-5"}},
         {"--disable-gpu", "--disable-gpu-compositing", "--enable-logging", "--v=1", "---x"}},
    };
    for (const auto& c : table) {
        const auto environment = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::nullopt : std::optional<std::string>(found->second);
        };
        std::vector<std::string> switches = engine_switches(read_gpu_mode(c.arguments), environment);
        std::erase(switches, "--autoplay-policy=no-user-gesture-required");
        std::erase(switches, "--disable-features=PaintHolding");
        EXPECT_EQ(switches, c.wanted) << (c.arguments.empty() ? "" : c.arguments[0]);
    }
}

TEST(EngineSwitches, TheDebuggingPortAndTheCollectionPeriodReadTheirVariables) {
    const std::vector<std::pair<std::optional<std::string>, std::optional<int>>> ports = {
        {std::nullopt, std::nullopt}, {"", std::nullopt}, {"1023", std::nullopt}, {"1024", 1024},
        {"65535", 65535}, {"65536", std::nullopt}, {"9222x", 9222}, {"port", std::nullopt},
    };
    for (const auto& [value, port] : ports) {
        EXPECT_EQ(debug_port(value), port) << value.value_or("(unset)");
    }
    const std::vector<std::pair<std::optional<std::string>, int64_t>> periods = {
        {std::nullopt, 60}, {"", 60}, {"5", 5}, {"0", 0}, {"-3", 0}, {"letters", 0},
    };
    for (const auto& [value, seconds] : periods) {
        EXPECT_EQ(gc_period_seconds(value), seconds) << value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tandra::web_helper
