// Importing a Meld session export through the C interface: the answer's members in their
// order, the new folder opened as the collection the import made, and the bounds on what a
// stranger's file can make the import read or follow.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json/text_reader.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

std::filesystem::path write_session_text(const ScratchFolder& space, const std::string& name,
                                 std::string_view text) {
    const std::filesystem::path path = space.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

json::Value parsed_meld_answer(const std::string& answer) {
    std::expected<json::Value, json::ReadError> value = json::parse_json_value(answer);
    EXPECT_TRUE(value.has_value()) << answer;
    return value ? *value : json::Value();
}

std::string meld_text_at(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    return found != nullptr && found->if_string() != nullptr ? *found->if_string() : "";
}

TEST(ImportMeldEntry, TheNewFolderOpensAsTheImportedSession) {
    ScratchFolder space;
    const std::string session = R"({"session":{"currentScene":"b",
        "scenes":[{"id":"a","name":"Intro","width":1280,"height":720,"childItems":[
                    {"id":"t","name":"Title","meta":{"sceneObjectSourceName":"Meld/Text"},
                     "text":"Welcome","x":0,"y":0,"width":400,"height":100}]},
                  {"id":"b","name":"Talk","childItems":[
                    {"id":"c","name":"Cam","meta":{"sceneObjectSourceName":"Video device"}}]}],
        "audioTracks":[{"id":"m","name":"Mic"}]}})";
    const std::filesystem::path source = write_session_text(space, "Friday show.v2.json", session);
    const std::filesystem::path folder = space.path() / "Friday";
    const std::string answer = take(core_import_meld(source.c_str(), folder.c_str()));
    ASSERT_TRUE(answer.starts_with(R"({"attention":{"missing_files":0,"not_brought":0,)"
                                   R"("pick_device":2,"placeholders":0,"renamed":0},)"
                                   R"("name":"Friday show.v2","ok":true,"report":")"))
        << answer;
    const json::Value reply = parsed_meld_answer(answer);
    EXPECT_EQ(meld_text_at(reply, "summary"),
              "2 cameras, captures and microphones need their device picked in the Inspector.");
    EXPECT_TRUE(meld_text_at(reply, "report").starts_with(
        "Imported \"Friday show.v2\" from Meld (1280 \u00d7 720)\n  2 scenes, 2 layers\n"))
        << meld_text_at(reply, "report");

    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    const std::string state = take(core_state(core.get()));
    for (std::string_view wanted : {R"("name":"Intro")", R"("name":"Talk")", R"("name":"Title")",
                                    R"("name":"Cam")", R"("name":"Mic")", R"("Welcome")"}) {
        EXPECT_NE(state.find(wanted), std::string::npos) << wanted << "\n" << state;
    }
    EXPECT_EQ(state.find("Import bootstrap"), std::string::npos);
}

TEST(ImportMeldEntry, AStrangersFileIsHeldToWhatASessionCanBe) {
    ScratchFolder space;
    const std::filesystem::path folder = space.path() / "new";

    const std::filesystem::path large = space.path() / "large.json";
    std::ofstream(large).put('{');
    std::filesystem::resize_file(large, (uintmax_t{65} << 20));
    const std::filesystem::path pipe = space.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path missing = space.path() / "missing.json";
    const std::filesystem::path broken = write_session_text(space, "broken.json", "{\"scenes\":[");
    struct Case {
        std::filesystem::path source;
        std::string error_start;
    };
    for (const Case& c : {
             Case{large, "can't read " + large.string() + ": it's larger than 64 MiB"},
             Case{pipe, "can't read " + pipe.string() + ": it isn't a regular file"},
             Case{missing, "can't read " + missing.string() + ": No such file or directory"},
             Case{broken, "not a Meld session export: "},
         }) {
        const std::string answer = take(core_import_meld(c.source.c_str(), folder.c_str()));
        const json::Value reply = parsed_meld_answer(answer);
        EXPECT_TRUE(meld_text_at(reply, "error").starts_with(c.error_start)) << answer;
        EXPECT_TRUE(answer.ends_with(R"(,"ok":false})")) << answer;
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
    const std::string not_utf8 = "\xff.json";
    for (auto [from, to] : {std::pair<const char*, const char*>{nullptr, folder.c_str()},
                            {broken.c_str(), nullptr},
                            {not_utf8.c_str(), folder.c_str()}}) {
        EXPECT_EQ(take(core_import_meld(from, to)), R"({"error":"bad arguments"})");
    }
}

TEST(ImportMeldEntry, APipeOrAFolderNamedByALayerIsNoFileAndASceneShowingItselfIsAPlaceholder) {
    ScratchFolder space;
    const std::filesystem::path picture = write_session_text(space, "logo.png", "png");
    const std::filesystem::path pipe = space.path() / "feed.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string session =
        R"({"scenes":[{"id":"s","name":"Main","childItems":[
            {"id":"i1","name":"Logo","meta":{"sceneObjectSourceName":"Image"},"source":"file://)" +
        picture.string() + R"("},
            {"id":"i2","name":"Feed","meta":{"sceneObjectSourceName":"Image"},"source":")" +
        pipe.string() + R"("},
            {"id":"i3","name":"Shelf","meta":{"sceneObjectSourceName":"Image"},"source":")" +
        space.path().string() + R"("},
            {"id":"d","name":"Mirror","meta":{"sceneObjectSourceName":"Duplicator"},
             "sourceSceneId":"s"}]}]})";
    const std::filesystem::path source = write_session_text(space, "loop.json", session);
    const std::filesystem::path folder = space.path() / "loop";
    const json::Value reply = parsed_meld_answer(take(core_import_meld(source.c_str(), folder.c_str())));
    const std::string report = meld_text_at(reply, "report");
    EXPECT_NE(report.find("  Files not found on this computer: 2\n    \"Feed\": " +
                          pipe.string() + "\n    \"Shelf\": " + space.path().string() + "\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("  Placeholder (Meld Duplicator, kept with its settings): \"Mirror\"\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("    \"Mirror\": shows a scene it is itself inside of; kept as a "
                          "placeholder\n"),
              std::string::npos)
        << report;
    EXPECT_EQ(meld_text_at(reply, "summary"),
              "1 layer is a Meld type Studio doesn't have yet (kept as a placeholder). 2 files "
              "aren't on this computer. 1 thing couldn't come over.");
    CoreHandle core(core_open(folder.c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    const std::string state = take(core_state(core.get()));
    EXPECT_NE(state.find(R"("meld.duplicator")"), std::string::npos) << state;
}

}  // namespace
}  // namespace tandra
