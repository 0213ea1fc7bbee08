#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/records/values/name.h"
#include "model/records/values/property_value.h"
#include "render/images/picture_wants/picture_wants.h"

namespace tandra::render {
namespace {

const Uuid random_id{{1}}, overlay_id{{2}}, slideshow_id{{3}};

Source source_of(const Uuid& id, std::string type) {
    Source source;
    source.id = id;
    source.name = *parse_name("Source " + std::to_string(id.bytes[0]));
    source.type_id = std::move(type);
    return source;
}

Filter mask(std::string file, bool enabled = true) {
    Filter filter;
    filter.type_id = "tandra.filter.mask";
    filter.enabled = enabled;
    filter.props.values.insert_or_assign("file", Value(PropertyPath{std::move(file)}));
    return filter;
}

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = state.scenes.begin()->first;

    void add(Source source) {
        const Uuid id = source.id;
        state.sources.insert_or_assign(id, std::make_shared<const Source>(std::move(source)));
    }
};

TEST(PictureWants, ARandomPickReadsAheadOnlyItsPickAndTheNextFewWithinTheBudget) {
    Collection c;
    Source random = source_of(random_id, "tandra.image");
    random.props.values.insert_or_assign("random_pick", Value(true));
    c.add(random);
    PictureSources sources;
    sources.in_view = [](const Uuid&) { return false; };
    sources.pick_image_file = [](const Source&) { return std::optional<std::string>("3.png"); };
    sources.image_files_of = [](const Source&) {
        return std::vector<std::string>{"1.png", "2.png", "3.png", "4.png", "5.png", "6.png", "7.png"};
    };
    std::map<Uuid, std::string> last_shown;
    const PictureWants wants = picture_wants(c.state, sources, last_shown);
    EXPECT_EQ(wants.all_wanted.size(), 7u);  // kept when loaded
    EXPECT_EQ(wants.read_ahead, (PathSet{"3.png", "4.png", "5.png", "6.png"}));
    EXPECT_EQ(wants.kept_only, (PathSet{"1.png", "2.png", "7.png"}));
    EXPECT_TRUE(wants.on_air_now.empty());  // off screen
    EXPECT_TRUE(evictable(wants, "4.png"));  // read ahead, yet within the budget

    sources.in_view = [](const Uuid&) { return true; };
    const PictureWants shown = picture_wants(c.state, sources, last_shown);
    EXPECT_EQ(shown.on_air_now, (PathSet{"3.png"}));
    EXPECT_FALSE(evictable(shown, "3.png"));
}

TEST(PictureWants, MasksOnScenesCountLikeOnSourcesAndEmptyOrDisabledOnesDoNot) {
    Collection c;
    Source overlay = source_of(overlay_id, "tandra.input_overlay");
    overlay.filters = {mask("/m/source.png"), mask("/m/off.png", false), mask("")};
    overlay.props.values.insert_or_assign("texture", Value(PropertyText{"/t/keys.png"}));
    c.add(overlay);
    Scene scene = *c.state.scenes.begin()->second;
    scene.filters = {mask("/m/scene.png")};
    c.state.scenes.insert_or_assign(c.scene, std::make_shared<const Scene>(scene));
    PictureSources sources;
    sources.in_view = [&](const Uuid& id) { return id == c.scene; };
    sources.wipe_pictures = {"/w/wipe.png"};
    std::map<Uuid, std::string> last_shown;
    const PictureWants wants = picture_wants(c.state, sources, last_shown);
    EXPECT_EQ(wants.read_ahead, (PathSet{"/m/scene.png", "/m/source.png", "/w/wipe.png"}));
    EXPECT_EQ(wants.on_air_now, (PathSet{"/m/scene.png"}));
    EXPECT_TRUE(wants.all_wanted.contains("/t/keys.png"));
    EXPECT_FALSE(wants.all_wanted.contains("/m/off.png"));
}

// The overlay's atlas is wanted whether its setting holds a text or a path.
TEST(PictureWants, AnInputOverlaysAtlasIsWantedAsTextOrPath) {
    for (const Value& texture :
         {Value(PropertyText{"/t/keys.png"}), Value(PropertyPath{"/t/keys.png"})}) {
        Collection c;
        Source overlay = source_of(overlay_id, "tandra.input_overlay");
        overlay.props.values.insert_or_assign("texture", texture);
        c.add(overlay);
        PictureSources sources;
        sources.in_view = [](const Uuid&) { return true; };
        std::map<Uuid, std::string> last_shown;
        const PictureWants wants = picture_wants(c.state, sources, last_shown);
        EXPECT_EQ(wants.on_air_now, (PathSet{"/t/keys.png"}));
        EXPECT_TRUE(wants.all_wanted.contains("/t/keys.png"));
    }
}

TEST(PictureWants, ASlideshowKeepsShowingItsLastReadyPictureUntilTheNextIsThere) {
    Collection c;
    c.add(source_of(slideshow_id, "tandra.slideshow"));
    PathSet stored{"a.png", "b.png"};
    PictureSources sources;
    sources.in_view = [](const Uuid&) { return true; };
    sources.in_store = [&](const std::string& path) { return stored.contains(path); };
    SlideshowAt at{"a.png", "b.png", "c.png", true};
    sources.slideshow = [&](const Source&) { return std::optional(at); };
    std::map<Uuid, std::string> last_shown;
    PictureWants wants = picture_wants(c.state, sources, last_shown);
    EXPECT_TRUE(wants.on_air_now.contains("b.png"));
    EXPECT_EQ(last_shown.at(slideshow_id), "b.png");

    at = {"a.png", "c.png", "d.png", true};  // c is not decoded yet; b still shows
    wants = picture_wants(c.state, sources, last_shown);
    EXPECT_FALSE(wants.on_air_now.contains("c.png"));
    EXPECT_EQ(wants.slideshow_upcoming, (PathSet{"c.png", "d.png"}));
    EXPECT_EQ(last_shown.at(slideshow_id), "b.png");
    EXPECT_TRUE(wants.all_wanted.contains("b.png"));
    EXPECT_EQ(wants.slideshow_files_seen, (PathSet{"a.png", "b.png", "c.png"}));  // not the next
    sources.in_view = [](const Uuid&) { return false; };
    EXPECT_EQ(picture_wants(c.state, sources, last_shown).slideshow_files_seen,
              (PathSet{"a.png", "b.png"}));  // off screen: its first and its last shown
    sources.in_view = [](const Uuid&) { return true; };
    sources.screenshot = true;
    EXPECT_TRUE(picture_wants(c.state, sources, last_shown).on_air_now.contains("c.png"));
    // Without a size of its own it takes it from its first file.
    at.has_size = false;
    EXPECT_TRUE(picture_wants(c.state, sources, last_shown).on_air_now.contains("a.png"));
}

}  // namespace
}  // namespace tandra::render
