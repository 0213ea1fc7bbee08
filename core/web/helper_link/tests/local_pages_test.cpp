// A local page served from its own folder only, over the helper's own loopback http origin.

#include <gtest/gtest.h>

#include <filesystem>

#include "helper_fixture.h"
#include "web/page_addresses/page_addresses.h"
#include "web/page_health/load_failures.h"

namespace tandra::web::testing {
namespace {

std::string loader(const std::string& name, const std::string& source) {
    return "<script src=\"" + source + "\" onerror=\"console.warn('refused " + name + "')\"></script>";
}

// The console words of page `page` before event `until` that begin with one of `starts`.
std::vector<std::string> page_words(const HelperUnderTest& helper, uint64_t page, size_t until,
                                    const std::vector<std::string>& starts) {
    std::vector<std::string> said;
    const std::vector<HelperEvent> events = helper.events();
    for (size_t i = 0; i < until && i < events.size(); ++i) {
        const std::string text = text_member(events[i].object, "console");
        for (const auto& start : starts) {
            if (events[i].page == page && text.starts_with(start)) {
                said.push_back(text);
                break;
            }
        }
    }
    return said;
}

TEST(LocalPages, APageReadsItsOwnFolderAndNothingBesideIt) {
    ScratchFolder scratch;
    scratch.write("outside.js", "console.warn('ran outside');");
    scratch.write("site/inside.js", "console.warn('ran inside');");
    scratch.write("site/.hidden.js", "console.warn('ran hidden');");
    scratch.write("site/sub/deeper.js", "console.warn('ran deeper');");
    std::filesystem::create_symlink(scratch.path() / "outside.js", scratch.path() / "site/link.js");
    const std::string outside_file = "file://" + (scratch.path() / "outside.js").string();
    // Each script runs or is refused before the next starts; "done" comes last.
    scratch.write("site/clip#2.html",
                  "<html><body>" + loader("inside", "inside.js") + loader("deeper", "sub/deeper.js") +
                      loader("parent", "../outside.js") + loader("escaped", "%2E%2E/outside.js") +
                      loader("hidden", ".hidden.js") + loader("link", "link.js") +
                      loader("file", outside_file) +
                      "<script>console.warn('done')</script></body></html>");
    HelperUnderTest helper;
    // The "#" is part of the file's name, not a fragment.
    helper.open(1, normalize_page_address((scratch.path() / "site/clip#2.html").string()), 32, 32);
    const size_t done = helper.wait_console(1, "done");
    // The engine's own words about a refused file are not the page's.
    const std::vector<std::string> said = page_words(helper, 1, done, {"ran ", "refused "});
    EXPECT_EQ(said, (std::vector<std::string>{"ran inside", "ran deeper", "refused parent",
                                              "refused escaped", "refused hidden", "refused link",
                                              "refused file"}));
}

TEST(LocalPages, APageFetchesTheFilesBesideItAndNothingElse) {
    ScratchFolder scratch;
    scratch.write("outside.json", "{\"green\":1}");
    scratch.write("site/data.json", "{\"green\":200}");
    scratch.write("site/sub/deeper.json", "{\"green\":2}");
    scratch.write("site/.hidden.json", "{}");
    // Bigger than what the server keeps queued at once: it streams in pieces.
    scratch.write("site/big.bin", std::string(1 << 20, 'b'));
    std::filesystem::create_symlink(scratch.path() / "outside.json", scratch.path() / "site/link.json");
    const std::string outside_file = "file://" + (scratch.path() / "outside.json").string();
    // Each fetch tells its status (or that it failed) before the next starts; the picture shows
    // the green the file beside the page holds.
    scratch.write("site/show.html", R"(<!doctype html><html><body style="margin:0">
<div id="box" style="width:32px;height:32px"></div><script>
async function tell(name, address) {
  try { const r = await fetch(address); console.warn(name + ' ' + r.status); }
  catch (e) { console.warn(name + ' refused'); }
}
(async () => {
  console.warn('secure ' + window.isSecureContext + ' ' + location.protocol + ' ' + location.hostname.endsWith('.localhost'));
  const data = await (await fetch('data.json')).json();
  document.getElementById('box').style.background = 'rgb(0,' + data.green + ',0)';
  await tell('deeper', 'sub/deeper.json');
  console.warn('big ' + (await (await fetch('big.bin')).arrayBuffer()).byteLength);
  await tell('parent', '../outside.json');
  await tell('escaped', '%2E%2E/outside.json');
  await tell('hidden', '.hidden.json');
  await tell('link', 'link.json');
  await tell('folder', 'sub/');
  await tell('missing', 'missing.json');
  await tell('file', ')" + outside_file + R"(');
  console.warn('host ' + location.host);
  console.warn('done');
})();
</script></body></html>)");
    HelperUnderTest helper;
    const OpenedPage page = helper.open(1, normalize_page_address((scratch.path() / "site/show.html").string()), 32, 32);
    const size_t done = helper.wait_console(1, "done");
    helper.wait_picture(page, [](const BlockPicture& p) {
        return pixel(p, 16, 16) == std::array<uint8_t, 4>{0, 200, 0, 255};
    });
    EXPECT_EQ(page_words(helper, 1, done, {"secure "}), std::vector<std::string>{"secure true http: true"});
    EXPECT_EQ(page_words(helper, 1, done, {"big "}), std::vector<std::string>{"big 1048576"});
    EXPECT_EQ(page_words(helper, 1, done, {"deeper ", "parent ", "escaped ", "hidden ", "link ", "folder ", "missing ", "file "}),
              (std::vector<std::string>{"deeper 200", "parent 404", "escaped 404", "hidden 404",
                                        "link 404", "folder 404", "missing 404", "file refused"}));

    // Another program on this machine reaches the folder only by the page's own host name.
    const std::vector<std::string> host = page_words(helper, 1, done, {"host "});
    ASSERT_EQ(host.size(), 1u);
    const std::string page_host = host[0].substr(5);
    const uint16_t port = static_cast<uint16_t>(std::stoi(page_host.substr(page_host.rfind(':') + 1)));
    EXPECT_EQ(listening_addresses(port), std::vector<std::string>{"127.0.0.1"});
    const auto ask = [&](const std::string& host_header) {
        return loopback_request(port, "GET /data.json HTTP/1.1\r\nHost: " + host_header + "\r\n\r\n");
    };
    EXPECT_TRUE(ask(page_host).starts_with("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(ask(page_host).ends_with("\r\n\r\n{\"green\":200}"));
    EXPECT_TRUE(ask("127.0.0.1:" + std::to_string(port)).starts_with("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_TRUE(ask("localhost:" + std::to_string(port)).starts_with("HTTP/1.1 404 Not Found\r\n"));
    EXPECT_TRUE(ask("x" + page_host.substr(1)).starts_with("HTTP/1.1 404 Not Found\r\n"));
}

TEST(LocalPages, AMissingPageIsAFileNotFound) {
    ScratchFolder scratch;
    scratch.write("site/there.html", "<html></html>");
    HelperUnderTest helper;
    const auto failed = [](const json::Value& o) { return o.find("load_error") != nullptr; };
    // A missing file in a folder that is there, and a folder that isn't.
    const std::vector<std::string> files = {"site/missing.html", "gone/missing.html"};
    uint64_t number = 1;
    for (const auto& name : files) {
        const std::string address = normalize_page_address((scratch.path() / name).string());
        helper.open(number, address, 32, 32);
        const json::Value error = helper.event(helper.wait_event(number, failed));
        EXPECT_EQ(text_member(error, "url"), address);
        const auto failure = classify_engine_error(text_member(error, "load_error"));
        ASSERT_TRUE(failure) << name;
        EXPECT_EQ(failure_key(*failure), "file_not_found") << name << ": " << text_member(error, "load_error");
        ++number;
    }
}

}  // namespace
}  // namespace tandra::web::testing
