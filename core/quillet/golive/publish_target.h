#pragma once
// Where a Quillet stream to Orbisk is published: the service's admission for the account (its
// publish address and broadcast path), or a test ingest named in the environment with the
// certificate pin of its local relay. Only the ingest host is ever shown or logged, never the
// whole publish address.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::quillet {

struct TestIngest {
    std::string address;
    std::string pin;
    friend bool operator==(const TestIngest&, const TestIngest&) = default;
};

struct PublishTarget {
    std::string address;      // never shown or logged
    std::string ingest_host;  // what the reply and the status show
    friend bool operator==(const PublishTarget&, const PublishTarget&) = default;
};

// Reads one environment variable: none when it is unset.
using EnvironmentRead = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> process_environment(const char* name);

// Only with TANDRA_TEST_HOOKS exactly "1" (valid UTF-8): TANDRA_TEST_QUILLET_INGEST split at
// white space, the publish address and the pin; none with fewer than two words.
std::optional<TestIngest> quillet_test_ingest(const EnvironmentRead& read = process_environment);
// While a test ingest is configured: a set, valid, non-empty TANDRA_TEST_ORBISK_END_URL.
std::optional<std::string> orbisk_test_end_url(const EnvironmentRead& read = process_environment);

// The host of an address: after the first "://" (the whole text without one) up to the first
// ":", "/" or "?".
std::string ingest_host_of(std::string_view address);

// "publishUrl" without its trailing "/", then "/orbisk/" and the broadcast path.
PublishTarget admission_target(std::string_view publish_url, std::string_view broadcast_path);
// The test ingest's address on 127.0.0.1.
PublishTarget test_target(const TestIngest& ingest);

}  // namespace tandra::quillet
