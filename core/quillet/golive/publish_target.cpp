#include "quillet/golive/publish_target.h"

#include <cstdlib>
#include <vector>

#include "base/test_hooks.h"
#include "base/unicode.h"

namespace tandra::quillet {
namespace {

// The text's words between runs of Unicode white space; none for text that is not UTF-8.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        const std::optional<char32_t> c = decode_utf8_at(text, pos);
        if (!c) {
            return {};
        }
        if (is_white_space(*c)) {
            if (!word.empty()) {
                words.push_back(std::move(word));
                word.clear();
            }
        } else {
            word.append(text.substr(start, pos - start));
        }
    }
    if (!word.empty()) {
        words.push_back(std::move(word));
    }
    return words;
}

bool test_hooks_on(const EnvironmentRead& read) {
    const std::optional<std::string> hooks = read("TANDRA_TEST_HOOKS");
    return test_hooks_value_enables(hooks ? hooks->c_str() : nullptr);
}

}  // namespace

std::optional<std::string> process_environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}

std::optional<TestIngest> quillet_test_ingest(const EnvironmentRead& read) {
    if (!test_hooks_on(read)) {
        return std::nullopt;
    }
    const std::optional<std::string> ingest = read("TANDRA_TEST_QUILLET_INGEST");
    if (!ingest || !is_valid_utf8(*ingest)) {
        return std::nullopt;
    }
    std::vector<std::string> words = words_of(*ingest);
    if (words.size() < 2) {
        return std::nullopt;
    }
    return TestIngest{std::move(words[0]), std::move(words[1])};
}

std::optional<std::string> orbisk_test_end_url(const EnvironmentRead& read) {
    if (!quillet_test_ingest(read)) {
        return std::nullopt;
    }
    std::optional<std::string> end = read("TANDRA_TEST_ORBISK_END_URL");
    if (!end || end->empty() || !is_valid_utf8(*end)) {
        return std::nullopt;
    }
    return end;
}

std::string ingest_host_of(std::string_view address) {
    const size_t scheme = address.find("://");
    std::string_view rest = scheme == std::string_view::npos ? address : address.substr(scheme + 3);
    return std::string(rest.substr(0, rest.find_first_of(":/?")));
}

PublishTarget admission_target(std::string_view publish_url, std::string_view broadcast_path) {
    std::string_view base = publish_url;
    while (!base.empty() && base.back() == '/') {
        base.remove_suffix(1);
    }
    return PublishTarget{std::string(base) + "/orbisk/" + std::string(broadcast_path),
                         ingest_host_of(publish_url)};
}

PublishTarget test_target(const TestIngest& ingest) { return PublishTarget{ingest.address, "127.0.0.1"}; }

}  // namespace tandra::quillet
