// The developer key, the upload notes and the gallery upload: a prepared file is sent once per
// account and digest, whatever happened to the first attempt, against a scripted stand-in service
// on this machine.

#include "connect/submission_upload.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "connect/session.h"
#include "connect/upload_notes.h"
#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "scripted_service.h"

namespace tandra::connect {
namespace {

namespace fs = std::filesystem;
using connect_testing::Answer;
using connect_testing::ScriptedService;

// RFC 8032's first test key.
constexpr std::string_view key_secret_hex =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view key_public_hex =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

std::string sha256_hex(std::string_view bytes) {
    unsigned char sum[32] = {};
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), sum, &length, EVP_sha256(), nullptr);
    std::string out;
    for (const unsigned char byte : sum) {
        out += "0123456789abcdef"[byte >> 4];
        out += "0123456789abcdef"[byte & 15];
    }
    return out;
}

json::Value json_of(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

TEST(DeveloperKeys, AKeyIsMadeOnceAndAnUnreadableOneIsNeverReplaced) {
    MemorySecretStore store;
    ConnectClient client("https://connect.example.com", store, UploadLedger::in_memory());
    const auto made = load_developer_key(client, "dev");
    ASSERT_TRUE(made) << made.error().message;
    const std::string stored = **store.get("connect-key-dev");
    EXPECT_TRUE(std::regex_match(stored, std::regex("[0-9a-f]{64}"))) << stored;
    const auto again = load_developer_key(client, "dev");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->public_key, made->public_key);
    EXPECT_EQ(**store.get("connect-key-dev"), stored);
    EXPECT_NE(load_developer_key(client, "other")->public_key, made->public_key);

    std::string upper(key_secret_hex);
    for (char& c : upper) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    for (const std::string& same : {std::string(key_secret_hex), upper, std::string(key_secret_hex) + "\n"}) {
        ASSERT_TRUE(store.set("connect-key-dev", same));
        const auto read = load_developer_key(client, "dev");
        ASSERT_TRUE(read) << same;
        EXPECT_EQ(read->public_key, key_public_hex);
    }
    for (const std::string& bad : {std::string(key_secret_hex.substr(1)), std::string(key_secret_hex) + "0",
                                   "x" + std::string(key_secret_hex.substr(1))}) {
        ASSERT_TRUE(store.set("connect-key-dev", bad));
        const auto refused = load_developer_key(client, "dev");
        ASSERT_FALSE(refused) << bad;
        EXPECT_EQ(refused.error(),
                  (ServiceError{"Your developer key saved in your system keyring couldn't be read. "
                                "Contact gallery support before making a new one.",
                                {},
                                "storage",
                                {}}));
        EXPECT_EQ(**store.get("connect-key-dev"), bad) << "never replaced";
    }
}

TEST(DeveloperKeys, OnlyAnUnrevokedRecordOfTheKeyIsActive) {
    struct Row {
        const char* list;
        bool active;
    };
    const Row rows[] = {
        {R"([{"public_key": "k", "revoked": false, "revoked_at": null}])", true},
        {R"([{"public_key": "k"}])", true},
        {R"([{"key": "k", "revoked": 0}])", true},
        {R"([{"public_key": "k", "revoked_at": "2026-01-02"}])", false},
        {R"([{"public_key": "k", "revoked": true}])", false},
        {R"([{"public_key": "k", "revoked": 1}])", false},
        {R"([{"public_key": "k", "revoked": 0.0}])", false},
        {R"([{"public_key": "k", "revoked": "no"}])", false},
        {R"([{"public_key": "K"}])", false},
        {R"([{"public_key": "other", "key": "k"}])", false},
        {R"(["k", null, {"public_key": "k", "revoked": true}, {"key": "k"}])", true},
        {R"([])", false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(key_is_active(*json_of(row.list).if_array(), "k"), row.active) << row.list;
    }
}

TEST(UploadNotes, ANoteLeftInTheSecretStoreMovesIntoTheLedgerOnce) {
    MemorySecretStore store;
    ConnectClient client("https://connect.example.com", store, UploadLedger::in_memory());
    ASSERT_TRUE(store.set("connect-registered-dev-k", "anything"));
    EXPECT_EQ(read_upload_note(client, "connect-registered-dev-k")->value(), json::Value(true));
    EXPECT_EQ(client.ledger().get("connect-registered-dev-k")->value(), json::Value(true));
    EXPECT_FALSE(store.get("connect-registered-dev-k")->has_value());

    // The ledger's note wins and the store's entry is left as it is.
    ASSERT_TRUE(client.ledger().set("both", json::Value("ledger")));
    ASSERT_TRUE(store.set("both", "store"));
    EXPECT_EQ(read_upload_note(client, "both")->value(), json::Value("ledger"));
    EXPECT_EQ(**store.get("both"), "store");
    EXPECT_FALSE(read_upload_note(client, "neither")->has_value());
}

class Submit : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store.set(session_entry, R"({"token":"tok","account":"dev"})"));
        ASSERT_TRUE(store.set("connect-key-dev", std::string(key_secret_hex)));
        char pattern[] = "/tmp/tandra-submit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = folder / "submission.tandratheme";
        std::ofstream(file, std::ios::binary) << contents;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<ConnectClient> client_for(const ScriptedService& service,
                                              std::optional<std::string> listed = {}) {
        auto client = std::make_unique<ConnectClient>(service.address(), store, ledger);
        client->prepared().emplace(
            "p1", PreparedSubmission{"dev", sha256_hex(contents), file, "theme", "1.2.0",
                                     "First & \"best\"", std::move(listed), std::string(key_public_hex)});
        return client;
    }
    std::optional<json::Value> note() const {
        return ledger.get(upload_note_name("dev", sha256_hex(contents))).value();
    }
    static std::string me_with_keys(std::string_view keys) {
        return "{\"id\": \"dev\", \"keys\": " + std::string(keys) + "}";
    }

    MemorySecretStore store;
    UploadLedger ledger = UploadLedger::in_memory();
    fs::path folder;
    fs::path file;
    const std::string contents = std::string("PK\x03\x04 theme bytes \r\n--tandra-0", 28) +
                                 std::string(300000, 'z');
};

TEST_F(Submit, TheFileIsSentOnceAndASecondSubmitOnlyAsksAfterIt) {
    ScriptedService service({
        {"200 OK", me_with_keys(R"([{"public_key": ")" + std::string(key_public_hex) +
                                R"(", "revoked": true}])")},
        {"200 OK", "{}"},
        {"201 Created", R"({"id": "sub 1/x", "status": "checking", "extra": 1})"},
        {"200 OK", R"({"id": "sub 1/x", "status": "published"})"},
    });
    auto client = client_for(service);
    const auto first = submit_prepared(*client, "p1");
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(json::to_compact_text(*first), R"({"extra":1,"id":"sub 1/x","status":"checking"})");
    const std::string digest = sha256_hex(contents);
    EXPECT_EQ(note(), json_of(R"({"sha256": ")" + digest + R"(", "id": "sub 1/x", "status": "checking"})"));
    EXPECT_EQ(ledger.get(key_marker_name("dev", key_public_hex))->value(), json::Value(true));

    const auto second = submit_prepared(*client, "p1");
    ASSERT_TRUE(second) << second.error().message;
    EXPECT_EQ(json::to_compact_text(*second), R"({"id":"sub 1/x","status":"published"})");
    EXPECT_EQ(service.lines(),
              (std::vector<std::string>{"GET /dev/me", "POST /dev/keys", "POST /gallery/submissions",
                                        "GET /gallery/submissions/sub%201%2Fx"}));

    const auto requests = service.requests();
    EXPECT_EQ(requests[1].body, "{\n  \"public_key\": \"" + std::string(key_public_hex) + "\"\n}");
    const connect_testing::SeenRequest& upload = requests[2];
    std::smatch boundary;
    ASSERT_TRUE(std::regex_search(upload.head, boundary,
                                  std::regex("\r\nContent-Type: multipart/form-data; "
                                             "boundary=(tandra-[0-9a-f]{32})\r\n")))
        << upload.head;
    const std::string b = boundary[1];
    const auto field = [&](std::string_view name, std::string_view value) {
        return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + std::string(name) +
               "\"\r\n\r\n" + std::string(value) + "\r\n";
    };
    const std::string expected =
        field("category", "theme") + field("version", "1.2.0") +
        field("notes", "First & \"best\"") + "--" + b +
        "\r\nContent-Disposition: form-data; name=\"file\"; "
        "filename=\"submission.tandratheme\"\r\nContent-Type: application/octet-stream\r\n\r\n" +
        contents + "\r\n--" + b + "--\r\n";
    EXPECT_TRUE(upload.body == expected) << "the multipart body differs";
    EXPECT_TRUE(upload.has_header("Content-Length: " + std::to_string(expected.size())));
    EXPECT_TRUE(upload.has_header("Authorization: Bearer tok"));
}

TEST_F(Submit, AListedIdIsAFourthFieldAndAKnownKeyIsNotRegisteredAgain) {
    ScriptedService service({
        {"200 OK", R"({"account": {"keys": [{"key": ")" + std::string(key_public_hex) + R"("}]}})"},
        {"200 OK", R"({"id": "s2"})"},
    });
    auto client = client_for(service, "listing-7");
    ASSERT_TRUE(submit_prepared(*client, "p1"));
    EXPECT_EQ(service.lines(),
              (std::vector<std::string>{"GET /dev/me", "POST /gallery/submissions"}));
    const std::string body = service.requests()[1].body;
    EXPECT_NE(body.find("name=\"listed_id\"\r\n\r\nlisting-7\r\n"), std::string::npos);
    EXPECT_LT(body.find("name=\"notes\""), body.find("name=\"listed_id\""));
    EXPECT_LT(body.find("name=\"listed_id\""), body.find("name=\"file\""));
}

TEST_F(Submit, WithoutAKeyListTheKeyMarkerIsTrusted) {
    ASSERT_TRUE(ledger.set(key_marker_name("dev", key_public_hex), json::Value(true)));
    ScriptedService service({{"200 OK", R"({"id": "dev"})"}, {"200 OK", R"({"id": "s3"})"}});
    auto client = client_for(service);
    ASSERT_TRUE(submit_prepared(*client, "p1"));
    EXPECT_EQ(service.lines(),
              (std::vector<std::string>{"GET /dev/me", "POST /gallery/submissions"}));
}

// How each outcome of the upload leaves the note, and what the next submit then does.
TEST_F(Submit, TheUploadsOutcomeDecidesWhetherTheFileMayBeSentAgain) {
    const std::string digest = sha256_hex(contents);
    const std::string pending = R"({"sha256": ")" + digest + R"(", "status": "checking"})";
    const std::string keys_known =
        me_with_keys(R"([{"public_key": ")" + std::string(key_public_hex) + R"("}])");
    struct Row {
        const char* what;
        Answer upload;
        std::string_view code;
        bool note_stays;
    };
    const std::vector<Row> rows = {
        {"no answer", {"", ""}, "network", true},
        {"408", {"408 Request Timeout", "{}"}, "rejected", true},
        {"503", {"503 Service Unavailable", "{}"}, "server", true},
        {"422", {"422 Unprocessable Entity", R"({"error": "Bad theme."})"}, "rejected", false},
        {"401", {"401 Unauthorized", "{}"}, "signed_out", false},
        {"no id", {"200 OK", R"({"status": "checking"})"}, "pending", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(store.set(session_entry, R"({"token":"tok","account":"dev"})"));
        ASSERT_TRUE(ledger.remove(upload_note_name("dev", digest)));
        ScriptedService service({{"200 OK", keys_known}, row.upload});
        auto client = client_for(service);
        const auto answer = submit_prepared(*client, "p1");
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().code, row.code);
        EXPECT_EQ(note(), row.note_stays ? std::optional(json_of(pending)) : std::nullopt);
        EXPECT_EQ(service.lines(),
                  (std::vector<std::string>{"GET /dev/me", "POST /gallery/submissions"}));
    }
    // A pending note: the next submit sends nothing and looks for the file among the
    // submissions, noting it when found.
    ScriptedService lists({
        {"200 OK", R"({"submissions": [{"sha256": "other"}]})"},
        {"200 OK", R"({"submissions": [{"sha256": ")" + digest + R"(", "id": "s9", "status": "live"}]})"},
    });
    auto client = client_for(lists);
    const auto not_yet = submit_prepared(*client, "p1");
    ASSERT_FALSE(not_yet);
    EXPECT_EQ(not_yet.error(),
              (ServiceError{"This file may already be on Connect. Refresh My submissions in a "
                            "little while. Studio won't send it twice; if it never appears, "
                            "contact gallery support before retrying this file.",
                            {},
                            "pending",
                            {}}));
    const auto found = submit_prepared(*client, "p1");
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(*found->find("id")->if_string(), "s9");
    EXPECT_EQ(note(), json_of(R"({"sha256": ")" + digest + R"(", "id": "s9", "status": "live"})"));
    EXPECT_EQ(lists.lines(),
              (std::vector<std::string>{"GET /gallery/submissions", "GET /gallery/submissions"}));
}

TEST_F(Submit, AnUploadStateLeftInTheSecretStoreIsMovedAsItsSummary) {
    const std::string digest = sha256_hex(contents);
    const std::string name = upload_note_name("dev", digest);
    ASSERT_TRUE(store.set(name, R"({"id": "old 1", "status": "review", "sha256": "x", "n": 2})"));
    ScriptedService service(std::vector<Answer>{{"200 OK", R"({"id": "old 1"})"}});
    auto client = client_for(service);
    ASSERT_TRUE(submit_prepared(*client, "p1"));
    EXPECT_EQ(note(),
              json_of(R"({"sha256": ")" + digest + R"(", "id": "old 1", "status": "review"})"));
    EXPECT_FALSE(store.get(name)->has_value());
    EXPECT_EQ(service.lines(), (std::vector<std::string>{"GET /gallery/submissions/old%201"}));

    ASSERT_TRUE(ledger.remove(name));
    ASSERT_TRUE(store.set(name, "not json"));
    const auto unreadable = submit_prepared(*client, "p1");
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().message,
              "Studio couldn't read the saved upload state. Refresh your submissions before "
              "trying again.");
}

TEST_F(Submit, WhatIsRefusedBeforeAnythingIsUploaded) {
    ScriptedService service({{"200 OK", me_with_keys("[]")}, {"200 OK", "{}"}});
    auto client = client_for(service);
    const auto missing = submit_prepared(*client, "p2");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              (ServiceError{"Check this file in Studio before submitting it.", {}, "checks", {}}));

    client->prepared().at("p1").account = "someone-else";
    EXPECT_EQ(submit_prepared(*client, "p1").error().message,
              "Check the file again under your current developer account.");
    client->prepared().at("p1").account = "dev";

    std::ofstream(file, std::ios::binary | std::ios::app) << "changed";
    const auto changed = submit_prepared(*client, "p1");
    ASSERT_FALSE(changed);
    EXPECT_EQ(changed.error(),
              (ServiceError{"The prepared file changed. Run the checks again.", {}, "checks", {}}));
    EXPECT_EQ(note(), std::nullopt);
    EXPECT_EQ(service.lines(), (std::vector<std::string>{"GET /dev/me", "POST /dev/keys"}));

    discard_prepared(*client, "p1");
    EXPECT_EQ(submit_prepared(*client, "p1").error().code, "checks");
}

}  // namespace
}  // namespace tandra::connect
