#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/images/picture_wants/follow_lists.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {
namespace {

const Uuid follower_id{{1}}, image_id{{2}}, in_scene_id{{3}}, mirror_id{{4}}, linked_id{{5}},
    text_id{{6}};

Source source_of(const Uuid& id, std::string type) {
    Source source;
    source.id = id;
    source.name = *parse_name("Source " + std::to_string(id.bytes[0]));
    source.type_id = std::move(type);
    return source;
}

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scenes.begin()->first;

    void add(Source source) {
        const Uuid id = source.id;
        state.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
};

TEST(FollowLists, AFollowerListsTheIdsItsFollowTextNames) {
    Collection c;
    struct Case {
        std::string follow;
        std::vector<Uuid> listed;  // none: no list
    };
    const Case cases[] = {
        {uuid_text(image_id), {image_id}},
        {uuid_text(image_id) + ", " + uuid_text(c.scene) + " ,not-an-id,", {image_id, c.scene}},
        {"not-an-id", {}},
        {"", {}},
    };
    for (const Case& k : cases) {
        Source follower = source_of(follower_id, "tandra.aurora");
        follower.props.values.insert_or_assign("follow", Value(PropertyText{k.follow}));
        c.add(follower);
        const std::vector<FollowList> lists = follow_lists(c.state);
        if (k.listed.empty()) {
            EXPECT_TRUE(lists.empty()) << k.follow;
        } else {
            EXPECT_EQ(lists, (std::vector<FollowList>{{follower_id, k.listed}})) << k.follow;
        }
    }
}

TEST(FollowLists, AFollowerInViewWantsThePicturesOfTheImagesItFollowsNow) {
    Collection c;
    for (const Uuid& id : {image_id, in_scene_id, linked_id}) {
        c.add(source_of(id, "tandra.image"));
    }
    c.add(source_of(text_id, "tandra.text"));
    Source mirror = source_of(mirror_id, "tandra.mirror");
    mirror.props.values.insert_or_assign("source", Value(PropertyNodeRef{linked_id}));
    c.add(mirror);
    Source follower = source_of(follower_id, "tandra.aurora");
    follower.props.values.insert_or_assign(
        "follow", Value(PropertyText{uuid_text(image_id) + "," + uuid_text(c.scene) + "," +
                                     uuid_text(mirror_id) + "," + uuid_text(text_id)}));
    c.add(follower);

    bool follower_shown = true;
    PictureSources sources;
    sources.in_view = [&](const Uuid& id) { return follower_shown && id == follower_id; };
    sources.pick_image_file = [](const Source& s) {
        return std::optional<std::string>(std::to_string(s.id.bytes[0]) + ".png");
    };
    sources.scene_sources_now = [&](const Uuid& scene) {
        return scene == c.scene ? std::vector<Uuid>{in_scene_id} : std::vector<Uuid>{};
    };
    std::map<Uuid, std::string> last_shown;
    // The image itself, the one its scene shows now and the one the mirror links to.
    EXPECT_EQ(picture_wants(c.state, sources, last_shown).on_air_now,
              (PathSet{"2.png", "3.png", "5.png"}));
    follower_shown = false;
    EXPECT_TRUE(picture_wants(c.state, sources, last_shown).on_air_now.empty());
}

}  // namespace
}  // namespace tandra::render
