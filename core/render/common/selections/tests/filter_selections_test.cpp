#include "render/common/selections/filter_selections.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

Uuid id_of(uint8_t first) {
    Uuid id;
    id.bytes[0] = first;
    return id;
}

bool blur_has_pass(std::string_view type) {
    return type == "tandra.filter.blur";
}

TEST(FilterSelections, PassFiltersAreEnabledPassKinds) {
    FilterView filters[] = {{true, "tandra.filter.blur", {}},
                            {false, "tandra.filter.blur", {}},
                            {true, "tandra.filter.shadow", {}}};
    auto taken = pass_filters(filters, blur_has_pass);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], &filters[0]);
}

TEST(FilterSelections, GlowAndShadowStayInsideOnlyWhenPlacedInner) {
    NamedSetting inner_text[] = {{"placement", SettingKind::text, "inner"}};
    NamedSetting inner_enum[] = {{"placement", SettingKind::enumeration, "inner"}};
    NamedSetting capital[] = {{"placement", SettingKind::text, "Inner"}};
    NamedSetting outer[] = {{"placement", SettingKind::enumeration, "outer"}};
    NamedSetting other_kind[] = {{"placement", SettingKind::other, "inner"}};
    FilterView filters[] = {
        {true, "tandra.filter.shadow", inner_text},  // kept
        {true, "tandra.filter.glow", inner_enum},    // kept
        {true, "tandra.filter.shadow", capital},    {true, "tandra.filter.glow", outer},
        {true, "tandra.filter.glow", other_kind},   {true, "tandra.filter.shadow", {}},
        {false, "tandra.filter.blur", outer}};  // kept, whatever it holds
    auto taken = inner_filters(filters);
    EXPECT_EQ(taken, (std::vector<const FilterView*>{&filters[0], &filters[1], &filters[6]}));
}

TEST(FilterSelections, AmbientFiltersOfSourcesComeBeforeScenes) {
    FilterView late_source[] = {{true, "tandra.filter.ambient", {}},
                                {false, "tandra.filter.ambient", {}}};
    FilterView early_source[] = {{true, "tandra.filter.blur", {}},
                                 {true, "tandra.filter.ambient", {}},
                                 {true, "tandra.filter.ambient", {}}};
    FilterView scene_filters[] = {{true, "tandra.filter.ambient", {}},
                                  {true, "tandra.filter.Ambient", {}}};
    SourceView sources[] = {{id_of(9), "tandra.media", {}, late_source},
                            {id_of(4), "tandra.media", {}, early_source}};
    SceneView scenes[] = {{id_of(1), scene_filters}};
    auto found = ambient_filters(SnapshotView{sources, scenes});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].owner, id_of(4));
    EXPECT_EQ(found[0].filter, &early_source[1]);
    EXPECT_EQ(found[1].filter, &early_source[2]);
    EXPECT_EQ(found[2].owner, id_of(9));
    EXPECT_EQ(found[2].filter, &late_source[0]);
    EXPECT_EQ(found[3].owner, id_of(1));  // the scene, though its id sorts first
    EXPECT_EQ(found[3].filter, &scene_filters[0]);
}

}  // namespace
}  // namespace tandra::render
