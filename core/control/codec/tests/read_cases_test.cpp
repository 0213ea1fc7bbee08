// The readers of what remote clients send, driven by the case files in cases/: one file per
// family, each a list of {"input": value, "reads": value} or {"input": value, "error": text}. An
// input given instead as "text" is parsed first, as the server parses a request (a member named
// twice keeps its last value). What is read is compared as the document it writes back.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "control/codec/enumeration.h"
#include "control/codec/raw_transaction.h"
#include "json/record_io.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/automation/condition.h"
#include "model/automation/detector_reference.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"
#include "model/automation/trigger_stream.h"
#include "model/records/automation/shot.h"
#include "model/records/layers/border_audio.h"
#include "model/records/layers/item_location.h"
#include "model/records/layers/placement.h"
#include "model/records/layers/transform.h"
#include "model/records/layers/turn3d.h"
#include "model/records/scenes/canvas.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/sources/audio_presence.h"
#include "model/records/sources/fade.h"
#include "model/records/transitions/glide_path.h"
#include "model/records/transitions/transition.h"
#include "model/records/values/alias_entry.h"
#include "model/records/values/easing.h"
#include "model/records/values/property_value.h"

namespace tandra::control {
namespace {

// What a read gives: the document it writes, or its error's text.
using Outcome = std::expected<json::Value, std::string>;

template <typename T>
Outcome document_of(const json::Read<T>& read) {
    if (!read) {
        return std::unexpected(read.error().text());
    }
    auto written = json::to_document(*read);
    if (!written) {
        return std::unexpected("write: " + written.error().message);
    }
    return std::move(*written);
}

template <typename E>
Outcome enumeration(const json::Value& v) {
    return document_of(read_enumeration<E>(v));
}

const std::map<std::string, std::function<Outcome(const json::Value&)>>& readers() {
    static const std::map<std::string, std::function<Outcome(const json::Value&)>> all = {
        {"command", [](const json::Value& v) { return document_of(read_command(v)); }},
        {"raw_transaction",
         [](const json::Value& v) -> Outcome {
             auto read = read_raw_transaction(v);
             if (!read) {
                 return std::unexpected(read.error());
             }
             json::Array commands;
             for (const Command& c : read->commands) {
                 commands.push_back(*json::to_document(c));
             }
             return json::Value(json::Object{{"label", read->label}, {"commands", commands}});
         }},
        {"step", [](const json::Value& v) { return document_of(deserialize_step(v)); }},
        {"condition", [](const json::Value& v) { return document_of(deserialize_condition(v)); }},
        {"trigger", [](const json::Value& v) { return document_of(deserialize_trigger(v)); }},
        {"GlidePath", enumeration<GlidePath>},
        {"FrameSize", enumeration<FrameSize>},
        {"Reference", enumeration<Reference>},
        {"Shot", enumeration<Shot>},
        {"Placement", enumeration<Placement>},
        {"CanvasRole", enumeration<CanvasRole>},
        {"Namespace", enumeration<Namespace>},
        {"Value", enumeration<tandra::Value>},
        {"ShotFormat", enumeration<ShotFormat>},
        {"ProgramBinding", enumeration<ProgramBinding>},
        {"AudioPresence", enumeration<AudioPresence>},
        {"Transition", enumeration<Transition>},
        {"Bounds", enumeration<Bounds>},
        {"Turn3d", enumeration<Turn3d>},
        {"ItemLocation", enumeration<ItemLocation>},
        {"BorderAudio", enumeration<BorderAudio>},
        {"Easing", enumeration<Easing>},
        {"Fade", enumeration<Fade>},
        {"CategoryRef", enumeration<CategoryRef>},
    };
    return all;
}

std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string shown(const json::Value& v) {
    return json::to_compact_text(v);
}

// Every case of cases/<family>.json; a case's "as" names its reader, else the family does.
void expect_cases(const std::string& family) {
    const std::string path = "cases/" + family + ".json";
    auto cases = json::parse_json_value(file_text(path));
    ASSERT_TRUE(cases.has_value()) << path << ": " << cases.error().text();
    ASSERT_TRUE(cases->is_array()) << path;
    int index = 0;
    for (const json::Value& c : *cases->if_array()) {
        ++index;
        const json::Value* as = c.find("as");
        const std::string reader = as != nullptr && as->is_string() ? *as->if_string() : family;
        ASSERT_TRUE(readers().contains(reader)) << path << " case " << index << ": " << reader;
        json::Value input;
        if (const json::Value* text = c.find("text"); text != nullptr && text->is_string()) {
            auto parsed = json::parse_json_value(*text->if_string());
            ASSERT_TRUE(parsed.has_value()) << path << " case " << index;
            input = std::move(*parsed);
        } else {
            const json::Value* given = c.find("input");
            ASSERT_NE(given, nullptr) << path << " case " << index << " has no input";
            input = *given;
        }
        const Outcome got = readers().at(reader)(input);
        const std::string where = path + " case " + std::to_string(index) + ": " + shown(input);
        if (const json::Value* error = c.find("error")) {
            ASSERT_TRUE(error->is_string()) << where;
            EXPECT_EQ(got ? "reads " + shown(*got) : got.error(), *error->if_string()) << where;
        } else {
            const json::Value* reads = c.find("reads");
            ASSERT_NE(reads, nullptr) << where << " expects nothing";
            EXPECT_EQ(got ? shown(*got) : "error " + got.error(), shown(*reads)) << where;
        }
    }
}

TEST(RemoteReads, RawTransactions) {
    expect_cases("raw_transaction");
}
TEST(RemoteReads, Commands) {
    expect_cases("command");
}
TEST(RemoteReads, Steps) {
    expect_cases("step");
}
TEST(RemoteReads, Conditions) {
    expect_cases("condition");
}
TEST(RemoteReads, Triggers) {
    expect_cases("trigger");
}
TEST(RemoteReads, Enumerations) {
    expect_cases("enumeration");
}

}  // namespace
}  // namespace tandra::control
