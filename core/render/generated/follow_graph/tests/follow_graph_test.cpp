#include "render/generated/follow_graph/follow_graph.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::render {
namespace {

const Uuid canvas{{0xCA}};

// A snapshot the test fills: sources and scenes by one-byte ids.
struct ModelFixture {
    Uuid source(uint8_t n, std::string type = "tandra.camera", std::vector<Filter> filters = {},
                PropertyBag props = {}) {
        Source s;
        s.id = Uuid{{n}};
        s.type_id = std::move(type);
        s.filters = std::move(filters);
        s.props = std::move(props);
        state.sources = std::move(state.sources).set(s.id, share(std::move(s)));
        return Uuid{{n}};
    }
    Uuid scene(uint8_t n, std::vector<ItemContent> contents, std::vector<Filter> filters = {}) {
        Scene s;
        s.id = Uuid{{n}};
        s.filters = std::move(filters);
        SceneLayout layout{canvas, FrameSize{}, {}};
        for (ItemContent& content : contents) {
            Item item;
            item.content = std::move(content);
            layout.items.push_back(std::move(item));
        }
        s.layouts.emplace(canvas, std::move(layout));
        state.scenes = std::move(state.scenes).set(s.id, share(std::move(s)));
        return Uuid{{n}};
    }
    ModelState state;
};

std::string follow_text(std::vector<Uuid> ids) {
    std::string out;
    for (const Uuid& id : ids) {
        out += (out.empty() ? "" : ",") + uuid_text(id);
    }
    return out;
}

Filter ambient(uint8_t id, std::vector<Uuid> follow, bool enabled = true) {
    Filter f;
    f.id = Uuid{{id, 0xEF}};
    f.type_id = "tandra.filter.ambient";
    f.enabled = enabled;
    f.props.values.emplace("follow", PropertyText{follow_text(std::move(follow))});
    return f;
}

PropertyBag follows(std::vector<Uuid> ids) {
    PropertyBag props;
    props.values.emplace("follow", PropertyText{follow_text(std::move(ids))});
    return props;
}

TEST(FollowGraph, FollowersAndStaleIds) {
    ModelFixture model;
    const Uuid cam = model.source(1);
    const Uuid gone{{0x77}};
    model.source(2, "tandra.color", {ambient(2, {cam, gone, cam}), ambient(3, {cam}, false)});
    const Uuid aurora = model.source(3, "tandra.aurora", {}, follows({cam}));
    const auto followers = collect_ambient_followers(model.state);
    ASSERT_EQ(followers.size(), 2u);  // the disabled effect is no follower
    EXPECT_EQ(followers[0].kind, FollowerKind::AmbientMatch);
    EXPECT_EQ(followers[0].owner, Uuid{{2}});
    EXPECT_EQ(followers[0].follow, (std::vector<Uuid>{cam, gone}));  // repeats dropped
    EXPECT_EQ(followers[1].kind, FollowerKind::Aurora);
    EXPECT_EQ(followers[1].owner, aurora);

    const FollowGraph graph = build_follow_graph(model.state);
    EXPECT_EQ(graph.followed.at(Uuid{{2, 0xEF}}), (std::vector<Uuid>{cam}));  // stale id gone
    EXPECT_EQ(graph.owners.at(Uuid{{2, 0xEF}}), Uuid{{2}});
    EXPECT_EQ(graph.followed.at(aurora), (std::vector<Uuid>{cam}));  // a plain source is kept
    EXPECT_TRUE(graph.loops.empty());
}

TEST(FollowGraph, FollowingASceneThatShowsTheFollowerIsALoop) {
    ModelFixture model;
    const Uuid x{{1}};
    const Uuid shows_x = model.scene(10, {item_contents::Source{x}});
    const Uuid other = model.scene(11, {item_contents::Source{Uuid{{5}}}});
    model.source(5);
    model.source(1, "tandra.color", {ambient(1, {shows_x, other})});
    const FollowGraph graph = build_follow_graph(model.state);
    EXPECT_EQ(graph.loops.at(Uuid{{1, 0xEF}}), (std::vector<Uuid>{shows_x}));
    EXPECT_EQ(graph.followed.at(Uuid{{1, 0xEF}}), (std::vector<Uuid>{other}));
}

TEST(FollowGraph, AnAuroraInsideTheSceneItFollowsAndLongerChains) {
    ModelFixture model;
    const Uuid aurora{{3}};
    const Uuid stage = model.scene(20, {item_contents::Source{aurora}});
    model.source(3, "tandra.aurora", {}, follows({stage}));
    FollowGraph graph = build_follow_graph(model.state);
    EXPECT_EQ(graph.loops.at(aurora), (std::vector<Uuid>{stage}));
    EXPECT_TRUE(graph.followed.at(aurora).empty());

    // A follows a scene with B, B follows a scene with A: both lose their scene.
    ModelFixture chain;
    const Uuid a{{1}};
    const Uuid b{{2}};
    const Uuid with_b = chain.scene(30, {item_contents::Source{b}});
    const Uuid with_a = chain.scene(31, {item_contents::Source{a}});
    chain.source(1, "tandra.color", {ambient(1, {with_b})});
    chain.source(2, "tandra.color", {ambient(2, {with_a})});
    graph = build_follow_graph(chain.state);
    EXPECT_EQ(graph.loops.at(Uuid{{1, 0xEF}}), (std::vector<Uuid>{with_b}));
    EXPECT_EQ(graph.loops.at(Uuid{{2, 0xEF}}), (std::vector<Uuid>{with_a}));
}

TEST(FollowGraph, NestedScenesAreWalkedOnce) {
    ModelFixture model;
    const Uuid cam = model.source(1);
    const Uuid outer{{40}};
    const Uuid inner{{41}};
    model.scene(40, {item_contents::Scene{inner}, item_contents::Source{cam}});
    model.scene(41, {item_contents::Scene{outer}});
    EXPECT_EQ(nodes_inside_scene(model.state, outer), (std::set<Uuid>{cam, outer, inner}));
    const Uuid lone = model.scene(42, {item_contents::Source{cam}});
    EXPECT_EQ(nodes_inside_scene(model.state, lone), (std::set<Uuid>{cam}));
    EXPECT_TRUE(nodes_inside_scene(model.state, Uuid{{99}}).empty());
}

}  // namespace
}  // namespace tandra::render
