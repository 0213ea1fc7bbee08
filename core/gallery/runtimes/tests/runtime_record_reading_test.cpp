// The runtime receipt and the accepted-terms document read by the shared reading rules: what
// each refuses and with which message, the positional forms, and keys of other spellings.

#include <gtest/gtest.h>

#include <string>

#include "gallery/runtimes/runtime_records.h"
#include "json/record_io.h"

namespace tandra {
namespace {

template <class T>
std::string read_message(const std::string& text) {
    const auto read = json::read_text<T>(text);
    return read ? std::string() : read.error().message;
}

const std::string receipt_head =
    R"("plugin":"com.example.waves","pluginVersion":"1.0.0","runtime":"cpu","platform":"linux-x64",)"
    R"("key":"k","acceptedAt":"a","installedAt":"i","packages":[{"name":"n","version":"v","url":"u",)"
    R"("sha256":"s","bytes":3}])";

TEST(RuntimeRecordReading, ReceiptsAcceptedTermsAndTheirFiles) {
    using Reader = std::string (*)(const std::string&);
    const struct {
        Reader read;
        std::string text;
        std::string message;
    } cases[] = {
        {read_message<ReceiptFile>, R"({"path":"bin/a.so","bytes":0})", ""},
        {read_message<ReceiptFile>, R"({"bytes":1})", "missing field `path`"},
        {read_message<ReceiptFile>, R"({"path":"p"})", "missing field `bytes`"},
        {read_message<ReceiptFile>, R"({"path":"p","bytes":-1})", "invalid value: integer `-1`, expected u64"},
        {read_message<ReceiptFile>, R"({"path":"p","bytes":1.5})", "invalid type: floating point `1.5`, expected u64"},
        {read_message<ReceiptFile>, R"(["p",7])", ""},
        {read_message<ReceiptFile>, R"([])", "invalid length 0, expected struct ReceiptFile with 2 elements"},
        {read_message<ReceiptFile>, R"(["p"])", "invalid length 1, expected struct ReceiptFile with 2 elements"},
        {read_message<ReceiptFile>, R"(["p",7,8])", "trailing characters"},
        {read_message<Accepted>, "{}", ""},
        {read_message<Accepted>, "[]", ""},
        {read_message<Accepted>, R"({"other":[1,{"x":2}]})", ""},
        {read_message<Accepted>, R"({"accepted":null})", "invalid type: null, expected a sequence"},
        {read_message<Accepted>, R"({"accepted":[],"accepted":[]})", "duplicate field `accepted`"},
        {read_message<Accepted>, R"([[],[]])", "trailing characters"},
        {read_message<Accepted>, R"({"accepted":[{"runtime":"cpu","key":"k","at":"t","packages":[]}]})", ""},
        {read_message<Accepted>, R"({"accepted":[{"runtime":"cpu","key":"k","at":"t","packages":[1]}]})",
         "invalid type: integer `1`, expected a string"},
        {read_message<AcceptedTerms>, R"({"runtime":"cpu","key":"k","at":"t"})", "missing field `packages`"},
        {read_message<AcceptedTerms>, R"(["cpu","k","t"])",
         "invalid length 3, expected struct AcceptedTerms with 4 elements"},
        {read_message<Receipt>, "{" + receipt_head + R"(,"files":[]})", ""},
        {read_message<Receipt>, "{" + receipt_head + "}", "missing field `files`"},
        {read_message<Receipt>, "{" + receipt_head + R"(,"files":[],"key":"again"})", "duplicate field `key`"},
        {read_message<Receipt>,
         R"({"plugin":"p","plugin_version":"1.0.0","runtime":"cpu","platform":"x","key":"k",)"
         R"("acceptedAt":"a","installedAt":"i","packages":[],"files":[]})",
         "missing field `pluginVersion`"},
        {read_message<Receipt>, R"(["p","1.0.0","cpu","x","k","a","i"])",
         "invalid length 7, expected struct Receipt with 9 elements"},
        {read_message<ReceiptPackage>, R"({"name":"n","version":"v","url":"u","sha256":"s","bytes":"3"})",
         "invalid type: string \"3\", expected u64"},
        {read_message<ReceiptPackage>, R"({"name":"n","version":"v","url":"u","sha256":"s","bytes":1.0})",
         "invalid type: floating point `1.0`, expected u64"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
    }
    const auto pair = json::read_text<ReceiptFile>(R"(["bin/a.so",7])");
    ASSERT_TRUE(pair);
    EXPECT_EQ(*pair, (ReceiptFile{"bin/a.so", 7}));
}

}  // namespace
}  // namespace tandra
