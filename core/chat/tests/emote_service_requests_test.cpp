// The emote services asked over https, with a stand-in server on this machine in their place:
// the paths each fetch asks for, how not-found, error statuses and broken bodies come back, and
// that the public-address check of the chat's web fetch still guards these requests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "chat/emote_service_requests.h"
#include "chat/tests/emote_services_stand_in.h"

namespace tandra::chat {
namespace {

class EmoteServiceRequests : public testing::EmoteServicesSuite {};

// What a fetch gave: its error text, or the names of its emotes and the 7TV set id.
struct Fetched {
    std::string error;
    std::vector<std::string> names;
    std::string set_id;
};

template <typename Result>
Fetched fetched(const Result& result) {
    Fetched out;
    if (!result) {
        out.error = result.error();
        return out;
    }
    const std::vector<ServiceEmote>* emotes = nullptr;
    if constexpr (std::is_same_v<typename Result::value_type, SeventvEmoteSet>) {
        out.set_id = result->set_id.value_or("");
        emotes = &result->emotes;
    } else {
        emotes = &*result;
    }
    for (const ServiceEmote& e : *emotes) {
        out.names.push_back(e.name);
    }
    return out;
}

struct RequestCase {
    const char* name;
    const char* routes;  // the stand-in's answers; paths it does not list answer 404
    std::function<Fetched(const EmoteServiceRoad&)> fetch;
    std::vector<std::string> asked;  // the paths requested, in order
    std::string error;               // "<address>" stands for the stand-in's origin
    std::vector<std::string> names;
    std::string set_id;
    friend void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.name; }
};

class EmoteServiceFetches : public EmoteServiceRequests,
                            public ::testing::WithParamInterface<RequestCase> {};

TEST_P(EmoteServiceFetches, AskTheirPathsAndReadTheAnswers) {
    const RequestCase& c = GetParam();
    server_->set_routes(c.routes);
    const Fetched got = c.fetch(road());
    std::string error = c.error;
    if (const size_t at = error.find("<address>"); at != std::string::npos) {
        error.replace(at, 9, server_->origin());
    }
    if (error.empty()) {
        EXPECT_EQ(got.error, "");
    } else {
        EXPECT_EQ(got.error.substr(0, error.size()), error) << got.error;
    }
    EXPECT_EQ(got.names, c.names);
    EXPECT_EQ(got.set_id, c.set_id);
    std::vector<std::string> asked;
    for (const auto& [path, agent] : server_->requests()) {
        asked.push_back(path);
        EXPECT_EQ(agent, "Tandra Studio") << path;
    }
    EXPECT_EQ(asked, c.asked);
}

const auto seventv_global = [](const EmoteServiceRoad& r) {
    return fetched(fetch_seventv_global_set(r));
};
const auto bttv_global = [](const EmoteServiceRoad& r) {
    return fetched(fetch_bttv_global_emotes(r));
};
const auto ffz_global = [](const EmoteServiceRoad& r) { return fetched(fetch_ffz_global_sets(r)); };
const auto seventv_user = [](ChatPlatform platform, const char* id) {
    return
        [=](const EmoteServiceRoad& r) { return fetched(fetch_seventv_user_set(r, platform, id)); };
};
const auto bttv_user = [](ChatPlatform platform, const char* id) {
    return
        [=](const EmoteServiceRoad& r) { return fetched(fetch_bttv_user_emotes(r, platform, id)); };
};
const auto ffz_room = [](const char* id) {
    return [=](const EmoteServiceRoad& r) { return fetched(fetch_ffz_room_sets(r, id)); };
};

INSTANTIATE_TEST_SUITE_P(
    StandIn, EmoteServiceFetches,
    ::testing::Values(RequestCase{"7TV global set",
                                  R"({"/7tv/v3/emote-sets/global":[200,
                        "{\"id\":\"g1\",\"emotes\":[{\"id\":\"a\",\"name\":\"A\"},{\"id\":\"b\"}]}"]})",
                                  seventv_global,
                                  {"/7tv/v3/emote-sets/global"},
                                  "",
                                  {"A"},
                                  "g1"},
                      RequestCase{"7TV without a global set",
                                  "{}",
                                  seventv_global,
                                  {"/7tv/v3/emote-sets/global"},
                                  "7TV has no global set",
                                  {},
                                  ""},
                      RequestCase{"7TV global set of another shape",
                                  R"({"/7tv/v3/emote-sets/global":[200,"[1,2]"]})",
                                  seventv_global,
                                  {"/7tv/v3/emote-sets/global"},
                                  "",
                                  {},
                                  ""},
                      RequestCase{"BTTV global emotes",
                                  R"({"/bttv/3/cached/emotes/global":[200,
                        "[{\"id\":\"b1\",\"code\":\"Hype\"},{\"code\":\"NoId\"}]"]})",
                                  bttv_global,
                                  {"/bttv/3/cached/emotes/global"},
                                  "",
                                  {"Hype"},
                                  ""},
                      RequestCase{"BTTV without global emotes",
                                  "{}",
                                  bttv_global,
                                  {"/bttv/3/cached/emotes/global"},
                                  "",
                                  {},
                                  ""},
                      RequestCase{
                          "FFZ global sets keep the default ones",
                          R"({"/ffz/v1/set/global":[200,"{\"default_sets\":[3,\"x\",-4],\"sets\":{
                        \"3\":{\"emoticons\":[{\"id\":1,\"name\":\"Kept\"}]},
                        \"9\":{\"emoticons\":[{\"id\":2,\"name\":\"Left\"}]}}}"]})",
                          ffz_global,
                          {"/ffz/v1/set/global"},
                          "",
                          {"Kept"},
                          ""},
                      RequestCase{"FFZ without global sets",
                                  "{}",
                                  ffz_global,
                                  {"/ffz/v1/set/global"},
                                  "FFZ has no global sets",
                                  {},
                                  ""},
                      RequestCase{"7TV user of Twitch",
                                  R"({"/7tv/v3/users/twitch/123":[200,
                        "{\"emote_set\":{\"id\":\"s9\",\"emotes\":[{\"id\":\"c\",\"name\":\"C\"}]}}"]})",
                                  seventv_user(ChatPlatform::twitch, "123"),
                                  {"/7tv/v3/users/twitch/123"},
                                  "",
                                  {"C"},
                                  "s9"},
                      RequestCase{"7TV user it does not know",
                                  "{}",
                                  seventv_user(ChatPlatform::kick, "77"),
                                  {"/7tv/v3/users/kick/77"},
                                  "",
                                  {},
                                  ""},
                      RequestCase{"7TV off its platforms",
                                  "{}",
                                  seventv_user(ChatPlatform::owncast, "1"),
                                  {},
                                  "7TV isn't on that platform",
                                  {},
                                  ""},
                      RequestCase{"BTTV user of YouTube",
                                  R"({"/bttv/3/cached/users/youtube/UCx":[200,
                        "{\"channelEmotes\":[{\"id\":\"b\",\"code\":\"Own\"}],
                          \"sharedEmotes\":[{\"id\":\"s\",\"code\":\"Shared\"}]}"]})",
                                  bttv_user(ChatPlatform::youtube, "UCx"),
                                  {"/bttv/3/cached/users/youtube/UCx"},
                                  "",
                                  {"Own", "Shared"},
                                  ""},
                      RequestCase{"BTTV is not asked about Kick",
                                  "{}",
                                  bttv_user(ChatPlatform::kick, "1"),
                                  {},
                                  "",
                                  {},
                                  ""},
                      RequestCase{"FFZ room by an owner id with a space",
                                  R"({"/ffz/v1/room/id/a%20b":[200,
                        "{\"sets\":{\"1\":{\"emoticons\":[{\"id\":5,\"name\":\"Room\"}]}}}"]})",
                                  ffz_room("a b"),
                                  {"/ffz/v1/room/id/a%20b"},
                                  "",
                                  {"Room"},
                                  ""},
                      RequestCase{"a server error",
                                  R"({"/ffz/v1/room/id/1":[500,"oops"]})",
                                  ffz_room("1"),
                                  {"/ffz/v1/room/id/1"},
                                  "<address>/ffz/v1/room/id/1 answered 500",
                                  {},
                                  ""},
                      RequestCase{"a body that is not JSON",
                                  R"({"/ffz/v1/room/id/1":[200,"{\"sets\":"]})",
                                  ffz_room("1"),
                                  {"/ffz/v1/room/id/1"},
                                  "EOF while parsing a value",
                                  {},
                                  ""}));

TEST_F(EmoteServiceRequests, TheStandInIsRefusedAsOnThisMachineWithoutTheTestsAllowance) {
    server_->set_routes(R"({"/7tv/v3/emote-sets/global":[200,"{\"id\":\"g1\"}"]})");
    EmoteServiceRoad guarded = road();
    guarded.fetch.allow = EmoteServiceRoad{}.fetch.allow;
    const auto refused = fetch_seventv_global_set(guarded);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "pictures are fetched only from public addresses");
    EXPECT_TRUE(server_->requests().empty());
    // The production road holds the bounds of these requests.
    EXPECT_EQ(guarded.fetch.max_bytes, 16'777'216u);
    EXPECT_EQ(guarded.fetch.max_ms, 15000u);
}

TEST_F(EmoteServiceRequests, AnAnswerLongerThanTheLimitIsAnError) {
    std::string big = "[" + std::string(4096, ' ') + "]";
    server_->set_routes(R"({"/bttv/3/cached/emotes/global":[200,")" + big + R"("]})");
    EmoteServiceRoad small = road();
    small.fetch.max_bytes = 1024;
    const auto refused = fetch_bttv_global_emotes(small);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "the answer is larger than allowed");
}

}  // namespace
}  // namespace tandra::chat
