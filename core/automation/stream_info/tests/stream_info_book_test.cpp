// The store's rules on a book: the key rules, remembered category picks and taking a platform's
// reading into the record, readings that make numbered changes, the platforms' disagreement and
// its text, following a platform and planning where its change goes, and the announcements each
// visit makes to the automation engine.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation/stream_info/stream_info.h"
#include "automation/stream_info/stream_info_categories.h"
#include "automation/stream_info/stream_info_keys.h"
#include "automation/stream_info/stream_info_readings.h"
#include "automation/stream_info/stream_info_tags.h"
#include "json/write.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

StreamInfoSeen seen(std::optional<std::string> title, std::optional<std::string> id,
                    std::optional<std::string> name, std::optional<Texts> tags = std::nullopt) {
    return StreamInfoSeen{std::move(title), std::move(id), std::move(name), std::move(tags)};
}

TEST(StreamInfoKeys, FoldCategoryOrderAndNames) {
    EXPECT_EQ(fold_key("Grand Theft Auto V"), fold_key("grand theft auto v!"));
    EXPECT_EQ(fold_key("C h e s s"), "chess");
    EXPECT_EQ(fold_key("!?-"), "");
    EXPECT_EQ(fold_key("ÉCHECS"), "échecs");
    EXPECT_EQ(category_key(Category{"  Chess  ", "", std::nullopt, false}), "Chess");
    EXPECT_EQ(category_key(Category{"Anything", "chess-variants", std::nullopt, false}), "chess-variants");
    EXPECT_EQ(category_key(Category{"   ", std::nullopt, std::nullopt, false}), std::nullopt);
    EXPECT_EQ(in_platform_order({"owncast", "custom", "youtube", "orbisk", "beta"}),
              (Texts{"orbisk", "youtube", "owncast", "custom", "beta"}));
    EXPECT_EQ(in_platform_order({"kick", "twitch", "twitch", "x"}), (Texts{"twitch", "kick", "x"}));
    EXPECT_EQ(platform_display_name("youtube"), "YouTube");
    EXPECT_EQ(platform_display_name("tandra"), "Tandra");
    EXPECT_EQ(platform_display_name("rumble"), "rumble");
    EXPECT_EQ(join_with_semicolons({"a", "b"}), "a; b");
    EXPECT_EQ(session_tags_of({"Just Chatting!!", "  RPG  ", "!!!", std::string(40, 'a')}),
              (Texts{"just-chatting", "rpg", std::string(32, 'a')}));
    EXPECT_EQ(read_decimal_u64("+42"), 42u);
    for (const char* refused : {"", "+", "-5", "4x", "18446744073709551616"}) {
        EXPECT_EQ(read_decimal_u64(refused), std::nullopt) << refused;
    }
}

TEST(PlatformTags, EachPlatformsRulesAndTheirNotes) {
    const CleanedTags twitch = clean_twitch_tags({" Speed-run ", "", "!!!", std::string(26, 'a'), "SPEEDRUN",
                                                  "Échecs", "a", "b", "c", "d", "e", "f", "g", "h", "i"});
    EXPECT_EQ(twitch.tags, (Texts{"Speedrun", "Échecs", "a", "b", "c", "d", "e", "f", "g", "h"}));
    EXPECT_EQ(twitch.notes, (Texts{"\"Speed-run\" sent to Twitch as \"Speedrun\"",
                                   "Twitch takes letters and numbers only: \"!!!\" left out",
                                   "Twitch takes 25 characters at most: \"" + std::string(26, 'a') + "\" left out",
                                   "Twitch takes 10 tags at most: \"i\" left out"}));
    Texts eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.push_back("Tag" + std::to_string(i));
    }
    eleven.insert(eleven.begin() + 1, " TAG0 ");
    const CleanedTags kick = clean_kick_tags(eleven);
    Texts first_ten(eleven.begin(), eleven.end() - 1);
    first_ten.erase(first_ten.begin() + 1);  // " TAG0 " repeats "Tag0": left out without a note
    EXPECT_EQ(kick.tags, first_ten);
    EXPECT_EQ(kick.notes, Texts{"Kick takes 10 tags at most: \"Tag10\" left out"});
    // 499 characters kept, then a tag that would pass 500 is left out and a shorter one still fits.
    const CleanedTags youtube = clean_youtube_tags({std::string(497, 'x'), "a b", "y"});
    EXPECT_EQ(youtube.tags, (Texts{std::string(497, 'x'), "y"}));
    EXPECT_EQ(youtube.notes, Texts{"YouTube takes 500 characters of tags in all: \"a b\" left out"});
}

TEST(RememberedCategories, PicksAreKeptByFoldedNameAndWrittenOnlyWhenNew) {
    const fs::path folder = fs::path(::testing::TempDir()) / "remembered-picks";
    fs::remove_all(folder);
    StreamInfoBook book = load_stream_info_book(folder);
    const fs::path file = folder / stream_info_categories_file_name;

    remember_pick(book, "!!!", std::nullopt, "kick", Pick{"1", "x", std::nullopt});
    remember_pick(book, "Chess", std::nullopt, "kick", Pick{"", "x", std::nullopt});
    EXPECT_TRUE(book.categories.empty());
    EXPECT_FALSE(fs::exists(file));

    remember_pick(book, "  Just Chatting ", std::nullopt, "twitch", Pick{"509658", "Just Chatting", std::nullopt});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(book.categories.at("justchatting").name, "Just Chatting");
    fs::remove(file);
    remember_pick(book, "just-chatting", "jc", "twitch", Pick{"509658", "Just Chatting", std::nullopt});
    EXPECT_FALSE(fs::exists(file)) << "the same pick again writes nothing";
    EXPECT_EQ(book.categories.at("justchatting").slug, "jc");
    remember_pick(book, "just-chatting", std::nullopt, "twitch", Pick{"509658", "Chatting", std::nullopt});
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(book.categories.size(), 1u);
    EXPECT_EQ(remembered_pick(book, "JUST CHATTING", "twitch"), (Pick{"509658", "Chatting", std::nullopt}));
    EXPECT_EQ(remembered_pick(book, "Just Chatting", "kick"), std::nullopt);
    fs::remove_all(folder);
}

TEST(RememberedCategories, MatchByNameFindsAsksOrGivesNone) {
    const std::vector<Pick> fortnite{{"1", "Fortnite", std::nullopt}, {"2", "Fortnite Creative", std::nullopt}};
    std::vector<Pick> eight;
    for (int i = 0; i < 8; ++i) {
        eight.push_back(Pick{std::to_string(i), "Game " + std::to_string(i), std::nullopt});
    }
    const auto text = [](const CategoryMatch& match) {
        return json::to_compact_text(category_match_json(match));
    };
    EXPECT_EQ(text(match_pick_by_name("fortnite", fortnite)), R"({"found":{"id":"1","name":"Fortnite"}})");
    EXPECT_EQ(std::get<MatchAsk>(match_pick_by_name("chess", eight)).candidates,
              std::vector<Pick>(eight.begin(), eight.begin() + 6));
    EXPECT_EQ(text(match_pick_by_name("chess", {})), R"({"ask":[]})");
    EXPECT_EQ(text(match_pick_by_name("?!", fortnite)), R"({"none":true})");
    EXPECT_EQ(json::to_compact_text(pick_to_json(Pick{"7", "Art", "a.png"})),
              R"({"art":"a.png","id":"7","name":"Art"})");
}

TEST(RememberedCategories, APlatformsReadingIsTakenIntoTheRecord) {
    StreamInfoBook book;
    book.categories["justchatting"] =
        Remembered{"Just Chatting", "just-chatting", {{"twitch", Pick{"509658", "Just Chatting", std::nullopt}}}};
    book.record.category = Category{"Chess", std::nullopt, "art", true};
    book.record.tags = {"keep"};

    apply_platform_info(book, "twitch", seen("T", "509658", "Chatting & More"), {"title", "category", "tags"});
    EXPECT_EQ(book.record.title, "T");
    EXPECT_EQ(book.record.category, (Category{"Just Chatting", "just-chatting", std::nullopt, false}))
        << "the remembered pick names the shared category";
    EXPECT_EQ(book.record.tags, Texts{"keep"}) << "a reading without tags keeps them";
    EXPECT_EQ(remembered_pick(book, "Just Chatting", "twitch")->name, "Chatting & More");

    apply_platform_info(book, "orbisk", seen(std::nullopt, "chess", "Chess"), {"category"});
    EXPECT_EQ(book.record.category, (Category{"Chess", "chess", std::nullopt, false}));
    EXPECT_EQ(book.categories.count("chess"), 0u) << "Orbisk's slug is no pick";

    const StreamInfoBook before = book;
    apply_platform_info(book, "kick", seen("  ", "5", "  "), {"category", "tags"});
    EXPECT_EQ(book.record, before.record) << "a blank category name changes nothing";
    EXPECT_EQ(book.categories, before.categories);
    apply_platform_info(book, "kick", seen("  ", std::nullopt, std::nullopt, Texts{"a"}), {"title"});
    EXPECT_EQ(book.record.title, "  ") << "the title is taken as read";
    EXPECT_EQ(book.record.tags, Texts{"keep"}) << "tags not asked for";
}

TEST(PlatformReadings, MergeAndDiff) {
    StreamInfoSeen stored = seen("T", "26936", "Music", Texts{"a"});
    merge_seen(stored, seen(std::nullopt, "26936", std::nullopt));
    EXPECT_EQ(stored.category_name, "Music") << "the same id keeps its name";
    merge_seen(stored, seen(std::nullopt, "509658", std::nullopt));
    EXPECT_EQ(stored.category_name, std::nullopt) << "a new id clears the old name";
    EXPECT_EQ(stored.title, "T");
    EXPECT_EQ(stored.tags, Texts{"a"});

    struct Case {
        const char* name;
        StreamInfoSeen earlier, later;
        Texts fields;
    };
    const Case cases[] = {
        {"spaces around the title", seen("Hi", {}, {}), seen("  Hi ", {}, {}), {}},
        {"new title", seen("Hi", {}, {}), seen("Bye", {}, {}), {"title"}},
        {"tags in another case and order", seen({}, {}, {}, Texts{"A", "b"}), seen({}, {}, {}, Texts{"B", " a", ""}), {}},
        {"another id, same name", seen({}, "26936", "Music"), seen({}, "509658", "Music"), {"category"}},
        {"names alike without ids", seen({}, {}, "Music"), seen({}, {}, "MUSIC"), {}},
        {"unknown on one side", seen({}, {}, {}), seen("T", "1", "X", Texts{"x"}), {}},
        {"everything", seen("a", "1", {}, Texts{"x"}), seen("b", "2", {}, Texts{"y"}), {"title", "category", "tags"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(diff_seen(c.earlier, c.later), c.fields) << c.name;
    }
}

TEST(PlatformReadings, AFirstReadingFillsAnEmptyRecordAndLaterOnesMakeNumberedChanges) {
    StreamInfoBook book;
    EXPECT_EQ(note_platform_reading(book, "kick", seen("Kick's", "5", "Chess", Texts{"x"})), std::nullopt);
    EXPECT_EQ(book.record.title, "Kick's");
    EXPECT_EQ(book.record.category.name, "Chess");
    EXPECT_EQ(book.record.tags, Texts{"x"});
    EXPECT_EQ(note_platform_reading(book, "twitch", seen("Twitch's", {}, {})), std::nullopt);
    EXPECT_EQ(book.record.title, "Kick's") << "a first reading beside a record is only stored";

    EXPECT_EQ(note_platform_reading(book, "kick", seen(" Kick's ", "5", "chess", Texts{"X"})), std::nullopt);
    const auto change = note_platform_reading(book, "kick", seen("New", "5", "Chess"));
    ASSERT_TRUE(change);
    EXPECT_EQ(*change, (SeenChange{1, "kick", {"title"}, {}, "New", "Chess"}));
    EXPECT_EQ(book.record.title, "New");
    EXPECT_TRUE(note_platform_reading(book, "twitch", seen("Other", {}, {})));
    EXPECT_EQ(json::to_compact_text(changes_to_json(changes_after(book, 1))),
              R"([{"category":null,"fields":["title"],"platform":"twitch","seq":2,"title":"Other"}])");

    mark_change_sent(book, 1, {"twitch"});
    mark_change_sent(book, 9, {"youtube"});
    EXPECT_EQ(book.changes.front().sent_to, Texts{"twitch"});
    clear_changes(book);
    EXPECT_EQ(note_platform_reading(book, "kick", seen("  ", {}, {}, Texts{" ", ""})), std::nullopt)
        << "a blank title and blank tags count as neither";
    EXPECT_EQ(book.platforms.at("kick").tags, (Texts{"X"}));
    EXPECT_EQ(note_platform_reading(book, "kick", seen("", {}, {}, Texts{"real"}))->seq, 3u);
}

TEST(PlatformReadings, ThePlatformsAreComparedWithTheRecord) {
    StreamInfoBook book;
    book.record = {"Late show", Category{"Chess", "chess", std::nullopt, false}, {}};
    book.platforms["kick"] = seen("Late show", "5", "Échecs");
    book.platforms["twitch"] = seen(" Late show ", "743", "Chess");
    book.platforms["orbisk"] = seen("Late show", "chess", "Schach");
    book.categories["chess"] = Remembered{"Chess", "chess", {{"kick", Pick{"5", "Échecs", std::nullopt}}}};
    EXPECT_EQ(compare_platforms(book, {"kick", "twitch", "twitch", "orbisk", "youtube"}), std::nullopt)
        << "Kick by its remembered pick, Twitch by name, Orbisk by slug";

    book.platforms["youtube"] = seen("Early show", "20", {});
    book.platforms["kick"] = seen("Late show", "6", "Go");
    const auto disagreement = compare_platforms(book, {"youtube", "kick", "twitch", "custom"});
    ASSERT_TRUE(disagreement);
    EXPECT_EQ(disagreement->fields, (Texts{"title", "category"}));
    EXPECT_EQ(json::to_compact_text(disagreement_json(*disagreement)),
              R"({"fields":["title","category"],"holdings":[)"
              R"({"category":"Chess","category_id":"743","platform":"twitch","title":" Late show "},)"
              R"({"category":"Go","category_id":"6","platform":"kick","title":"Late show"},)"
              R"({"category_id":"20","platform":"youtube","title":"Early show"},)"
              R"({"category":"Chess","category_id":"chess","platform":"tandra","title":"Late show"}]})");
    EXPECT_EQ(disagreement_text(*disagreement),
              "title: Twitch:  Late show  \u00b7 Kick: Late show \u00b7 YouTube: Early show \u00b7 Tandra: Late show; "
              "category: Twitch: Chess \u00b7 Kick: Go \u00b7 Tandra: Chess");
    EXPECT_EQ(disagreement_text(Disagreement{{"title", "category"}, {}}), "title: ; category: ");
    EXPECT_EQ(disagreement_text(Disagreement{}), "");

    book.platforms["orbisk"] = seen("Late show", "go", "Chess");
    EXPECT_EQ(compare_platforms(book, {"orbisk"})->fields, Texts{"category"}) << "a slug that differs";
}

TEST(FollowedPlatform, ChoiceTakeOverAndPlan) {
    const fs::path folder = fs::path(::testing::TempDir()) / "followed-platform";
    fs::remove_all(folder);
    StreamInfoBook book = load_stream_info_book(folder);
    set_book_collection(book, "Main");
    set_follow(book, "twitch");
    auto saved = read_saved_stream_info(*read_file_text(folder / stream_info_file_name));
    EXPECT_EQ(saved->follow, (std::map<std::string, std::string>{{"Main", "twitch"}}));
    set_follow(book, "");
    saved = read_saved_stream_info(*read_file_text(folder / stream_info_file_name));
    EXPECT_TRUE(saved->follow.empty());
    set_book_collection(book, "");
    set_follow(book, "kick");
    EXPECT_EQ(book.follow.at(""), "kick");

    book.platforms["kick"] = seen("Kick's", "5", "Chess", Texts{"a"});
    EXPECT_FALSE(apply_followed_platform(book, {"twitch"})) << "not among those just read";
    EXPECT_TRUE(apply_followed_platform(book, {"twitch", "kick"}));
    EXPECT_EQ(book.record.title, "Kick's");
    EXPECT_FALSE(apply_followed_platform(book, {"kick"})) << "nothing more to take";
    EXPECT_EQ(follow_and_compare(book, {"kick"}), std::nullopt);
    EXPECT_FALSE(book.disagreement);

    book.off = {"youtube"};
    const SeenChange title{1, "kick", {"title"}, {}, "Kick's", "Chess"};
    const Texts signed_in{"youtube", "owncast", "kick", "twitch"};
    EXPECT_EQ(plan_follow_push(book, title, signed_in)->targets, (Texts{"twitch", "owncast"}));
    SeenChange tags = title;
    tags.fields = {"tags"};
    EXPECT_EQ(plan_follow_push(book, tags, signed_in)->targets, Texts{"twitch"});
    SeenChange elsewhere = title;
    elsewhere.platform = "twitch";
    EXPECT_EQ(plan_follow_push(book, elsewhere, signed_in), std::nullopt);
    EXPECT_EQ(plan_follow_push(book, title, {"kick", "youtube"}), std::nullopt) << "only off targets";
    fs::remove_all(folder);
}

// The engine's side, recorded.
struct HeardAnnouncements {
    std::optional<std::string> last_category;
    std::vector<std::string> heard;
    void install() {
        set_stream_info_announcer(StreamInfoAnnouncer{
            [this] { return last_category; },
            [this](std::optional<std::string> category) {
                last_category = category;
                heard.push_back("category " + category.value_or("none"));
            },
            [this](std::optional<std::string> title) { heard.push_back("title " + title.value_or("none")); }});
    }
    ~HeardAnnouncements() { set_stream_info_announcer({}); }
};

TEST(StoreVisits, TheCategoryIsAnnouncedWhenItChangesOrWasNotHeardAndTheTitleEveryTime) {
    const fs::path folder = fs::path(::testing::TempDir()) / "store-visits";
    fs::remove_all(folder);
    HeardAnnouncements engine;
    engine.install();
    keep_stream_info_record({});
    set_stream_info_folder(folder);
    engine.heard.clear();
    engine.last_category.reset();

    keep_stream_info_record({"Late show", Category{" Chess ", "", std::nullopt, false}, {}});
    EXPECT_EQ(current_stream_info().title, "Late show");
    EXPECT_EQ(current_stream_info().title, "Late show");
    EXPECT_EQ(engine.heard, (Texts{"category Chess", "title Late show", "title Late show", "title Late show"}));
    engine.heard.clear();
    engine.last_category = "Music";  // the engine heard something else meanwhile
    visit_store([](StreamInfoBook&) {});
    keep_stream_info_record({"Late show", Category{"", std::nullopt, std::nullopt, false}, {}});
    EXPECT_EQ(engine.heard, (Texts{"category Chess", "title Late show", "category none", "title Late show"}));

    set_stream_info_collection("Main");
    visit_store([](StreamInfoBook& book) { set_follow(book, "kick"); });
    EXPECT_EQ(visit_store([](StreamInfoBook& book) { return book.follow; }),
              (std::map<std::string, std::string>{{"Main", "kick"}}));
    set_stream_info_collection(std::nullopt);
    keep_stream_info_record({});
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra
