// The walk over a collection document: which texts it visits, under which labels, and that a
// visitor's replacements stay.

#include "bundle/media/media_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bundle/records/values/bundle_reading.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

struct Visit {
    std::string label;
    std::optional<std::string> owner;
    bool in_list = false;
    std::string text;

    friend bool operator==(const Visit&, const Visit&) = default;
};

std::ostream& operator<<(std::ostream& out, const Visit& visit) {
    return out << "{" << visit.label << " | " << visit.owner.value_or("-") << " | "
               << visit.in_list << " | " << visit.text << "}";
}

std::vector<Visit> visits_of(std::string_view text) {
    json::Value document = parse_document(text).value();
    std::vector<Visit> visits;
    auto walked = walk_collection_media(document, [&](const MediaPlace& place, std::string& path) {
        visits.push_back({place.label, place.owner, place.in_list, path});
        return std::expected<void, PackageError>();
    });
    EXPECT_TRUE(walked);
    return visits;
}

struct Case {
    std::string what;
    std::string document;
    std::vector<Visit> visits;
};

TEST(MediaWalk, VisitsEveryFileUnderItsPlacesWords) {
    const std::string owner = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const Case cases[] = {
        {"a stinger with a file matte",
         R"({"transition":{"type":"stinger","path":"/c/clip.webm","matte":{"kind":"file","path":"/c/matte.webm"}}})",
         {{"Transition", {}, false, "/c/clip.webm"}, {"Transition (matte)", {}, false, "/c/matte.webm"}}},
        {"a named stinger",
         R"({"transition":{"type":"stinger","name":"Quick","path":"a","matte":{"kind":"file","path":"b"}}})",
         {{"Transition \"Quick\"", {}, false, "a"}, {"Transition \"Quick\" (matte)", {}, false, "b"}}},
        {"a matte of another kind, an empty name",
         R"({"transition":{"type":"stinger","name":"","path":"a","matte":{"kind":"color","path":"b"}}})",
         {{"Transition", {}, false, "a"}}},
        {"saved shader and wipe transitions",
         R"({"transitions":[{"type":"shader","name":"Swipe","path":"s.glsl"},
                            {"type":"luma_wipe","pattern":{"kind":"image","path":"w.png"}},
                            {"type":"luma_wipe","pattern":{"kind":"builtin","path":"x.png"}},
                            {"type":"fade","path":"f.png"},{"path":"none.png"}]})",
         {{"Saved transition \"Swipe\"", {}, false, "s.glsl"}, {"Saved transition", {}, false, "w.png"}}},
        {"transitions into scenes and between them",
         R"({"scenes":[{"id":"s1","name":"Intro","transition_in":{"type":"shader","path":"in.glsl"}}],
             "scene_dividers":[{"id":"d1","name":"Act Two"}],
             "transition_pairs":[{"to":"s1","from":"d1","transition":{"type":"shader","path":"p.glsl"}},
                                 {"to":"nowhere","from":5,"transition":{"type":"shader","path":"q.glsl"}}]})",
         {{"Intro (transition into it)", {}, false, "in.glsl"},
          {"Intro (transition into it from Act Two)", {}, false, "p.glsl"},
          {" (transition into it from )", {}, false, "q.glsl"}}},
        {"sources, their effects and scene effects",
         R"({"sources":[{"name":"Slides","owner":")" + owner + R"(",
                         "props":{"values":{"b":{"t":"path","v":"own.png"},"a":{"t":"path","v":""}}},
                         "filters":[{"name":"Blur","props":{"values":{"mask":{"t":"path","v":"mask.png"}}}}]}],
             "scenes":[{"name":"Main","filters":[{"name":"Blur","props":{"values":{"m":{"t":"path","v":"scene.png"}}}}]}]})",
         {{"Slides", owner, false, "own.png"},
          {"Slides (Blur effect)", owner, false, "mask.png"},
          {"Main (Blur effect)", {}, false, "scene.png"}}},
        {"a files list and opaque values elsewhere",
         R"({"sources":[{"name":"Show","props":{"values":{
               "files":{"t":"opaque","v":["one.png",{"value":"two.png","selected":true},{"value":""},7,""]},
               "other":{"t":"opaque","v":["no.png"]},
               "text":{"t":"text","v":"no.png"}}}}]})",
         {{"Show (list)", {}, true, "one.png"}, {"Show (list)", {}, true, "two.png"}}},
        {"detector pictures",
         R"({"detectors":[{"name":"Win","reference":{"kind":"words","file":"no.png"},
                           "also":[{"kind":"image","file":"win.png"},{"kind":"image","file":""}]}]})",
         {{"Duvuva Zizovu \"Win\"", {}, false, "win.png"}}},
        {"a document that is an array", R"([{"transition":{"type":"shader","path":"a"}}])", {}},
        {"lists that are objects",
         R"({"sources":{"name":"x"},"scenes":{"a":1},"transitions":{"type":"shader","path":"a"}})", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visits_of(c.document), c.visits) << c.what;
    }
}

TEST(MediaWalk, ReplacementsStayAndAnErrorEndsTheWalk) {
    json::Value document =
        parse_document(R"({"transition":{"type":"shader","path":"a"},
                           "transitions":[{"type":"shader","path":"b"},{"type":"shader","path":"c"}]})")
            .value();
    int seen = 0;
    auto walked = walk_collection_media(document, [&](const MediaPlace&, std::string& path)
                                                      -> std::expected<void, PackageError> {
        if (++seen == 2) {
            return std::unexpected(package_fault(PackageFault::message, "stop at " + path));
        }
        path = "media/" + path;
        return {};
    });
    ASSERT_FALSE(walked);
    EXPECT_EQ(walked.error().detail, "stop at b");
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(json::to_compact_text(document),
              R"({"transition":{"path":"media/a","type":"shader"},"transitions":[{"path":"b","type":"shader"},{"path":"c","type":"shader"}]})");
}

}  // namespace
}  // namespace tandra::bundle
