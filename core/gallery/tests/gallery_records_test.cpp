// The catalogue's records read from JSON by the shared reading rules: what each takes as its
// default, what it refuses and with which message, the positional form, and the form the core
// writes them back in for the front end.

#include <gtest/gtest.h>

#include <string>

#include "gallery/gallery_index.h"
#include "json/record_io.h"
#include "json/write.h"

namespace tandra {
namespace {

// "" when the text reads as a T, else the reader's message without its position.
template <class T>
std::string read_message(const std::string& text) {
    const auto read = json::read_text<T>(text);
    return read ? std::string() : read.error().message;
}

template <class T>
std::string written(const T& record) {
    auto document = json::to_document(record);
    return document ? json::to_compact_text(*document) : "(not written: " + document.error().message + ")";
}

const std::string asset = R"({"url":"https://cdn.example.com/a.zip","sha256":")" +
                          std::string(64, 'a') + R"(","size":10})";
const std::string version = R"({"version":"1.0.0","date":"2026-01-02","bundle":)" + asset + "}";
const std::string publisher = R"({"name":"Ana"})";
// An item with its required members only, and `extra` members in front of them.
std::string item(const std::string& extra = "", const std::string& leave_out = "") {
    std::string members;
    const std::pair<std::string, std::string> required[] = {
        {"id", R"("com.example.dusk")"}, {"category", R"("plugins")"}, {"name", R"("Dusk")"},
        {"summary", R"("Dark")"},        {"publisher", publisher},      {"license", R"("MIT")"},
        {"versions", "[" + version + "]"}};
    for (const auto& [key, value] : required) {
        if (leave_out.find("," + key + ",") == std::string::npos) {
            members += (members.empty() ? "" : ",") + ("\"" + key + "\":" + value);
        }
    }
    return "{" + extra + (extra.empty() || members.empty() ? "" : ",") + members + "}";
}

TEST(GalleryRecordReading, ItemsTakeTheirDefaultsAndRefuseWhatIsMissingOrMistyped) {
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {item(), ""},
        {item("", ",license,"), "missing field `license`"},
        {item("", ",summary,license,"), "missing field `summary`"},
        {item("", ",name,") + "", "missing field `name`"},
        {item(R"("Name":"Dusk")", ",name,"), "missing field `name`"},
        {item(R"("category":"Themes")", ",category,"),
         "unknown variant `Themes`, expected one of `themes`, `plugins`, `extensions`, "
         "`overlays`, `presets`"},
        {item(R"("category":{"overlays":null})", ",category,"), ""},
        {item(R"("theme":null)"), ""},
        {item(R"("theme":null,"theme":null)"), "duplicate field `theme`"},
        {item(R"("homepage":null)"), ""},
        {item(R"("permissions":null)"), "invalid type: null, expected a sequence"},
        {item(R"("tags":null)"), "invalid type: null, expected a sequence"},
        {item(R"("permissions":[1])"), "invalid type: integer `1`, expected a string"},
        {item(R"("description":3)"), "invalid type: integer `3`, expected a string"},
        {item(R"("license":null)", ",license,"), "invalid type: null, expected a string"},
        {item(R"("unknown":{"deep":[1,{"x":null}]})"), ""},
        {R"(["com.example.dusk","plugins","Dusk","Dark"])",
         "invalid length 5, expected struct Item with 13 elements"},
        {R"(["com.example.dusk","plugins","Dusk","Dark","",)" + publisher + R"(])",
         "invalid length 9, expected struct Item with 13 elements"},
        {R"(["com.example.dusk","plugins","Dusk","Dark","",)" + publisher +
             R"(,null,{},[],"MIT"])",
         "invalid length 12, expected struct Item with 13 elements"},
        {R"(["com.example.dusk","plugins","Dusk","Dark","",)" + publisher +
             R"(,null,{},[],"MIT",[],null,[)" + version + "]]",
         ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_message<GalleryItem>(c.text), c.message) << c.text;
    }
    const std::string category_errors[] = {item(R"("category":{"overlays":1})", ",category,"),
                                           item(R"("category":3)", ",category,")};
    for (const std::string& text : category_errors) {
        EXPECT_NE(read_message<GalleryItem>(text), "") << text;
    }

    const auto read = json::read_text<GalleryItem>(item());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->description, "");
    EXPECT_EQ(read->theme, std::nullopt);
    EXPECT_EQ(read->art, GalleryArt{});
    EXPECT_TRUE(read->permissions.empty());
    EXPECT_TRUE(read->tags.empty());
    EXPECT_EQ(read->homepage, std::nullopt);
    EXPECT_EQ(read->license, "MIT");
}

TEST(GalleryRecordReading, VersionsAssetsRevocationsAndCollections) {
    using Reader = std::string (*)(const std::string&);
    const struct {
        Reader read;
        std::string text;
        std::string message;
    } cases[] = {
        {read_message<GalleryItemVersion>, version, ""},
        {read_message<GalleryItemVersion>, R"({"version":"1.0.0","date":"d"})", "missing field `bundle`"},
        {read_message<GalleryItemVersion>, R"({"version":"1.0.0","bundle":)" + asset + "}",
         "missing field `date`"},
        {read_message<GalleryItemVersion>,
         R"({"version":"1.0.0","date":"d","beta":null,"bundle":)" + asset + "}",
         "invalid type: null, expected a boolean"},
        {read_message<GalleryItemVersion>,
         R"({"version":"1.0.0","date":"d","min_studio":null,"hardware":null,"bundle":)" + asset + "}", ""},
        {read_message<GalleryItemVersion>,
         R"({"version":"1.0.0","date":"d","hardware":"a GPU","bundle":)" + asset + "}", ""},
        {read_message<GalleryItemVersion>, R"(["1.0.0","d","",null,false])",
         "invalid length 5, expected struct ItemVersion with 7 elements"},
        {read_message<GalleryItemVersion>, R"(["1.0.0","d"])",
         "invalid length 5, expected struct ItemVersion with 7 elements"},
        {read_message<GalleryItemVersion>, R"(["1.0.0","d","",null,false,)" + asset + "]", ""},
        {read_message<Asset>, R"(["https://a/b",")" + std::string(64, 'a') + R"(",1])", ""},
        {read_message<Asset>, R"({"url":"u","sha256":"s","size":1,"width":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {read_message<Asset>, R"({"url":"u","sha256":"s","size":-1})",
         "invalid value: integer `-1`, expected u64"},
        {read_message<Asset>, R"({"url":"u","sha256":"s","size":1.0})",
         "invalid type: floating point `1.0`, expected u64"},
        {read_message<Asset>, R"({"url":"u","sha256":"s","size":"1"})",
         "invalid type: string \"1\", expected u64"},
        {read_message<GalleryRevocation>, R"({"id":"com.example.old","reason":"r","date":"d"})", ""},
        {read_message<GalleryRevocation>, R"({"id":"com.example.old","reason":"r"})",
         "missing field `date`"},
        {read_message<GalleryRevocation>, R"({"id":"com.example.old","date":"d"})",
         "missing field `reason`"},
        {read_message<GalleryRevocation>,
         R"({"id":"com.example.old","versions":null,"reason":"r","date":"d"})",
         "invalid type: null, expected a sequence"},
        {read_message<GalleryRevocation>, R"(["com.example.old",[],[]])",
         "invalid length 3, expected struct Revocation with 5 elements"},
        {read_message<GalleryRevocation>, R"(["com.example.old",[],[],"r"])",
         "invalid length 4, expected struct Revocation with 5 elements"},
        {read_message<GalleryCollection>, R"({"id":"c","title":"T","items":[]})", ""},
        {read_message<GalleryCollection>, R"({"id":"c","title":"T"})", "missing field `items`"},
        {read_message<GalleryCollection>, R"(["c","T","s"])",
         "invalid length 3, expected struct Collection with 4 elements"},
        {read_message<GalleryPublisher>, R"({"name":"Ana","first_party":null})",
         "invalid type: null, expected a boolean"},
        {read_message<GalleryPublisher>, R"([])", "invalid length 0, expected struct Publisher with 3 elements"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
    }

    const auto read = json::read_text<GalleryItemVersion>(version);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes, "");
    EXPECT_EQ(read->min_studio, std::nullopt);
    EXPECT_FALSE(read->beta);
    EXPECT_TRUE(read->hardware.is_null());
    const auto revocation =
        json::read_text<GalleryRevocation>(R"({"id":"com.example.old","reason":"r","date":"d"})");
    ASSERT_TRUE(revocation);
    EXPECT_TRUE(revocation->versions.empty());
    EXPECT_TRUE(revocation->sha256.empty());
    const auto collection = json::read_text<GalleryCollection>(R"({"id":"c","title":"T","items":[]})");
    ASSERT_TRUE(collection);
    EXPECT_EQ(collection->subtitle, "");
}

TEST(GalleryRecordReading, TheIndexThemeFactsArtAndPublisherProfiles) {
    using Reader = std::string (*)(const std::string&);
    const std::string head =
        R"("schema":1,"product":"tandra-gallery","sequence":7,"published_at":"p","submit_url":"https://g")";
    const struct {
        Reader read;
        std::string text;
        std::string message;
    } cases[] = {
        {read_message<GalleryIndex>, "{}", "missing field `schema`"},
        {read_message<GalleryIndex>, "{" + head + R"(,"collections":[],"revoked":[],"publishers":[]})",
         "missing field `items`"},
        {read_message<GalleryIndex>, "{" + head + R"(,"items":[]})", ""},
        {read_message<GalleryIndex>, "{" + head + R"(,"items":[],"collections":null})",
         "invalid type: null, expected a sequence"},
        {read_message<GalleryIndex>, "{" + head + R"(,"items":[],"items":[]})", "duplicate field `items`"},
        {read_message<GalleryIndex>,
         R"({"schema":4294967296,"product":"x","sequence":1,"published_at":"p","submit_url":"s","items":[]})",
         "invalid value: integer `4294967296`, expected u32"},
        {read_message<GalleryIndex>,
         R"({"schema":1,"product":"x","sequence":18446744073709551616,"published_at":"p","submit_url":"s","items":[]})",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {read_message<GalleryIndex>,
         R"({"schema":1,"product":"x","sequence":18446744073709551615,"published_at":"p","submit_url":"s","items":[]})",
         ""},
        {read_message<GalleryIndex>, R"([1,"x",1,"p","s"])",
         "invalid length 6, expected struct Index with 9 elements"},
        {read_message<GalleryIndex>, R"([1,"x",1,"p","s",[],[]])", ""},
        {read_message<GalleryPublisherProfile>, R"({"name":"Ana"})", ""},
        {read_message<GalleryPublisherProfile>, R"(["Ana"])", ""},
        {read_message<GalleryPublisherProfile>, R"({"name":"Ana","first_party":null})",
         "invalid type: null, expected a boolean"},
        {read_message<GalleryPublisherProfile>, R"({"name":"Ana","key":null,"key":null})",
         "duplicate field `key`"},
        {read_message<GalleryPublisherProfile>, R"({"name":"Ana","about":null})",
         "invalid type: null, expected a string"},
        {read_message<GalleryPublisherProfile>, R"({"name":"Ana","extra":[{"a":[]}]})", ""},
        {read_message<GalleryThemeFacts>, R"({"id":"dusk"})", "missing field `appearance`"},
        {read_message<GalleryThemeFacts>, R"({"id":"dusk","appearance":"dark","based_on":null})", ""},
        {read_message<GalleryThemeFacts>, R"({"id":"dusk","appearance":"dark","based_on":{"id":"n"}})",
         "missing field `name`"},
        {read_message<GalleryThemeFacts>, R"({"id":"dusk","appearance":"dark","built_in":"yes"})",
         "invalid type: string \"yes\", expected a boolean"},
        {read_message<BasedOn>, R"(["night"])", "invalid length 1, expected struct BasedOn with 3 elements"},
        {read_message<BasedOn>, R"(["night","Night"])", ""},
        {read_message<GalleryArt>, R"({"cover":)" + asset + "}", ""},
        {read_message<GalleryArt>, "[]", ""},
        {read_message<GalleryArt>, R"({"icon":null,"icon":null})", "duplicate field `icon`"},
        {read_message<GalleryArt>, R"({"screenshots":null})", "invalid type: null, expected a sequence"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.read(c.text), c.message) << c.text;
    }
    // A hardware value nested deeper than the reader's budget refuses the index like any other.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    EXPECT_EQ(read_message<GalleryItemVersion>(R"({"version":"1.0.0","date":"d","hardware":)" + deep +
                                               R"(,"bundle":)" + asset + "}"),
              "recursion limit exceeded");
    const auto profile = json::read_text<GalleryPublisherProfile>(R"({"name":"Ana"})");
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->about, "");
    EXPECT_FALSE(profile->first_party);
    EXPECT_EQ(profile->logo, std::nullopt);
}

TEST(GalleryRecordWriting, RecordsAreWrittenWithoutWhatTheyLackAndReadBackTheSame) {
    const std::string hardware =
        R"({"summary":"Any","backends":[{"id":"cpu","b":[1,2],"a":{"z":1,"y":2}}],"summary":"Last"})";
    const auto read = json::read_text<GalleryItem>(item(
        "", ",versions,") .substr(0, item("", ",versions,").size() - 1) +
        R"(,"versions":[)" + version + R"(,{"version":"0.9.0","date":"d","beta":true,"hardware":)" +
        hardware + R"(,"bundle":{"url":"u","sha256":"s","size":3,"width":640,"height":480}}]})");
    ASSERT_TRUE(read) << read.error().message;
    const std::string text = written(*read);
    EXPECT_EQ(text,
              R"({"art":{"cover":null,"icon":null,"icon_on_light":null,"screenshots":[]},"category":"plugins",)"
              R"("description":"","id":"com.example.dusk","license":"MIT","name":"Dusk","permissions":[],)"
              R"("publisher":{"first_party":false,"key":null,"name":"Ana"},)"
              R"("summary":"Dark","tags":[],"versions":[{"bundle":{"sha256":")" + std::string(64, 'a') +
                  R"(","size":10,"url":"https://cdn.example.com/a.zip"},"date":"2026-01-02","notes":"",)"
                  R"("version":"1.0.0"},{"beta":true,"bundle":{"height":480,"sha256":"s","size":3,)"
                  R"("url":"u","width":640},"date":"d","hardware":{"backends":[{"a":{"y":2,"z":1},)"
                  R"("b":[1,2],"id":"cpu"}],"summary":"Last"},"notes":"","version":"0.9.0"}]})");
    const auto again = json::read_text<GalleryItem>(text);
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(*again, *read);

    const auto revocation =
        json::read_text<GalleryRevocation>(R"({"id":"com.example.old","reason":"r","date":"d"})");
    EXPECT_EQ(written(*revocation),
              R"({"date":"d","id":"com.example.old","reason":"r","sha256":[],"versions":[]})");
}

}  // namespace
}  // namespace tandra
