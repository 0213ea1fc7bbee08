#include "capture/target_list/capture_target_list.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra::capture {
namespace {

std::string answer(std::string_view source, std::string_view displays, std::string_view windows,
                   int64_t picker) {
    Result<json::Value> reply = list_capture_targets_from_json(source, displays, windows, picker);
    return reply ? json::to_compact_text(*reply) : "failed: " + reply.error().message;
}

constexpr std::string_view two_displays =
    R"([{"id":"A","name":"Left","x":0,"y":0,"width":1920,"height":1080,"primary":true},)"
    R"({"id":"B","name":"Right","x":1920,"y":0,"width":1920,"height":1080,"primary":false}])";

TEST(CaptureTargetList, SystemPickerForDisplaysAndGames) {
    EXPECT_EQ(
        answer(R"({"type_id":"tandra.display_capture","props":{"values":{}}})", two_displays, "[]",
               2),
        R"({"chooser":"system","current":null,"kind":"display","screens_only":true,)"
        R"("targets":[{"current":false,"group":"choose","id":"@choose","name":"Choose again…"}]})");
    // A game capture keeps its whole list under the system chooser.
    EXPECT_EQ(answer(R"({"type_id":"tandra.game_capture"})", "[]", "[]", 2),
              R"({"chooser":"system","current":"@front","kind":"game","screens_only":true,)"
              R"("targets":[{"current":true,"group":"front","id":"@front",)"
              R"("name":"Whichever game is in front"}]})");
}

TEST(CaptureTargetList, DisplaysWithSavedAndImportedIds) {
    std::string saved = answer(
        R"({"type_id":"tandra.display_capture","props":{"values":{"display":{"t":"text","v":"B"}}}})",
        two_displays, "[]", 0);
    EXPECT_NE(saved.find(R"("current":"B")"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("name":"Right · 1920×1080 · right")"), std::string::npos) << saved;
    // "DUMMY" from the imported settings names no display: the primary one is current.
    std::string dummy =
        answer(R"({"type_id":"tandra.display_capture","props":{"values":{"obs_settings":)"
               R"({"t":"opaque","v":{"monitor_id":"DUMMY"}}}}})",
               two_displays, "[]", 7);
    EXPECT_NE(dummy.find(R"("chooser":"list","current":"A")"), std::string::npos) << dummy;
}

TEST(CaptureTargetList, WindowsNumberedAndMatchedByImportedSettings) {
    const std::string windows =
        R"([{"title":"Notes","class":"gedit","exe":"gedit","path":"/usr/bin/gedit"},)"
        R"({"title":"Notes","class":"gedit","exe":"gedit","path":""}])";
    std::string reply =
        answer(R"({"type_id":"tandra.window_capture","props":{"values":{"obs_settings":)"
               R"({"t":"opaque","v":{"window":"Notes:gedit:gedit","priority":1}}}}})",
               "[]", windows, 0);
    EXPECT_EQ(reply,
              R"({"chooser":"list","current":"Notes:gedit:gedit","kind":"window",)"
              R"("screens_only":false,"targets":[)"
              R"({"class":"gedit","current":true,"exe":"gedit","game":null,"group":"windows",)"
              R"("id":"Notes:gedit:gedit","name":"Notes · gedit","title":"Notes"},)"
              R"({"class":"gedit","current":false,"exe":"gedit","game":null,"group":"windows",)"
              R"("id":"Notes:gedit:gedit","name":"Notes · gedit","title":"Notes"}]})");
}

TEST(CaptureTargetList, KnownGamesAndRefusals) {
    std::string reply = answer(R"({"type_id":"tandra.game_capture","props":{"values":{)"
                               R"("capture_mode":{"t":"enum","v":"window"},)"
                               R"("known_games":{"t":"opaque","v":["C:/Games/Quest.exe"]}}}})",
                               "[]", R"([{"title":"Quest","class":"q","exe":"quest.exe"}])", 0);
    EXPECT_NE(reply.find(R"("current":false,"group":"front")"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"("game":"a game you've captured before","group":"games")"),
              std::string::npos)
        << reply;

    EXPECT_EQ(answer(R"({"type_id":"tandra.media"})", "[]", "[]", 0),
              "failed: that source isn't a display, window or game capture");
    EXPECT_EQ(answer("[1]", "[]", "[]", 0), "failed: the source isn't a JSON object");
    EXPECT_EQ(answer(R"({"type_id":"tandra.window_capture"})", "{}", "[]", 0),
              "failed: the display list isn't a JSON array");
    EXPECT_EQ(answer(R"({"type_id":"tandra.window_capture"})", "[]", "nope", 0),
              "failed: the window list isn't a JSON array");
}

TEST(CaptureTargetList, OutOfRangeSizesAreClampedNotWrapped) {
    std::string reply =
        answer(R"({"type_id":"tandra.display_capture"})",
               R"([{"id":"A","name":"Big","x":-5000000000,"y":0,"width":99999999999,"height":-3}])",
               "[]", 0);
    EXPECT_NE(reply.find(R"("height":0)"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"("width":4294967295)"), std::string::npos) << reply;
    EXPECT_NE(reply.find(R"("x":-2147483648)"), std::string::npos) << reply;
}

}  // namespace
}  // namespace tandra::capture
