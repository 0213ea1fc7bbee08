// The transitions bar on the offscreen platform over a collection of two scenes: the controls
// written from the default transition, the entries chosen and what they send, saved transitions
// kept in place, Take and studio mode, and the texts that give way on a narrow bar.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/transitions/transition_bar.h"
#include "preview/transitions/transition_dialogs.h"
#include "preview/transitions/transition_pack_picker.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

std::string text(const QJsonValue& value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact))
        .toStdString();
}

class TransitionBarTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
        ids = testing_support::openTwoScenes(client);
        // A child, as in the canvas area: a window would keep the row's minimum width.
        host.resize(1400, 60);
        bar = new TransitionBar(client, &host);
        bar->resize(1400, 40);
        host.show();
        ASSERT_TRUE(testing_support::exposed(&host));
    }

    void setDefault(const QJsonObject& transition) {
        ASSERT_TRUE(client.transact(
            "Default",
            QJsonArray{QJsonObject{{"cmd", "set_transition"}, {"transition", transition}}}));
    }
    void setSaved(const QJsonArray& transitions) {
        ASSERT_TRUE(
            client.transact("Saved", QJsonArray{QJsonObject{{"cmd", "set_saved_transitions"},
                                                            {"transitions", transitions}}}));
    }
    int rowOfKey(const QString& key) const {
        return bar->transitionBox()->findData(key, TransitionBar::KeyRole);
    }
    int rowOfSaved(const QString& name) const {
        QComboBox* box = bar->transitionBox();
        for (int row = 0; row < box->count(); ++row) {
            if (box->itemData(row, TransitionBar::SavedRole).toJsonObject().value("name") ==
                QJsonValue(name)) {
                return row;
            }
        }
        return -1;
    }
    QJsonArray savedNames() const {
        QJsonArray names;
        for (const QJsonValue& value : client.readers().transitions()) {
            names.append(value.toObject().value("name"));
        }
        return names;
    }

    QTemporaryDir folder;
    CoreClient client;
    testing_support::TwoScenes ids;
    QWidget host;
    TransitionBar* bar = nullptr;
};

TEST_F(TransitionBarTest, TheControlsFollowTheDefaultTransitionsKind) {
    const struct {
        const char* name;
        QJsonObject transition;
        bool durationShown;
        bool durationEnabled;
        const char* durationTip;
        bool reverseShown;
        bool reverseEnabled;
        bool settingsShown;
        const char* settingsTip;
    } cases[] = {
        {"fade", json(R"({"type":"fade","duration_ms":450})"), true, true,
         "How long the transition takes", true, true, false, nullptr},
        {"cut", json(R"({"type":"cut","duration_ms":0})"), true, false,
         "How long the transition takes", true, false, false, nullptr},
        {"move", CoreClient::transitionInfo("move", 300), true, true,
         "How long the transition takes", true, false, false, nullptr},
        {"layer by layer", CoreClient::transitionInfo("layer_by_layer", 300), false, false, nullptr,
         false, false, true, "Layer by layer: how the layers take turns"},
        {"stinger",
         json(R"({"type":"stinger","path":"/videos/wipe.webm","point":{"unit":"ms","at":500},)"
              R"("duration_ms":0,"name":"Wipe"})"),
         true, false, "A stinger lasts as long as its video", true, false, true,
         "Stinger settings: its video, transition point, track matte and sound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.transition.isEmpty());
        setDefault(c.transition);
        // The refresh after the change writes the controls and sends nothing itself.
        QSignalSpy sent(&client, &CoreClient::committed);
        bar->refresh();
        EXPECT_EQ(sent.count(), 0);
        EXPECT_EQ(bar->durationBox()->isVisibleTo(bar), c.durationShown);
        EXPECT_EQ(bar->durationBox()->isEnabled(), c.durationEnabled);
        if (c.durationTip) {
            EXPECT_EQ(bar->durationBox()->toolTip(), c.durationTip);
        }
        EXPECT_EQ(bar->durationBox()->value(), c.transition.value("duration_ms").toInt());
        EXPECT_EQ(bar->reverseButton()->isVisibleTo(bar), c.reverseShown);
        EXPECT_EQ(bar->reverseButton()->isEnabled(), c.reverseEnabled);
        EXPECT_EQ(bar->settingsButton()->isVisibleTo(bar), c.settingsShown);
        if (c.settingsTip) {
            EXPECT_EQ(bar->settingsButton()->toolTip(), c.settingsTip);
        }
    }
}

TEST_F(TransitionBarTest, TheCurrentRowIsTheDefaultTransitionsOwn) {
    setSaved(QJsonArray{json(R"({"type":"fade","duration_ms":800,"name":"Soft"})")});
    const struct {
        const char* name;
        QJsonObject transition;
        QString key;    // the row of this key is current
        QString saved;  // else the row of this saved name; with neither, the header row
    } cases[] = {
        {"a built-in type", json(R"({"type":"slide","duration_ms":300})"), "slide", {}},
        {"an effect", json(R"({"type":"effect","effect":"swirl","duration_ms":300})"), "swirl", {}},
        {"a saved one by its name",
         json(R"({"type":"fade","duration_ms":800,"name":"Soft"})"),
         {},
         "Soft"},
        {"a name nobody saved", json(R"({"type":"fade","duration_ms":800,"name":"soft"})"), {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDefault(c.transition);
        const int row = !c.key.isEmpty()     ? rowOfKey(c.key)
                        : !c.saved.isEmpty() ? rowOfSaved(c.saved)
                                             : 0;
        ASSERT_GE(row, 0);
        EXPECT_EQ(bar->transitionBox()->currentIndex(), row);
    }
    EXPECT_EQ(bar->transitionBox()->itemText(0), "Tandra");
    EXPECT_EQ(bar->transitionBox()->itemData(0, Qt::AccessibleDescriptionRole), "header");
}

// What a chosen entry sends: nothing for the transition in use, a built-in or effect with the
// current duration (300 ms for none) and direction, a saved one exactly as it was stored.
TEST_F(TransitionBarTest, AChosenEntrySendsItsTransition) {
    setSaved(QJsonArray{json(R"({"type":"swipe","duration_ms":700,"name":"Quick"})")});
    const struct {
        const char* name;
        QJsonObject current;
        QString chosenKey;
        QString chosenSaved;
        const char* sent;  // the default afterwards; null: nothing sent
    } cases[] = {
        {"the entry in use again",
         json(R"({"type":"fade","duration_ms":300})"),
         "fade",
         {},
         nullptr},
        {"a built-in while none lasts",
         json(R"({"type":"cut","duration_ms":0})"),
         "slide",
         {},
         R"({"type":"slide","duration_ms":300})"},
        {"an effect keeps duration and direction",
         json(R"({"type":"fade","duration_ms":500,"reverse":true})"),
         "zoom_in",
         {},
         R"({"type":"effect","effect":"zoom_in","duration_ms":500,"reverse":true})"},
        {"the built-in of a named default's type",
         json(R"({"type":"swipe","duration_ms":700,"name":"Quick"})"),
         "swipe",
         {},
         R"({"type":"swipe","duration_ms":700})"},
        {"a saved one as stored",
         json(R"({"type":"fade","duration_ms":500,"reverse":true})"),
         {},
         "Quick",
         R"({"type":"swipe","duration_ms":700,"name":"Quick"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDefault(c.current);
        const QJsonObject before = client.readers().defaultTransition();
        const int row = c.chosenKey.isEmpty() ? rowOfSaved(c.chosenSaved) : rowOfKey(c.chosenKey);
        ASSERT_GE(row, 0);
        QSignalSpy sent(&client, &CoreClient::committed);
        bar->onTransitionActivated(row);
        if (!c.sent) {
            EXPECT_EQ(sent.count(), 0);
            EXPECT_EQ(client.readers().defaultTransition(), before);
            continue;
        }
        EXPECT_EQ(sent.count(), 1);
        const QJsonObject now = client.readers().defaultTransition();
        const QJsonObject expected = json(c.sent);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(now.contains("reverse"), expected.contains("reverse"));
        EXPECT_EQ(now.contains("name"), expected.contains("name"));
        EXPECT_EQ(bar->transitionBox()->currentIndex(),
                  c.chosenKey.isEmpty() ? rowOfSaved(c.chosenSaved) : rowOfKey(c.chosenKey));
    }
}

// The pack entry opens the picker on the pack transition in use; a pick is sent with the
// current duration (1000 ms for none) and direction, a cancelled picker sends nothing.
TEST_F(TransitionBarTest, ThePackEntrySendsThePickedTransition) {
    const int browse = bar->transitionBox()->findData("pack", TransitionBar::ActionRole);
    ASSERT_GE(browse, 0);
    EXPECT_EQ(bar->transitionBox()->itemText(browse), QString::fromUtf8("Browse the pack…"));
    const struct {
        const char* name;
        QJsonObject current;
        const char* preselected;
        const char* search;  // null: the picker is cancelled
        const char* sent;    // the default afterwards; null: nothing sent
    } cases[] = {
        {"a pick while none lasts", json(R"({"type":"cut","duration_ms":0,"reverse":true})"), "",
         "doorway", R"({"type":"pack","id":"doorway","duration_ms":1000,"reverse":true})"},
        {"the picker opens on the pack transition in use",
         json(R"({"type":"pack","id":"cube","duration_ms":450})"), "cube", "",
         R"({"type":"pack","id":"cube","duration_ms":450})"},
        {"another pick keeps the duration", json(R"({"type":"fade","duration_ms":650})"), "",
         "circle open", R"({"type":"pack","id":"circle_open","duration_ms":650})"},
        {"cancelled", json(R"({"type":"fade","duration_ms":650})"), "", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDefault(c.current);
        const QJsonObject before = client.readers().defaultTransition();
        QString opened;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* picker = qobject_cast<TransitionPackPicker*>(dialog);
            ASSERT_NE(picker, nullptr);
            opened = picker->chosenId();
            if (!c.search) {
                picker->reject();
                return;
            }
            picker->setSearchText(c.search);
            picker->accept();
        });
        QSignalSpy sent(&client, &CoreClient::committed);
        bar->onTransitionActivated(
            bar->transitionBox()->findData("pack", TransitionBar::ActionRole));
        if (*c.preselected) {
            EXPECT_EQ(opened, c.preselected);
        }
        if (!c.sent) {
            EXPECT_EQ(sent.count(), 0);
            EXPECT_EQ(client.readers().defaultTransition(), before);
            continue;
        }
        const QJsonObject now = client.readers().defaultTransition();
        const QJsonObject expected = json(c.sent);
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            EXPECT_EQ(now.value(it.key()), it.value()) << it.key().toStdString();
        }
        EXPECT_EQ(now.contains("reverse"), expected.contains("reverse"));
        // The pack transition in use has its own row under the pack's header.
        EXPECT_EQ(bar->transitionBox()->currentIndex(),
                  rowOfKey("pack:" + expected.value("id").toString()));
    }
}

// A stinger chosen from a file is set up in its dialog first; only an accepted one is saved.
TEST_F(TransitionBarTest, AStingerIsSavedOnlyWhenItsDialogIsAccepted) {
    setDefault(json(R"({"type":"fade","duration_ms":300})"));
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    bar->addStinger("/videos/Ink Splash.webm");
    EXPECT_EQ(client.readers().defaultTransition().value("type"), "fade");
    EXPECT_TRUE(savedNames().isEmpty());

    testing_support::whenModal([](QDialog* dialog) {
        auto* stinger = qobject_cast<StingerDialog*>(dialog);
        ASSERT_NE(stinger, nullptr);
        EXPECT_EQ(stinger->nameEdit()->text(), "Ink Splash");
        stinger->accept();
    });
    bar->addStinger("/videos/Ink Splash.webm");
    const QJsonObject now = client.readers().defaultTransition();
    EXPECT_EQ(now.value("type"), "stinger");
    EXPECT_EQ(now.value("path"), "/videos/Ink Splash.webm");
    EXPECT_EQ(now.value("point").toObject(), json(R"({"unit":"ms","at":500})"));
    EXPECT_EQ(savedNames(), QJsonArray{"Ink Splash"});
}

// The settings button edits the default: a renamed stinger takes its old entry's place, a
// layer-by-layer transition is sent with its new settings, a cancelled dialog sends nothing.
TEST_F(TransitionBarTest, TheSettingsButtonEditsTheDefaultTransition) {
    const QJsonObject ink =
        json(R"({"type":"stinger","path":"/v/ink.webm","name":"Ink","duration_ms":0})");
    setSaved(QJsonArray{json(R"({"type":"fade","duration_ms":300,"name":"Soft"})"), ink});
    setDefault(ink);
    ASSERT_TRUE(bar->settingsButton()->isVisibleTo(bar));
    testing_support::whenModal([](QDialog* dialog) {
        auto* stinger = qobject_cast<StingerDialog*>(dialog);
        ASSERT_NE(stinger, nullptr);
        stinger->nameEdit()->setText("Ink 2");
        stinger->monitorBox()->setChecked(true);
        stinger->accept();
    });
    bar->settingsButton()->click();
    EXPECT_EQ(savedNames(), (QJsonArray{"Soft", "Ink 2"})) << text(savedNames());
    EXPECT_EQ(client.readers().defaultTransition().value("name"), "Ink 2");
    EXPECT_EQ(client.readers().defaultTransition().value("monitor"), true);

    setDefault(json(R"({"type":"layer_by_layer","duration_ms":800})"));
    QSignalSpy sent(&client, &CoreClient::committed);
    testing_support::whenModal([](QDialog* dialog) { dialog->reject(); });
    bar->settingsButton()->click();
    EXPECT_EQ(sent.count(), 0);
    testing_support::whenModal([](QDialog* dialog) {
        auto* layers = qobject_cast<LayerByLayerDialog*>(dialog);
        ASSERT_NE(layers, nullptr);
        layers->staggerBox()->setValue(125);
        layers->glideBox()->setChecked(false);
        layers->accept();
    });
    bar->settingsButton()->click();
    const QJsonObject now = client.readers().defaultTransition();
    EXPECT_EQ(now.value("stagger_ms"), 125);
    EXPECT_EQ(now.value("glide"), false);
    EXPECT_EQ(now.value("duration_ms"), 800);
}

TEST_F(TransitionBarTest, DurationAndDirectionChangeTheDefaultTransition) {
    setDefault(json(R"({"type":"fade","duration_ms":300})"));
    bar->durationBox()->setValue(650);
    EXPECT_EQ(client.readers().defaultTransition().value("duration_ms"), 650);
    bar->reverseButton()->click();
    EXPECT_EQ(client.readers().defaultTransition().value("reverse"), true);
    bar->reverseButton()->click();
    EXPECT_FALSE(client.readers().defaultTransition().contains("reverse"));
    EXPECT_EQ(client.readers().defaultTransition().value("duration_ms"), 650);
}

// A saved transition takes the place of the one it replaces, by name in any case, or of the
// earlier of its old and new names, and becomes the default.
TEST_F(TransitionBarTest, ASavedTransitionKeepsItsPlace) {
    const auto fade = [](const char* name) {
        return QJsonObject{{"type", "fade"}, {"duration_ms", 300}, {"name", name}};
    };
    const struct {
        const char* name;
        QJsonArray before;
        QJsonObject saved;
        QString previous;
        QJsonArray names;
    } cases[] = {
        {"the same name in other letters", QJsonArray{fade("intro"), fade("Outro")}, fade("Intro"),
         QString(), QJsonArray{"Intro", "Outro"}},
        {"renamed while both names exist", QJsonArray{fade("X"), fade("A"), fade("Y"), fade("B")},
         fade("B"), "A", QJsonArray{"X", "B", "Y"}},
        {"a new name", QJsonArray{fade("X")}, fade("Z"), QString(), QJsonArray{"X", "Z"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setSaved(c.before);
        bar->saveTransition(c.saved, c.previous);
        EXPECT_EQ(savedNames(), c.names) << text(savedNames());
        EXPECT_EQ(client.readers().defaultTransition().value("name"), c.saved.value("name"));
        EXPECT_EQ(bar->transitionBox()->currentIndex(),
                  rowOfSaved(c.saved.value("name").toString()));
    }
}

TEST_F(TransitionBarTest, ACustomShaderIsSavedUnderItsFilesName) {
    bar->addShader("/shaders/soft wave.wgsl");
    const QJsonObject now = client.readers().defaultTransition();
    EXPECT_EQ(now.value("type"), "shader");
    EXPECT_EQ(now.value("name"), "soft wave");
    EXPECT_EQ(now.value("duration_ms"), 1000);
    EXPECT_EQ(savedNames(), QJsonArray{"soft wave"});
}

TEST_F(TransitionBarTest, TakeShowsInStudioModeAndPutsThePreviewOnAir) {
    EXPECT_FALSE(bar->takeButton()->isVisibleTo(bar));
    bar->studioModeButton()->click();
    // The scene on air is the preview too: nothing to take yet.
    EXPECT_EQ(client.readers().previewScene(), ids.one);
    EXPECT_TRUE(bar->studioModeButton()->isChecked());
    EXPECT_TRUE(bar->takeButton()->isVisibleTo(bar));
    EXPECT_FALSE(bar->takeButton()->isEnabled());
    ASSERT_TRUE(client.setPreview(ids.two));
    EXPECT_TRUE(bar->takeButton()->isEnabled());
    bar->takeButton()->click();
    EXPECT_EQ(client.readers().programScene(), ids.two);
    EXPECT_EQ(client.readers().previewScene(), ids.one);
    bar->studioModeButton()->click();
    EXPECT_TRUE(client.readers().previewScene().isEmpty());
    EXPECT_FALSE(bar->takeButton()->isVisibleTo(bar));
}

TEST_F(TransitionBarTest, HidePreviewFollowsTheSettingBothWays) {
    // While hidden the button says what a click does next.
    bar->hidePreviewButton()->click();
    EXPECT_TRUE(PreviewWidget::previewHidden());
    EXPECT_EQ(bar->hidePreviewButton()->text(), "Show preview");
    PreviewWidget::setPreviewHidden(false);
    EXPECT_FALSE(bar->hidePreviewButton()->isChecked());
    EXPECT_EQ(bar->hidePreviewButton()->text(), "Hide preview");
    PreviewWidget::setPreviewHidden(true);
    EXPECT_TRUE(bar->hidePreviewButton()->isChecked());
    EXPECT_EQ(bar->hidePreviewButton()->text(), "Show preview");
    PreviewWidget::setPreviewHidden(false);
    // A bar made while the preview is hidden starts checked.
    PreviewWidget::setPreviewHidden(true);
    TransitionBar other(client);
    EXPECT_TRUE(other.hidePreviewButton()->isChecked());
    EXPECT_EQ(other.hidePreviewButton()->text(), "Show preview");
    PreviewWidget::setPreviewHidden(false);
}

// Narrowed, the bar gives up its button texts one by one: Hide preview, Studio mode, Reverse;
// widened again it shows them all.
// An edit that leaves the saved transitions as they are keeps the list's rows and the buttons'
// icons; saving one makes the rows anew.
TEST_F(TransitionBarTest, AnEditKeepsTheRowsUntilTheSavedTransitionsChange) {
    auto* model = qobject_cast<QStandardItemModel*>(bar->transitionBox()->model());
    ASSERT_NE(model, nullptr);
    const auto rows = [&] {
        QList<const QStandardItem*> items;
        for (int row = 0; row < model->rowCount(); ++row) {
            items.append(model->item(row));
        }
        return items;
    };
    const QList<const QStandardItem*> before = rows();
    const qint64 icon = bar->studioModeButton()->icon().cacheKey();
    ASSERT_TRUE(client.transact(
        "Switch", QJsonArray{QJsonObject{{"cmd", "set_program"},
                                         {"canvas", client.readers().mainCanvas().value("id")},
                                         {"scene", ids.two}}}));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(bar->studioModeButton()->icon().cacheKey(), icon);
    setDefault(json(R"({"type":"cut","duration_ms":0})"));
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(bar->transitionBox()->currentIndex(), rowOfKey("cut"));
    setSaved(QJsonArray{QJsonObject{{"type", "fade"}, {"duration_ms", 300}, {"name", "Soft"}}});
    EXPECT_GT(model->rowCount(), static_cast<int>(before.size()));
    EXPECT_GE(rowOfSaved("Soft"), 0);
    EXPECT_EQ(bar->transitionBox()->currentIndex(), rowOfKey("cut"));
}

// Take coming and going after an edit fits the row again: it stays within the bar, or every
// button has given its text up.
TEST_F(TransitionBarTest, TakeShownOrHiddenFitsTheRowAgain) {
    const QList<QToolButton*> order{bar->hidePreviewButton(), bar->studioModeButton(),
                                    bar->reverseButton()};
    const auto fits = [&] {
        bool allIcons = true;
        for (QToolButton* button : order) {
            allIcons = allIcons && button->toolButtonStyle() == Qt::ToolButtonIconOnly;
        }
        return allIcons || bar->width() >= bar->layout()->minimumSize().width();
    };
    for (int width = 1400; width >= 300; width -= 100) {
        SCOPED_TRACE(width);
        bar->resize(width, 40);
        ASSERT_TRUE(client.setStudioMode(true));
        EXPECT_TRUE(fits());
        ASSERT_TRUE(client.setStudioMode(false));
        EXPECT_TRUE(fits());
    }
}

TEST_F(TransitionBarTest, ANarrowBarTurnsItsButtonsToIconsInTurn) {
    const QList<QToolButton*> order{bar->hidePreviewButton(), bar->studioModeButton(),
                                    bar->reverseButton()};
    QList<QToolButton*> iconOnly;
    for (int width = 1400; width >= 200; width -= 10) {
        bar->resize(width, 40);
        for (QToolButton* button : order) {
            if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !iconOnly.contains(button)) {
                iconOnly.append(button);
            }
        }
    }
    EXPECT_EQ(iconOnly, order);
    bar->resize(1400, 40);
    for (QToolButton* button : order) {
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon)
            << button->text().toStdString();
    }
}

}  // namespace
}  // namespace tandra
