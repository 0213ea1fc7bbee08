#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "render/images/picture_wants/transition_pictures.h"

namespace tandra::render {
namespace {

Transition wipe(std::string path) {
    Transition t;
    t.kind = transition_kinds::LumaWipe{wipe_patterns::Image{std::move(path)}, 0.1, false};
    return t;
}

TEST(TransitionPictures, EveryWipeOfTheCollectionWithAPictureIsListedOnce) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    model.transitions = model.transitions.push_back(wipe("list.png"));
    model.transitions = model.transitions.push_back(wipe(""));  // no path: nothing to read
    Transition builtin;
    builtin.kind = transition_kinds::LumaWipe{};  // a built-in shape
    model.transitions = model.transitions.push_back(builtin);
    model.transition = wipe("default.png");
    const Uuid scene_id = model.scenes.begin()->first;
    Scene scene = *model.scenes.begin()->second;
    scene.transition_in = wipe("scene.png");
    model.scenes.insert_or_assign(scene_id, std::make_shared<const Scene>(scene));
    model.transition_pairs.insert_or_assign({scene_id, Uuid{{9}}}, wipe("pair.png"));
    model.transition_pairs.insert_or_assign({Uuid{{9}}, scene_id}, wipe("list.png"));
    EXPECT_EQ(collection_wipe_pictures(model),
              (std::vector<std::string>{"list.png", "default.png", "scene.png", "pair.png"}));
}

TEST(TransitionPictures, ARunningWipeAndTheOneItInterruptedAreBothWanted) {
    const Transition now = wipe("now.png");
    const Transition earlier = wipe("earlier.png");
    Transition fade;
    fade.kind = transition_kinds::Fade{};
    EXPECT_EQ(collect_transition_pictures({&now.kind, &fade.kind, &earlier.kind, nullptr}),
              (PathSet{"earlier.png", "now.png"}));
}

}  // namespace
}  // namespace tandra::render
