#include <gtest/gtest.h>

#include "import-touchportal/collection_lookups.h"
#include "import-touchportal/filter_actions.h"
#include "model/state/tests/model_fixtures.h"
#include "touch_portal_fixture.h"

namespace tandra::touchportal {
namespace {

using testing_support::outcome_text;
using testing_support::PortalCollection;

TEST(TouchPortalFilters, FiltersFramingsAndFreezeResolveInTurn) {
    PortalCollection fixture;
    // A scene named like a source, each with a filter of the wanted name: the source's wins.
    const Uuid scene = tandra::testing::add_scene(fixture.state, "camera");
    tandra::testing::add_filter(fixture.state, scene, "Blur");
    tandra::testing::edit_layer(fixture.state, fixture.ids["layer:Logo"],
                                [](Item& layer) { layer.freeze_on_air = true; });
    const std::optional<Uuid> canvas = reference_canvas(fixture.state);
    const struct {
        const char* source;
        const char* filter;
        Switch mode;
        const char* outcome;
    } cases[] = {
        {"Camera", "BLUR ", Switch::off,
         R"(step:{"kind":"set_filter_enabled","filter":"{Blur}","enabled":false})"},
        {"Intro", "close", Switch::on,
         R"(step:{"kind":"move_to_framing","item":"{layer:Camera}","framing":"{Close}"})"},
        {"Camera", "Close", Switch::off, "nothing"},
        {"Camera", "Close", Switch::toggle,
         R"(note:unsupported:Move filter "Close" on "Camera" toggled (a framing in Studio is applied, never turned off: turn it on instead))"},
        {"Logo", "Freeze Frame", Switch::toggle,
         R"(covered:Freeze filter "Freeze Frame" on "Logo" turned on or off: covered by freeze on air. Its layer in "Nested" has "Freeze when this scene comes on air" (from the OBS import), so it holds the picture from the moment that scene comes on air and is live everywhere else; nothing to bring over)"},
        {"Title", "freeze", Switch::on, R"(note:unmapped:filter "freeze" on "Title")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outcome_text(resolve_filter_action(fixture.state, canvas, c.source, c.filter,
                                                     c.mode)),
                  fixture.filled(c.outcome))
            << c.source << " " << c.filter;
    }
}

}  // namespace
}  // namespace tandra::touchportal
