#include "chat/web/web_utilities.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <set>
#include <thread>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

std::vector<uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

TEST(ChatWebTexts, PercentEncodingFormDecodingAndBase64) {
    const std::vector<std::pair<std::string, std::string>> encoded = {
        {"a b+c/d?e=f&g", "a%20b%2Bc%2Fd%3Fe%3Df%26g"}, {"~._-", "~._-"}, {"", ""},
        {"é", "%C3%A9"}};
    for (const auto& [in, out] : encoded) {
        EXPECT_EQ(percent_encode(in), out) << in;
    }
    const std::vector<std::pair<std::string, std::string>> decoded = {
        {"a+b%20c", "a b c"}, {"100%", "100%"},  {"%zz1", "%zz1"}, {"%e2%82%ac", "€"},
        {"%ff", "\uFFFD"},    {"%4", "%4"},      {"%41%", "A%"}};
    for (const auto& [in, out] : decoded) {
        EXPECT_EQ(form_decode(in), out) << in;
    }
    EXPECT_EQ(base64url_encode(bytes_of("abc")), "YWJj");
    EXPECT_EQ(base64url_encode(bytes_of("ab")), "YWI");
    EXPECT_EQ(base64url_encode(bytes_of("a")), "YQ");
    EXPECT_EQ(base64url_encode(std::vector<uint8_t>{0xFB, 0xFF}), "-_8");
    EXPECT_EQ(base64url_encode({}), "");
}

TEST(ChatWebTexts, SignInValuesAreFreshAndUrlSafe) {
    const auto url_safe = [](const std::string& text) {
        return text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                      "0123456789-_") == std::string::npos;
    };
    std::set<std::string> states;
    for (int i = 0; i < 4; ++i) {
        auto made = new_pkce_and_state();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->verifier.size(), 43u);
        EXPECT_EQ(made->challenge.size(), 43u);
        EXPECT_EQ(made->state.size(), 22u);
        EXPECT_TRUE(url_safe(made->verifier) && url_safe(made->challenge) &&
                    url_safe(made->state));
        uint8_t digest[SHA256_DIGEST_LENGTH];
        SHA256(reinterpret_cast<const uint8_t*>(made->verifier.data()), made->verifier.size(),
               digest);
        EXPECT_EQ(made->challenge, base64url_encode(digest));  // the "S256" method
        states.insert(made->state);
    }
    EXPECT_EQ(states.size(), 4u);  // no state repeats
    EXPECT_TRUE(random_bytes(0).value().empty());
}

TEST(ChatWebTexts, TheTlsLayerIsSetUpOnceFromAnyThread) {
    std::vector<std::jthread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] { ensure_tls_provider(); });
    }
    threads.clear();
    ensure_tls_provider();  // again: nothing happens, nothing fails
}

TEST(ChatWebTimes, Rfc3339Times) {
    const std::vector<std::pair<std::string, std::optional<int64_t>>> cases = {
        {"1970-01-01T00:00:00Z", 0},
        {"2024-05-01T12:00:00.5+02:00", 1714557600500},
        {"2024-05-01T10:00:00.123456789Z", 1714557600123},
        {"2024-02-29t10:00:00z", 1709200800000},
        {"2023-02-29T10:00:00Z", std::nullopt},
        {"2024-05-01T10:00:00", std::nullopt},
        {"2024-05-01", std::nullopt},
        {"soon", std::nullopt},
        {"2024-05-01T10:00:00Zjunk", std::nullopt},
    };
    for (const auto& [text, ms] : cases) {
        EXPECT_EQ(parse_rfc3339_ms(text), ms) << text;
    }
}

TEST(ChatWebJson, PointersReachMembersAndItems) {
    const json::Value v =
        json::parse_json_value(R"({"a":{"b":[10,{"c":"x"}]},"s/l":"slash","":"empty"})").value();
    EXPECT_EQ(*json_text_at(v, "/a/b/1/c"), "x");
    EXPECT_EQ(*json_text_at(v, "/s~1l"), "slash");
    EXPECT_EQ(*json_text_at(v, "/"), "empty");
    EXPECT_EQ(json_at(v, ""), &v);
    for (const char* missing : {"/a/b/2", "/a/b/01", "/a/x", "/a/b/0/c", "a", "/a/b/-"}) {
        EXPECT_EQ(json_at(v, missing), nullptr) << missing;
    }
    EXPECT_EQ(json_text_at(v, "/a/b/0"), nullptr);  // a number, not a text
}

}  // namespace
}  // namespace tandra::chat
