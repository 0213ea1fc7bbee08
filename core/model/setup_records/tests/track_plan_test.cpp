#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/record_io.h"
#include "json/write.h"
#include "model/audio/audio_placement_guess.h"
#include "model/edit/audio/audio_route.h"
#include "model/setup_records/track_plan.h"

namespace tandra {
namespace {

Uuid id(int n) {
    return parse_uuid("00000000-0000-4000-8000-00000000000" + std::to_string(n)).value();
}
std::string id_text(int n) { return "00000000-0000-4000-8000-00000000000" + std::to_string(n); }

std::string as_value_text(const auto& record) {
    return json::to_compact_text(json::to_document(record).value());
}

TEST(TrackPlan, IsWrittenInTableOrderAsTextAndInKeyOrderAsAValue) {
    TrackPlan plan;
    plan.routes = {{id(1), viewer_routes::Send{id(2)}, true, false},
                   {id(3), viewer_routes::Other{}, false, true}};
    plan.sliders_used = 8;
    plan.stems = 1;
    EXPECT_EQ(json::to_compact(plan).value(),
              R"({"routes":[{"source":")" + id_text(1) + R"(","route":{"route":"send","group":")" +
                  id_text(2) + R"("},"in_vod":true,"stem":false},{"source":")" + id_text(3) +
                  R"(","route":{"route":"other"},"in_vod":false,"stem":true}],)"
                  R"("sliders_used":8,"stems":1})");
    EXPECT_EQ(as_value_text(plan),
              R"({"routes":[{"in_vod":true,"route":{"group":")" + id_text(2) +
                  R"(","route":"send"},"source":")" + id_text(1) +
                  R"(","stem":false},{"in_vod":false,"route":{"route":"other"},"source":")" +
                  id_text(3) + R"(","stem":true}],"sliders_used":8,"stems":1})");
    EXPECT_EQ(json::to_compact(TrackPlan{}).value(), R"({"routes":[],"sliders_used":0,"stems":0})");
}

TEST(TrackPlan, EachRouteIsItsName) {
    const std::vector<std::pair<ViewerRoute, std::string>> cases = {
        {viewer_routes::OwnSlider{}, R"({"route":"own_slider"})"},
        {viewer_routes::Send{id(4)}, R"({"route":"send","group":")" + id_text(4) + "\"}"},
        {viewer_routes::NoSlider{}, R"({"route":"no_slider"})"},
        {viewer_routes::Other{}, R"({"route":"other"})"},
        {viewer_routes::NotSent{}, R"({"route":"not_sent"})"},
    };
    for (const auto& [route, text] : cases) {
        EXPECT_EQ(json::to_compact(route).value(), text);
    }
}

TEST(TrackPlan, FollowsTheMixersTracks) {
    AudioTrackPlan mixer;
    const auto channel = [](int n, bool stem) {
        AudioChannel c;
        c.id = id(n);
        c.stem = stem;
        return c;
    };
    const auto placed = [](int n, ChannelPlacementKind kind, bool to_vod, Uuid group = {}) {
        ChannelPlacement p;
        p.id = id(n);
        p.kind = kind;
        p.to_vod = to_vod;
        p.group = group;
        return p;
    };
    mixer.channels = {channel(1, true), channel(2, true), channel(3, true), channel(4, false),
                      channel(5, true), channel(6, false), channel(7, true)};
    mixer.placements = {placed(1, ChannelPlacementKind::own_stem, true),
                        placed(2, ChannelPlacementKind::in_send_group, true, id(9)),
                        placed(3, ChannelPlacementKind::in_send_group, false, id(9)),
                        placed(4, ChannelPlacementKind::own_stem, false),
                        placed(5, ChannelPlacementKind::hidden, true),
                        placed(6, ChannelPlacementKind::no_stem_left, true),
                        placed(7, ChannelPlacementKind::not_sent, false)};
    const TrackPlan with_stems = track_plan_of(mixer, true);
    const std::vector<SourceRoute> expected = {
        {id(1), viewer_routes::OwnSlider{}, true, true},
        {id(2), viewer_routes::Send{id(9)}, true, false},
        {id(3), viewer_routes::Send{id(9)}, false, false},
        {id(4), viewer_routes::OwnSlider{}, false, false},
        {id(5), viewer_routes::NoSlider{}, true, false},
        {id(6), viewer_routes::Other{}, true, false},
        {id(7), viewer_routes::NotSent{}, false, false}};
    EXPECT_EQ(with_stems.routes, expected);
    EXPECT_EQ(with_stems.sliders_used, 3u);  // two own sliders and the one send group
    EXPECT_EQ(with_stems.stems, 1u);
    const TrackPlan without = track_plan_of(mixer, false);
    EXPECT_EQ(without.stems, 0u);
    EXPECT_FALSE(without.routes[0].stem);
}

TEST(AudioStart, WritesNullForNoFolder) {
    EXPECT_EQ(json::to_compact(AudioPlacementGuess{AudioVisibility::hidden_keep_vod, "Music"}).value(),
              R"({"visibility":"hidden_keep_vod","folder":"Music"})");
    EXPECT_EQ(json::to_compact(AudioPlacementGuess{AudioVisibility::public_, std::nullopt}).value(),
              R"({"visibility":"public","folder":null})");
}

TEST(AudioSetupRow, WritesEveryMemberWithNullForNoSend) {
    AudioRoute row;
    row.source = id(1);
    row.name = "Mic";
    row.type_id = "audio_input";
    row.current = {RouteViewers::no_slider, false, true};
    row.suggested = {RouteViewers::slider, true, false};
    const std::string choices = R"("current":{"viewers":"no_slider","in_vod":false,"stem":true},)"
                                R"("suggested":{"viewers":"slider","in_vod":true,"stem":false},)";
    EXPECT_EQ(json::to_compact(row).value(),
              R"({"source":")" + id_text(1) +
                  R"(","name":"Mic","type_id":"audio_input","kind":"source",)" + choices +
                  R"("send":null,"music":false})");
    row.send = "Band";
    row.music = true;
    EXPECT_EQ(as_value_text(row),
              R"({"current":{"in_vod":false,"stem":true,"viewers":"no_slider"},"kind":"source",)"
              R"("music":true,"name":"Mic","send":"Band","source":")" +
                  id_text(1) +
                  R"(","suggested":{"in_vod":true,"stem":false,"viewers":"slider"},)"
                  R"("type_id":"audio_input"})");
}

}  // namespace
}  // namespace tandra
