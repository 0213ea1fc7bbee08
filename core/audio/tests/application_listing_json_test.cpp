#include "audio/application/application_listing_json.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra::audio {
namespace {

TEST(ApplicationListingJson, AnswersCarryTheLinesOrTheError) {
    ListedApplication line;
    line.identity = {"/usr/bin/player", {}, "Player"};
    line.producing_audio = true;
    line.has_audio = true;
    line.executable_name = "player";
    line.icon = "/usr/bin/player";
    line.system = true;  // never written
    ApplicationListing listing;
    listing.background.push_back(line);
    EXPECT_EQ(json::to_compact_text(application_listing_answer(listing)),
              R"({"applications":[],"background":[{"executable_name":"player","game":false,)"
              R"("has_audio":true,"icon":"/usr/bin/player","identity":{"bundle_id":null,)"
              R"("executable":"/usr/bin/player","name":"Player"},"producing_audio":true,)"
              R"("running":true,"windowed":false}],"error":null})");
    EXPECT_EQ(json::to_compact_text(application_listing_answer(fail("no snapshot"))),
              R"({"applications":[],"background":[],"error":"no snapshot"})");
}

}  // namespace
}  // namespace tandra::audio
