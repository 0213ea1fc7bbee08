#include "render/sources/slideshows/slideshow_shows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "json/value.h"

namespace tandra::render {
namespace {

using namespace std::chrono_literals;

Source slideshow_of(std::vector<std::string> files) {
    Source source;
    source.id.bytes[0] = 7;
    source.type_id = "tandra.slideshow";
    json::Array list;
    for (std::string& file : files) {
        list.emplace_back(std::move(file));
    }
    source.props.values.emplace("files", PropertyOpaque{json::Value(std::move(list))});
    return source;
}

TEST(SlideshowShows, AShowIsReadAgainWhenASettingChangesOrItAges) {
    SlideshowShows shows;
    FolderListings folders(false);
    const auto start = SlideshowShows::Clock::time_point{} + 1h;
    Source source = slideshow_of({"/p/a.png", "/p/b.png"});
    const auto first = shows.show(source, folders, start);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->files, (std::vector<std::string>{"/p/a.png", "/p/b.png"}));
    EXPECT_EQ(shows.show(source, folders, start + 4999ms), first) << "four whole seconds";

    source.props.values.insert_or_assign("interval_ms", Value(int64_t{1000}));
    const auto changed = shows.show(source, folders, start + 1s);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->interval_ms, 1000u);
    EXPECT_EQ(changed->transition_ms, 500u);
    EXPECT_NE(shows.show(source, folders, start + 6s), changed) << "older than four seconds";

    Source picture = source;
    picture.type_id = "tandra.image";
    EXPECT_EQ(shows.show(picture, folders, start), nullptr);
    EXPECT_EQ(shows.show(slideshow_of({}), folders, start), nullptr);
}

// A folder is listed on a worker: a show of a folder not listed yet has no pictures at first,
// and must not stay empty for seconds once the listing is there.
TEST(SlideshowShows, AFolderShowAppearsAsSoonAsItsFolderIsListed) {
    char name[] = "/tmp/slideshow-shows-XXXXXX";
    const std::string root = ::mkdtemp(name);
    std::ofstream(root + "/one.png") << "x";
    SlideshowShows shows;
    FolderListings folders(false);
    const Source source = slideshow_of({root});
    const auto now = SlideshowShows::Clock::time_point{} + 1h;
    EXPECT_EQ(shows.show(source, folders, now), nullptr);
    folders.list_pending();
    const auto listed = shows.show(source, folders, now + 10ms);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->files, (std::vector<std::string>{root + "/one.png"}));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tandra::render
