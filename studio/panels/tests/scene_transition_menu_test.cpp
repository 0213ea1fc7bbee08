// The scene menu's transition choices beyond the built-in kinds: saved transitions, playing
// backwards, a layer-by-layer transition's settings and the pack, over a client in memory.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>

#include "core/core_client.h"
#include "panels/scenes_panel.h"
#include "preview/transitions/transition_dialogs.h"
#include "preview/transitions/transition_pack_picker.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

QAction* action(QMenu* menu, const QString& text) {
    for (QAction* entry : menu->actions()) {
        if (entry->text() == text) {
            return entry;
        }
    }
    return nullptr;
}

struct Fixture {
    CoreClient client;
    testing_support::TwoScenes ids = testing_support::openTwoScenes(client);
    ScenesPanel panel{client};

    // The transition into Two as the menu offers it now, filled into `menu`.
    QMenu* into(QMenu& menu) {
        panel.fillSceneMenu(&menu, ids.two);
        for (QAction* entry : menu.actions()) {
            if (entry->menu() && entry->text() == "Transition into this scene") {
                return entry->menu();
            }
        }
        return nullptr;
    }
    QJsonObject current() const { return client.readers().sceneTransitionIn(ids.two); }
    void setInto(const QJsonObject& transition) {
        ASSERT_TRUE(client.setSceneTransition(ids.two, transition));
    }
    static QString label(const char* kind, int ms = 300) {
        return CoreClient::transitionLabel(CoreClient::transitionInfo(kind, ms));
    }
};

// A saved transition is picked as it was stored and marked by its name; the built-in entry of
// its kind stays unmarked and sends the built-in one.
TEST(SceneTransitionMenu, SavedTransitions) {
    Fixture f;
    const QJsonObject slow{{"type", "fade"}, {"duration_ms", 900}, {"name", "Slow fade"}};
    ASSERT_TRUE(
        f.client.transact("Saved", QJsonArray{QJsonObject{{"cmd", "set_saved_transitions"},
                                                          {"transitions", QJsonArray{slow}}}}));
    {
        QMenu menu;
        QAction* saved = action(f.into(menu), "Slow fade");
        ASSERT_NE(saved, nullptr);
        EXPECT_FALSE(saved->isChecked());
        saved->trigger();
    }
    EXPECT_EQ(f.current().value("name"), "Slow fade");
    EXPECT_EQ(f.current().value("duration_ms"), 900);
    {
        QMenu menu;
        QMenu* into = f.into(menu);
        EXPECT_TRUE(action(into, "Slow fade")->isChecked());
        QAction* fade = action(into, Fixture::label("fade", 900));
        ASSERT_NE(fade, nullptr);
        EXPECT_FALSE(fade->isChecked());
        fade->trigger();
    }
    EXPECT_EQ(f.current().value("type"), "fade");
    EXPECT_FALSE(f.current().contains("name"));
}

// "Reverse" is offered for a transition that can play backwards, sets "reverse" and takes the
// member away again; a kind picked next keeps playing backwards.
TEST(SceneTransitionMenu, Reverse) {
    Fixture f;
    {
        QMenu menu;
        EXPECT_EQ(action(f.into(menu), "Reverse"), nullptr);  // nothing set
    }
    f.setInto(CoreClient::transitionInfo("slide", 400));
    {
        QMenu menu;
        QAction* reverse = action(f.into(menu), "Reverse");
        ASSERT_NE(reverse, nullptr);
        EXPECT_FALSE(reverse->isChecked());
        reverse->trigger();
    }
    EXPECT_EQ(f.current().value("reverse"), true);
    EXPECT_EQ(f.current().value("type"), "slide");
    {
        QMenu menu;
        QAction* swipe = action(f.into(menu), Fixture::label("swipe", 400));
        ASSERT_NE(swipe, nullptr);
        swipe->trigger();
    }
    EXPECT_EQ(f.current().value("type"), "swipe");
    EXPECT_EQ(f.current().value("reverse"), true);
    {
        QMenu menu;
        QAction* reverse = action(f.into(menu), "Reverse");
        ASSERT_NE(reverse, nullptr);
        EXPECT_TRUE(reverse->isChecked());
        reverse->trigger();
    }
    EXPECT_FALSE(f.current().contains("reverse"));
    // A cut has no direction and no duration.
    f.setInto(CoreClient::transitionInfo("cut", 0));
    QMenu menu;
    QMenu* into = f.into(menu);
    EXPECT_EQ(action(into, "Reverse"), nullptr);
    for (QAction* entry : into->actions()) {
        EXPECT_FALSE(entry->text().startsWith("Duration (")) << entry->text().toStdString();
    }
}

// A layer-by-layer transition's settings are edited in its dialog and sent once accepted;
// cancelling sends nothing.
TEST(SceneTransitionMenu, LayerByLayerSettings) {
    Fixture f;
    {
        QMenu menu;
        EXPECT_EQ(action(f.into(menu), "Layer by layer settings…"), nullptr);
    }
    f.setInto(CoreClient::transitionInfo("layer_by_layer", 500));
    QSignalSpy committed(&f.client, &CoreClient::committed);
    {
        testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
        QMenu menu;
        QAction* settings = action(f.into(menu), "Layer by layer settings…");
        ASSERT_NE(settings, nullptr);
        settings->trigger();
    }
    EXPECT_EQ(committed.count(), 0);
    {
        testing_support::whenModal([](QDialog* dialog) {
            auto* layers = qobject_cast<LayerByLayerDialog*>(dialog);
            ASSERT_NE(layers, nullptr);
            layers->staggerBox()->setValue(125);
            layers->accept();
        });
        QMenu menu;
        action(f.into(menu), "Layer by layer settings…")->trigger();
    }
    EXPECT_EQ(committed.count(), 1);
    EXPECT_EQ(f.current().value("type"), "layer_by_layer");
    EXPECT_EQ(f.current().value("stagger_ms"), 125);
}

// A pack transition comes from the pack's chooser, keeps playing backwards, and is shown as the
// pack entry in use, preselected when the chooser opens again.
TEST(SceneTransitionMenu, FromThePack) {
    Fixture f;
    QJsonObject backwards = CoreClient::transitionInfo("fade", 650);
    backwards.insert("reverse", true);
    f.setInto(backwards);
    {
        testing_support::whenModal([](QDialog* dialog) {
            auto* picker = qobject_cast<TransitionPackPicker*>(dialog);
            ASSERT_NE(picker, nullptr);
            picker->setSearchText("cube");
            picker->accept();
        });
        QMenu menu;
        QAction* pack = action(f.into(menu), "From the pack…");
        ASSERT_NE(pack, nullptr);
        pack->trigger();
    }
    EXPECT_EQ(f.current().value("type"), "pack");
    EXPECT_EQ(f.current().value("id"), "cube");
    EXPECT_EQ(f.current().value("duration_ms"), 650);
    EXPECT_EQ(f.current().value("reverse"), true);
    QString opened;
    testing_support::whenModal([&opened](QDialog* dialog) {
        auto* picker = qobject_cast<TransitionPackPicker*>(dialog);
        ASSERT_NE(picker, nullptr);
        opened = picker->chosenId();
        picker->reject();
    });
    QSignalSpy committed(&f.client, &CoreClient::committed);
    QMenu menu;
    QMenu* into = f.into(menu);
    QAction* inUse = action(into, "Pack: " + CoreClient::transitionLabel(f.current()));
    ASSERT_NE(inUse, nullptr);
    EXPECT_TRUE(inUse->isChecked());
    action(into, "From the pack…")->trigger();
    EXPECT_EQ(opened, "cube");
    EXPECT_EQ(committed.count(), 0);
}

}  // namespace
}  // namespace tandra
