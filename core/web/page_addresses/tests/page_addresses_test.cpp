#include "web/page_addresses/page_addresses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::web {
namespace {

TEST(PageAddresses, TypedTextBecomesTheAddressEveryEngineIsGiven) {
    struct Case {
        std::string typed;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"C:\\Pages\\my page.html", "file:///C:/Pages/my%20page.html"},
        {"/tmp/a.html", "file:///tmp/a.html"},
        {"\\\\server\\share\\a.html", "file:////server/share/a.html"},
        // A web address is only trimmed, its blank kept.
        {"  https://example.com/a b  ", "https://example.com/a b"},
        {"c:", "c:"},
        {" \t ", ""},
        {"\xC2\xA0/srv/x.html\xE3\x80\x80", "file:///srv/x.html"},
        // A file's "#", "?" and "%" stay part of its name: one file, never a fragment or a query.
        {"/srv/clip#2.html", "file:///srv/clip%232.html"},
        {"/srv/what?.html", "file:///srv/what%3F.html"},
        {"/srv/%41.html", "file:///srv/%2541.html"},
        {"/srv/caf\xC3\xA9.html", "file:///srv/caf%C3%A9.html"},
        {"D:\\a:b.html", "file:///D:/a%3Ab.html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(normalize_page_address(c.typed), c.address) << c.typed;
    }
}

TEST(PageAddresses, AFileAddressSplitsIntoItsFolderAndRelativeAddress) {
    struct Case {
        std::string address;
        std::optional<LocalFileMapping> mapping;
    };
    const std::vector<Case> cases = {
        {"file:///C:/Pages/sub%20dir/index.html?x=1#top", LocalFileMapping{"C:/Pages/sub dir", "index.html?x=1#top"}},
        {"file://localhost/srv/web/a.html", LocalFileMapping{"/srv/web", "a.html"}},
        {"file:///C:/a.html", LocalFileMapping{"C:", "a.html"}},
        {"file:///srv/clip%232.html", LocalFileMapping{"/srv", "clip%232.html"}},
        {"file:///srv/%ZZ%4/a.html", LocalFileMapping{"/srv/%ZZ%4", "a.html"}},
        {"file:///srv/%FF/a.html", LocalFileMapping{"/srv/\xEF\xBF\xBD", "a.html"}},
        {"file:///a.html", std::nullopt},
        {"file://server/a.html", std::nullopt},
        {"file:///C:/Pages/", std::nullopt},
        {"file://", std::nullopt},
        {"file://localhost", std::nullopt},
        {"https://example.com/a.html", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(local_file_mapping(c.address), c.mapping) << c.address;
    }
}

TEST(PageAddresses, TheStyleScriptQuotesTheSheetSoNothingCanCloseIt) {
    const std::string prefix = "(function(){const s=document.createElement('style');s.textContent=";
    const std::string suffix =
        ";const put=function(){const at=document.head||document.documentElement;if(at)at."
        "appendChild(s);};put();if(document.readyState==='loading')document.addEventListener("
        "'DOMContentLoaded',put);if(document.readyState!=='complete')window.addEventListener("
        "'load',put);})();";
    struct Case {
        std::string css;
        std::string literal;
    };
    const std::vector<Case> cases = {
        {"", "\"\""},
        {"</style><script>", "\"\\u003c/style>\\u003cscript>\""},
        {"a{content:\"\\\"}\n\r\t\x01", "\"a{content:\\\"\\\\\\\"}\\n\\r\\u0009\\u0001\""},
        {"body{color:caf\xC3\xA9}", "\"body{color:caf\xC3\xA9}\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(style_injection_script(c.css), prefix + c.literal + suffix) << c.css;
    }
}

TEST(PageAddresses, Base64ReadsBackWhatItWroteAndRefusesWhatIsNotBase64) {
    for (const std::string& bytes : {std::string(), std::string("f"), std::string("fo"),
                                    std::string("foo"), std::string("--url=a\n--width=5"),
                                    std::string("\0\xFF\x10", 3)}) {
        const std::string text = base64_encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        EXPECT_EQ(base64_decode(text), bytes) << text;
    }
    EXPECT_EQ(base64_encode("foob"), "Zm9vYg==");
    for (const std::string_view bad : {"Zm9", "Zm9v\n", "Z=9v", "Zm=v", "Zg==Zg==", "Zm9*"}) {
        EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
    }
}

TEST(PageAddresses, JsonStringsEscapeQuotesBackslashesAndControls) {
    EXPECT_EQ(json_string("a\"b\\c\n\x01\x7F" "\xC3\xA9"), "\"a\\\"b\\\\c\\n\\u0001\\u007f\xC3\xA9\"");
}

}  // namespace
}  // namespace tandra::web
