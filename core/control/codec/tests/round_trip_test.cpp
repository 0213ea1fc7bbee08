// What the core's writers write reads back through the remote path (the request's text parsed
// into a value, then read by the same readers) to equal records: every shape of the record
// mechanism, from the samples the record fuzz target reads, and real commands as the front end
// writes them into a transaction.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "control/codec/enumeration.h"
#include "control/codec/raw_transaction.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "model/commands/command.h"
#include "record_samples.h"

namespace tandra::control {
namespace {

namespace samples = fuzz_records;

// Written as compact text, parsed as the server parses a request, read as remote control reads.
template <typename T>
void expect_remote_round_trip(const T& record) {
    auto written = json::to_compact(record);
    ASSERT_TRUE(written.has_value());
    auto parsed = json::parse_json_value(*written);
    ASSERT_TRUE(parsed.has_value()) << *written;
    auto back = read_enumeration<T>(*parsed);
    ASSERT_TRUE(back.has_value()) << *written << ": " << back.error().text();
    EXPECT_TRUE(*back == record) << *written;
}

const Uuid a = *parse_uuid_opt("0190f3a2-7c1e-7abc-8def-0123456789ab");
const Uuid b = *parse_uuid_opt("0190f3a2-7c1e-7abc-8def-0123456789ac");

TEST(RemoteRoundTrip, EveryShapeOfTheSampleRecords) {
    samples::Settings settings;
    expect_remote_round_trip(settings);
    settings.audio = samples::Audio::tracks;
    settings.extra = samples::Extra::scene;
    settings.extra_scene = "Intro";
    expect_remote_round_trip(settings);

    samples::All all;
    all.tests.push_back(samples::Muted{a, 3});
    all.tests.push_back(samples::Never{});
    samples::All outer;
    outer.tests.push_back(samples::Test(std::move(all)));
    outer.tests.push_back(samples::Muted{b, std::nullopt});
    expect_remote_round_trip(samples::Test(std::move(outer)));

    const samples::Property properties[] = {
        true,
        int64_t{-9007199254740993},
        std::pair<double, double>{0.5, -2.0},
        std::array<uint8_t, 3>{1, 2, 255},
        samples::Color{0.25, 1.0},
        samples::Text{"a \"quoted\"\n text"},
        json::Value(json::Object{{"x", json::Array{1, "two", nullptr}}}),
        samples::Nothing{},
    };
    for (const samples::Property& p : properties) {
        expect_remote_round_trip(p);
    }

    samples::SetProperty set;
    set.node = "node";
    set.values["size"] = int64_t{12};
    set.values["look"] = samples::Color{0.1, 0.2};
    set.when.push_back(samples::Muted{a, 1});
    expect_remote_round_trip(samples::Command(set));
    expect_remote_round_trip(samples::Command(samples::Rename{{{a, "A"}, {b, "B"}}}));

    samples::Transaction transaction;
    transaction.label = "Edit";
    transaction.kind = samples::Fade{0.5f, {0.25f, 1.0f}};
    transaction.commands.push_back(samples::Command(set));
    transaction.coalesce = "typing";
    transaction.order = -4;
    expect_remote_round_trip(transaction);
    transaction.kind = samples::Cut{};
    expect_remote_round_trip(transaction);
}

TEST(RemoteRoundTrip, CommandsAsTheFrontEndWritesThemReadBackAsARawTransaction) {
    std::vector<Command> commands;
    commands.emplace_back(commands::SetObsReplayOff{true});
    commands::SetItemVisible visible;
    visible.item = a;
    visible.visible = false;
    visible.animate = true;
    commands.emplace_back(visible);
    commands::DeleteRule remove;
    remove.id = b;
    commands.emplace_back(remove);

    std::string text = R"({"label":"From the desk","commands":[)";
    for (size_t i = 0; i < commands.size(); ++i) {
        text += (i > 0 ? "," : "") + *json::to_compact(commands[i]);
    }
    text += "]}";
    auto params = json::parse_json_value(text);
    ASSERT_TRUE(params.has_value());
    auto read = read_raw_transaction(*params);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->label, "From the desk");
    EXPECT_TRUE(read->commands == commands) << text;
}

}  // namespace
}  // namespace tandra::control
