#include <gtest/gtest.h>

#include <string>

#include "model/automation/match.h"
#include "model/automation/picture_library.h"
#include "model/records/automation/still_into.h"
#include "model/records/layers/border.h"
#include "model/records/layers/border_audio.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/look.h"
#include "model/records/sources/audio_settings.h"
#include "model/records/transitions/transition.h"
#include "model/records/transitions/transition_move.h"
#include "model/records/values/persisted_enums.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::package_record;
using testing::package_text;

TEST(PackageLooks, BordersSoundFollowingAndColours) {
    const Border border = package_record<Border>(R"({"width":2,"colors":[]})");
    Border expected;
    expected.width = 2;
    EXPECT_EQ(border, expected);
    expect_package_reads<Border>({
        {R"({"width":2})", "missing field `colors`"},
        {"{}", "missing field `width`"},
    });
    const BorderAudio quiet = package_record<BorderAudio>("{}");
    EXPECT_EQ(quiet, package_record<BorderAudio>("[]"));
    EXPECT_EQ(package_text(quiet),
              R"({"amount":24.0,"attack_ms":60,"floor":1.0,"follow":"program","max":64.0,"release_ms":400,)"
              R"("threshold_db":-50.0})");
    expect_package_reads<BorderAudio>({
        {R"({"follow":"source"})", "invalid type: unit variant, expected newtype variant"},
    });
    EXPECT_EQ(package_record<BorderAudio>(R"({"follow":"program"})"),
              package_record<BorderAudio>(R"({"follow":{"program":null}})"));
    expect_package_reads<Look>({
        {R"({"radii":[1,2,3]})", "invalid length 3, expected an array of length 4"},
        {R"({"shape":"oval"})", "unknown variant `oval`, expected one of `rounded`, `circle`, `pill`"},
    });
    EXPECT_EQ(package_record<Look>(R"({"radii":null,"border":null})"), package_record<Look>("{}"));
    expect_package_reads<Rgba>({
        {"[1,0,0]", "invalid length 3, expected struct Rgba with 4 elements"},
        {"[1,0,0,0.5]", R"(ok {"r":1.0,"g":0.0,"b":0.0,"a":0.5})"},
    });
}

TEST(PackageLooks, TransitionsAndTheirParts) {
    expect_package_reads<Transition>({
        {R"({"type":"cut"})", R"(ok {"type":"cut","duration_ms":0})"},
        {R"({"type":"fade","duration_ms":300,"color":"x","direction":"up"})",
         R"(ok {"type":"fade","duration_ms":300})"},
        {R"({"duration_ms":300})", "missing field `type`"},
        {R"({"type":"cut","reverse":null})", "invalid type: unit value, expected a boolean"},
        {R"({"type":"cut","name":null,"easing":null})", R"(ok {"type":"cut","duration_ms":0})"},
    });
    expect_package_reads<MoveEdge>({
        {"{}", R"(ok {"from":"in_place","zoom":false,"fade":false})"},
        {R"({"from":"above"})",
         "unknown variant `above`, expected one of `in_place`, `left`, `right`, `top`, `bottom`, "
         "`center`"},
    });
    EXPECT_EQ(package_text(package_record<LayerTransitions>("{}")), "{}");
    expect_package_reads<PackChoice>({
        {R"({"pack":"p"})", "missing field `id`"},
        {R"({"id":"i","params":null})", "invalid type: unit value, expected a map"},
    });
}

TEST(PackageLooks, AudioSettings) {
    const std::string base =
        R"("muted":false,"mono":false,"sync_offset":0,"monitor":"off")";
    const AudioSettings settings =
        package_record<AudioSettings>("{" + base + R"(,"pan":0,"tracks":1})");
    EXPECT_TRUE(settings.stem);
    EXPECT_EQ(settings.viewer_volume, 1.0);
    EXPECT_EQ(settings.sort_order, 0);
    EXPECT_FALSE(settings.gain_db.has_value());
    expect_package_reads<AudioSettings>({
        {"{" + base + "}", "missing field `pan`"},
        {R"([null,0,false,false,0,1])", "invalid length 6, expected struct AudioSettings with 15 elements"},
        {"{" + base + R"(,"pan":0,"tracks":-1})", "invalid value: integer `-1`, expected u32"},
        {"{" + base + R"(,"pan":0,"tracks":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {"{" + base + R"(,"pan":0,"tracks":1,"visibility":"hidden"})",
         "unknown variant `hidden`, expected one of `public`, `public_drop_vod`, `hidden_keep_vod`, "
         "`hidden_drop_vod`, `not_sent`"},
    });
    EXPECT_EQ(package_record<AudioSettings>("{" + base + R"(,"pan":0,"tracks":1,"sort_order":-3})").sort_order,
              -3);
    const AudioSettings seven = package_record<AudioSettings>(R"([null,0,false,false,0,1,"off"])");
    EXPECT_EQ(seven, settings);
}

TEST(PackageLooks, StillTargetsLibrariesAndNeonChoices) {
    EXPECT_EQ(package_text(package_record<StillInto>(R"({"kind":"new_layer"})")), R"({"kind":"new_layer"})");
    EXPECT_EQ(package_text(package_record<StillInto>(R"({"kind":"new_layer","hidden":false})")),
              R"({"kind":"new_layer"})");
    EXPECT_EQ(package_text(package_record<StillInto>(R"({"kind":"new_layer","hidden":true})")),
              R"({"hidden":true,"kind":"new_layer"})");
    expect_package_reads<StillInto>({{R"({"kind":"source"})", "missing field `source`"}});

    EXPECT_EQ(package_text(dynamic::Library{}), R"({"items":[],"on_air_change":"next_scene"})");
    EXPECT_EQ(package_text(package_record<Match>(R"({"kind":"holiday","holiday":"new_years_day"})")),
              R"({"holiday":"new_years_day","kind":"holiday"})");
    EXPECT_EQ(package_text(package_record<Match>(R"({"kind":"title","phrases":[]})")),
              R"({"kind":"title","phrases":[]})");
    EXPECT_EQ(package_text(package_record<Match>(R"({"kind":"title","phrases":["a"],"anywhere":true})")),
              R"({"anywhere":true,"kind":"title","phrases":["a"]})");
    expect_package_reads<ColorMode>({
        {R"("holiday")", R"(ok "holiday")"},
        {R"("Holiday")",
         "unknown variant `Holiday`, expected one of `own`, `single`, `light_ups`, `cycle`, `holiday`"},
    });
}

}  // namespace
}  // namespace tandra::bundle
