// The add-to-scenes dialog's rules as tables: eligible rows, captions, the ticks of each mode,
// the summary line, the button and the remembered choice's keys.

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include "sources/scenes_choice/add_to_scenes_rules.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

AddToScenesRows rows(bool fromEditor) {
    return {{{"e", "Edit", 1, {}},
             {"a", "A", 0, {}},
             {"b", "B", 2, {}},
             {"c", "C", 0, "Already inside S"},
             {"d", "D", 1, {}}},
            "e",
            fromEditor};
}

TEST(AddToScenesRules, TheEditSceneIsEligibleFromTheEditorEvenWhenItHasIt) {
    const AddToScenesRows editor = rows(true);
    EXPECT_TRUE(editor.eligible(editor.targets[0]));
    EXPECT_FALSE(editor.hasItAlready(editor.targets[0]));
    EXPECT_EQ(editor.caption(editor.targets[0]), QStringLiteral("This scene"));
    const AddToScenesRows mixer = rows(false);
    EXPECT_FALSE(mixer.eligible(mixer.targets[0]));
    EXPECT_TRUE(mixer.hasItAlready(mixer.targets[0]));
    EXPECT_EQ(mixer.caption(mixer.targets[0]), QStringLiteral("This scene \u00B7 has it"));
    EXPECT_EQ(mixer.caption(mixer.targets[1]), QString());
    EXPECT_EQ(mixer.caption(mixer.targets[2]), QStringLiteral("Has it 2 times"));
    EXPECT_EQ(mixer.caption(mixer.targets[3]), QStringLiteral("Already inside S"));
    EXPECT_EQ(mixer.caption(mixer.targets[4]), QStringLiteral("Has it"));
}

TEST(AddToScenesRules, EachModeTicksItsRowsAndSaysWhatHappens) {
    const AddToScenesRows editor = rows(true);
    const QList<bool> all = editor.ticks(AllScenes, {});
    EXPECT_EQ(all, (QList<bool>{true, true, false, false, false}));
    EXPECT_EQ(editor.summary(AllScenes, all, "Edit"),
              QStringLiteral("A layer in each of 2 scenes.  \u00B7  2 have it already, 1 can't hold it"));
    const QList<bool> here = editor.ticks(ThisScene, {});
    EXPECT_EQ(here, (QList<bool>{true, false, false, false, false}));
    EXPECT_EQ(editor.summary(ThisScene, here, "Edit"),
              QStringLiteral("Only \u201C%1\u201D gets a layer.  \u00B7  1 can't hold it").arg("Edit"));
    // A chosen scene that can't hold it stays unticked.
    const QList<bool> chosen = editor.ticks(ChooseScenes, {"b", "c"});
    EXPECT_EQ(chosen, (QList<bool>{false, false, true, false, false}));
    EXPECT_EQ(editor.summary(ChooseScenes, chosen, "Edit"),
              QStringLiteral("A layer in the ticked scene.  \u00B7  2 have it already, 1 can't hold it"));
    const AddToScenesRows mixer = rows(false);
    const QList<bool> none = mixer.ticks(ThisScene, {});
    EXPECT_EQ(mixer.summary(ThisScene, none, "Edit"),
              QStringLiteral("\u201CEdit\u201D has it already.  \u00B7  1 can't hold it"));
    const AddToScenesRows full{{{"e", "Edit", 1, {}}, {"a", "A", 3, {}}}, "e", false};
    EXPECT_EQ(full.summary(AllScenes, full.ticks(AllScenes, {}), "Edit"),
              QStringLiteral("Every scene has it already.  \u00B7  2 have it already"));
    EXPECT_EQ(full.summary(ChooseScenes, {false, false}, "Edit"),
              QStringLiteral("Tick the scenes that get a layer.  \u00B7  2 have it already"));
}

TEST(AddToScenesRules, TheButtonCountsTheScenes) {
    EXPECT_EQ(addButtonText(0), QStringLiteral("Add"));
    EXPECT_EQ(addButtonText(1), QStringLiteral("Add"));
    EXPECT_EQ(addButtonText(3), QStringLiteral("Add to 3 scenes"));
}

TEST(AddToScenesRules, TheChoiceIsRememberedPerType) {
    QTemporaryDir folder;
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
    EXPECT_EQ(addToScenesKey("plugin.x/wave", "mode"), QStringLiteral("addToScenes/plugin.x~wave/mode"));
    EXPECT_EQ(modeName(1), QStringLiteral("all"));
    EXPECT_EQ(modeName(2), QStringLiteral("choose"));
    EXPECT_EQ(modeName(7), QStringLiteral("this"));
    EXPECT_EQ(rememberedMode("tandra.audio_input"), static_cast<int>(AllScenes));
    EXPECT_EQ(rememberedMode("tandra.camera"), static_cast<int>(ThisScene));
    QSettings().setValue(addToScenesKey("tandra.camera", "mode"), "choose");
    EXPECT_EQ(rememberedMode("tandra.camera"), static_cast<int>(ChooseScenes));
    QSettings().setValue(addToScenesKey("tandra.camera", "mode"), "robot");
    EXPECT_EQ(rememberedMode("tandra.camera"), static_cast<int>(ThisScene));
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
