// The signature file record read from a package entry's text, with the reader's exact texts, and
// written in the layout the signatures are stored in.

#include "bundle/records/documents/signature_file.h"

#include <gtest/gtest.h>

#include <string>

namespace tandra::bundle {
namespace {

std::string reading(std::string_view text) {
    auto read = read_signature_file_text(text);
    if (!read) {
        return read.error().text();
    }
    return "ok " + read->key + "|" + read->signature;
}

TEST(SignatureFileRecord, ReadsByNameOrPositionWithTheReadersTexts) {
    const std::string deep = std::string(130, '[') + std::string(130, ']');
    const std::pair<std::string, std::string> cases[] = {
        {R"({"key":"k","signature":"s"})", "ok k|s"},
        {R"({"signature":"s","extra":[1,{"a":[null,true,false,-2.5e3]},"x"],"key":"k"})", "ok k|s"},
        {R"(["k","s"])", "ok k|s"},
        {" \t\r\n{\"key\":\" k \",\"signature\":\"s\"}\n ", "ok  k |s"},
        {R"({"signature":"s"})", "missing field `key` at line 1 column 17"},
        {R"({"key":"k"})", "missing field `signature` at line 1 column 11"},
        {R"({})", "missing field `key` at line 1 column 2"},
        {R"({"key":"k","key":"k","signature":"s"})", "duplicate field `key` at line 1 column 17"},
        {R"({"key":"k","signature":"s","signature":"s"})", "duplicate field `signature` at line 1 column 39"},
        {R"({"key":5,"signature":"s"})", "invalid type: integer `5`, expected a string at line 1 column 8"},
        {R"([])", "invalid length 0, expected struct SignatureFile with 2 elements at line 1 column 2"},
        {R"(["k"])", "invalid length 1, expected struct SignatureFile with 2 elements at line 1 column 5"},
        {R"(["k","s","t"])", "trailing characters at line 1 column 10"},
        {R"("k")", "invalid type: string \"k\", expected struct SignatureFile at line 1 column 3"},
        {R"(null)", "invalid type: null, expected struct SignatureFile at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {R"({"key":"k","signature":"s"}x)", "trailing characters at line 1 column 28"},
        // A skipped value takes nothing from the nesting allowance.
        {R"({"key":"k","signature":"s","x":)" + deep + "}", "ok k|s"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(reading(text), expected) << text;
    }
}

TEST(SignatureFileRecord, WritesTwoIndentedMembersAndNoFinalLineFeed) {
    const std::string written = write_signature_file({"ab12", "cd\"34"});
    EXPECT_EQ(written, "{\n  \"key\": \"ab12\",\n  \"signature\": \"cd\\\"34\"\n}");
    EXPECT_EQ(read_signature_file_text(written).value(), (SignatureFile{"ab12", "cd\"34"}));
}

}  // namespace
}  // namespace tandra::bundle
