// A local page served from its own folder only.

#include <gtest/gtest.h>

#include <filesystem>

#include "helper_fixture.h"
#include "web/page_addresses/page_addresses.h"

namespace tandra::web::testing {
namespace {

std::string loader(const std::string& name, const std::string& source) {
    return "<script src=\"" + source + "\" onerror=\"console.warn('refused " + name + "')\"></script>";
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
    std::vector<std::string> said;
    const std::vector<HelperEvent> events = helper.events();
    for (size_t i = 0; i < done; ++i) {
        const auto& event = events[i];
        // The engine's own words about a refused file are not the page's.
        const std::string text = text_member(event.object, "console");
        if (event.page == 1u && (text.starts_with("ran ") || text.starts_with("refused "))) {
            said.push_back(text);
        }
    }
    EXPECT_EQ(said, (std::vector<std::string>{"ran inside", "ran deeper", "refused parent",
                                              "refused escaped", "refused hidden", "refused link",
                                              "refused file"}));
}

}  // namespace
}  // namespace tandra::web::testing
