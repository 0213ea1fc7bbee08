// Every add of the panels' tests, in their collection of two scenes, asks which scenes get the
// layer: answered "This scene" unless a test answers otherwise.

#include <gtest/gtest.h>

#include <memory>

#include "testing/scene_choice_answer.h"

namespace tandra {
namespace {

class ThisSceneAnswers : public testing::Environment {
  public:
    void SetUp() override {
        answer_ = std::make_unique<testing_support::SceneChoiceAnswer>(QStringLiteral("This scene"));
    }
    void TearDown() override { answer_.reset(); }

  private:
    std::unique_ptr<testing_support::SceneChoiceAnswer> answer_;
};

[[maybe_unused]] testing::Environment* const thisSceneAnswers =
    testing::AddGlobalTestEnvironment(new ThisSceneAnswers);

}  // namespace
}  // namespace tandra
