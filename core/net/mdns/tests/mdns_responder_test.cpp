// The DNS-SD responder against an independent DNS client: dig (bind9-dnsutils) sends legacy
// unicast questions to a responder on a loopback test port and prints what came back; and the
// instance label made from a studio's name.

#include "net/mdns/mdns_responder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace tandra::net {
namespace {

// `wait`: how long dig waits for the answer; long enough only a hang misses it, unless no answer
// is expected.
std::string dig(uint16_t port, const std::string& question, int wait = 20) {
    const std::string command = "dig @127.0.0.1 -p " + std::to_string(port) + " +tries=1 +time=" +
                                std::to_string(wait) + " +noall +answer +additional " + question +
                                " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    char chunk[4096];
    while (pipe != nullptr) {
        const size_t got = fread(chunk, 1, sizeof chunk, pipe.get());
        if (got == 0) {
            break;
        }
        output.append(chunk, got);
    }
    return output;
}

// The record lines dig printed, each as "name type data" (lifetime and class left out).
std::vector<std::string> records(const std::string& output) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < output.size()) {
        const size_t end = output.find('\n', start);
        const std::string line = output.substr(start, end - start);
        start = end == std::string::npos ? output.size() : end + 1;
        std::vector<std::string> fields;
        size_t at = 0;
        while (at < line.size()) {
            const size_t next = line.find_first_of(" \t", at);
            const std::string field = line.substr(at, next - at);
            if (!field.empty()) {
                fields.push_back(field);
            }
            at = next == std::string::npos ? line.size() : next + 1;
        }
        if (fields.size() < 5 || fields[2] != "IN") {
            lines.push_back(line);  // not a record: shown as it is
            continue;
        }
        std::string kept = fields[0] + " " + fields[3];
        for (size_t i = 4; i < fields.size(); ++i) {
            kept += " " + fields[i];
        }
        lines.push_back(kept);
    }
    return lines;
}

TEST(MdnsResponder, DigFindsTheServiceItsRecordsAndItsHostByLegacyUnicastQuestions) {
    MdnsService service{
        "Desk Main",
        "_tandra-remote._tcp.local.",
        "tandra-0123456789abcdef.local.",
        28810,
        {{"v", "1"}, {"id", "0123456789abcdef"}, {"name", "Desk.Main"}, {"fp", ""}, {"nk", "ab"}},
        {{192, 168, 1, 20}},
    };
    MdnsOptions options;
    options.bind_address = "127.0.0.1";
    options.port = 0;
    options.multicast = false;
    auto responder = MdnsResponder::start(service, options);
    ASSERT_TRUE(responder) << responder.error();
    const uint16_t port = (*responder)->port();

    const std::string srv = "Desk\\032Main._tandra-remote._tcp.local. SRV 0 0 28810 "
                            "tandra-0123456789abcdef.local.";
    const std::string txt = "Desk\\032Main._tandra-remote._tcp.local. TXT \"v=1\" "
                            "\"id=0123456789abcdef\" \"name=Desk.Main\" \"fp=\" \"nk=ab\"";
    const std::string a = "tandra-0123456789abcdef.local. A 192.168.1.20";
    const struct {
        std::string question;
        std::vector<std::string> answer;
    } cases[] = {
        {"_tandra-remote._tcp.local PTR",
         {"_tandra-remote._tcp.local. PTR Desk\\032Main._tandra-remote._tcp.local.", srv, txt, a}},
        {"'Desk Main._tandra-remote._tcp.local' SRV", {srv, a}},
        {"'desk main._TANDRA-remote._tcp.local' TXT", {txt}},
        {"tandra-0123456789abcdef.local A", {a}},
        {"_services._dns-sd._udp.local PTR",
         {"_services._dns-sd._udp.local. PTR _tandra-remote._tcp.local."}},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(records(dig(port, one.question)), one.answer) << one.question;
    }
    // A question about something else gets no answer: dig gives up after its one try.
    EXPECT_EQ(dig(port, "other.local A", 2).find(" IN "), std::string::npos);
}

TEST(MdnsResponder, TheInstanceLabelDropsDotsAndControlsAndIsCutAtACharactersEnd) {
    std::string two_byte;
    for (int i = 0; i < 40; ++i) {
        two_byte += "\u00e9";
    }
    const struct {
        std::string name;
        std::string label;
    } cases[] = {
        {"Desk.Main", "DeskMain"},
        {std::string(70, 'a'), std::string(63, 'a')},
        {two_byte, two_byte.substr(0, 62)},
        {"...", "Tandra Studio"},
        {"  \t ", "Tandra Studio"},
        {"A\x01" "B\x7f" "C\u0085D\u00a0", "ABCD\u00a0"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(dns_label_from_name(one.name, "Tandra Studio"), one.label) << one.name;
    }
}

}  // namespace
}  // namespace tandra::net
