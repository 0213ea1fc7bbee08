#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "model/records/values/name.h"
#include "render/images/picture_wants/slideshow_in_use.h"

namespace tandra::render {
namespace {

const Uuid shown_id{{1}}, first_id{{2}}, unloaded_id{{3}}, empty_id{{4}}, image_id{{5}};

Source source_of(const Uuid& id, std::string type) {
    Source source;
    source.id = id;
    source.name = *parse_name("Source " + std::to_string(id.bytes[0]));
    source.type_id = std::move(type);
    return source;
}

TEST(SlideshowPicturesInUse, EachSlideshowStandsForItsLastShownOrFirstLoadedPicture) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const std::pair<Uuid, const char*> kinds[] = {{shown_id, "tandra.slideshow"},
                                                  {first_id, "tandra.slideshow"},
                                                  {unloaded_id, "tandra.slideshow"},
                                                  {empty_id, "tandra.slideshow"},
                                                  {image_id, "tandra.image"}};
    for (const auto& [id, type] : kinds) {
        state.sources.insert_or_assign(id, std::make_shared<const Source>(source_of(id, type)));
    }
    const std::map<Uuid, std::string> files{{shown_id, "s1.png"}, {first_id, "f1.png"},
                                            {unloaded_id, "u1.png"}, {image_id, "i1.png"}};
    PictureSources sources;
    sources.slideshow = [&](const Source& s) -> std::optional<SlideshowAt> {
        const auto file = files.find(s.id);
        if (file == files.end()) {
            return std::nullopt;  // no usable files
        }
        return SlideshowAt{file->second, "current.png", "next.png", true};
    };
    const PathSet stored{"s1.png", "s2.png", "f1.png", "i1.png", "gone-from-store.png"};
    sources.in_store = [&](const std::string& path) { return stored.contains(path); };

    struct Case {
        std::map<Uuid, std::string> last_shown;
        std::map<Uuid, std::string> expected;
    };
    const Case cases[] = {
        // Nothing shown yet: the first file, when loaded.
        {{}, {{shown_id, "s1.png"}, {first_id, "f1.png"}}},
        // The last shown picture while it is loaded.
        {{{shown_id, "s2.png"}}, {{shown_id, "s2.png"}, {first_id, "f1.png"}}},
        // A last shown picture no longer loaded falls back to the first file.
        {{{shown_id, "evicted.png"}, {unloaded_id, "evicted.png"}},
         {{shown_id, "s1.png"}, {first_id, "f1.png"}}},
        // An image source with a last shown entry is not a slideshow.
        {{{image_id, "i1.png"}}, {{shown_id, "s1.png"}, {first_id, "f1.png"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slideshow_pictures_in_use(state, sources, c.last_shown), c.expected);
    }
}

}  // namespace
}  // namespace tandra::render
