// The "Sources & Scenes" window over the real core: its tables and where-used list, renaming,
// removing and deleting, one source for two captures of one display, merging and cleaning up a
// group, removing stacked layers, and the report read only while the window is shown. Its
// confirmations are answered by the window's dialog runner, as a user would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include "core/core_client.h"
#include "sources/manager/sources_manager.h"
#include "sources/typed_values.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString wide = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e001");
const QString desk = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e002");
const QString spare = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e003");
const QString wideLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e0d1");

QJsonObject displayCapture(const QString& id, const QString& name) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", "tandra.display_capture"},
            {"name", name},
            {"props", QJsonObject{{"values", QJsonObject{{"display", typedText("HDMI-1")}}}}}};
}

// Everything a confirmation showed: its title, its rows and its confirming button's style.
struct Shown {
    QString title;
    QStringList rows;
    QString primaryStyle;
};

class SourcesWindow : public testing::Test {
protected:
    void SetUp() override {
        scenes = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        ASSERT_TRUE(client.transact(
            "Set up", QJsonArray{displayCapture(wide, "Wide"), displayCapture(desk, "Desk"),
                                 testing_support::colourSource(spare, "Spare", 0, 1, 0),
                                 testing_support::fullLayer(scenes.one, canvas, wideLayer, wide)}));
        SourcesManager::Callbacks callbacks;
        callbacks.openLayer = [this](const QString& scene, const QString& item) {
            opened = {scene, item};
        };
        window = new SourcesManager(client, callbacks);
        window->dialogRunner = [this](QDialog* dialog) {
            Shown shown{dialog->windowTitle(), {}, {}};
            for (QLabel* label : dialog->findChildren<QLabel*>("ConsequenceRow")) {
                shown.rows.append(label->text());
            }
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->objectName() == "Danger" || button->objectName() == "Primary") {
                    shown.primaryStyle = button->objectName();
                }
            }
            dialogs.append(shown);
            const int answer = answers.isEmpty() ? 0 : answers.takeFirst();
            if (choose) {
                std::exchange(choose, nullptr)(dialog);
            }
            dialog->close();  // a confirmation deletes itself then
            return answer;
        };
        window->show();
        ASSERT_TRUE(eventually([&] { return table()->rowCount() == 5 && window->settled(); }));
    }
    void TearDown() override { delete window; }

    QTableWidget* table() const { return window->findChild<QTableWidget*>("SourcesTable"); }
    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>("DuplicatesTree"); }
    int rowOf(const QString& id) const {
        for (int row = 0; row < table()->rowCount(); ++row) {
            if (table()->item(row, 0)->data(Qt::UserRole).toString() == id) {
                return row;
            }
        }
        return -1;
    }
    QString cell(const QString& id, int column) const {
        const int row = rowOf(id);
        return row < 0 ? QString() : table()->item(row, column)->text();
    }
    QPushButton* button(const QString& text) const {
        for (QPushButton* b : window->findChildren<QPushButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        return nullptr;
    }
    bool sourceExists(const QString& id) const {
        return !client.readers().source(id).isEmpty();
    }
    QTreeWidgetItem* treeRow(const QString& kind) const {
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole + 1).toString() == kind) {
                return *it;
            }
        }
        return nullptr;
    }

    CoreClient client;
    testing_support::TwoScenes scenes;
    QString canvas;
    SourcesManager* window = nullptr;
    QList<int> answers;
    QList<Shown> dialogs;
    std::function<void(QDialog*)> choose;
    QPair<QString, QString> opened;
};

TEST_F(SourcesWindow, TheTablesShowEverySourceWithItsKindStatusAndUse) {
    EXPECT_EQ(cell(testing_support::redSource, 2), QStringLiteral("\u2014"));
    EXPECT_EQ(cell(wide, 2), QStringLiteral("Idle"));
    EXPECT_EQ(cell(desk, 2), QStringLiteral("Not open (in no scene)"));
    EXPECT_EQ(cell(wide, 3), QStringLiteral("1"));
    EXPECT_EQ(cell(desk, 4), QStringLiteral("0"));
    // The two captures of one display are marked and explained.
    EXPECT_EQ(cell(wide, 0), QStringLiteral("Wide  \u26A0\uFE0F"));
    EXPECT_EQ(table()->item(rowOf(wide), 0)->toolTip(),
              QStringLiteral("Captures the same display as Desk."));
    auto* scenesTable = window->findChild<QTableWidget*>("ScenesTable");
    EXPECT_EQ(scenesTable->rowCount(), 2);
    // Searching the kind finds the captures; the unused filter leaves the source on no scene.
    window->findChild<QLineEdit*>()->setText("display");
    EXPECT_FALSE(table()->isRowHidden(rowOf(desk)));
    EXPECT_TRUE(table()->isRowHidden(rowOf(spare)));
    window->findChild<QLineEdit*>()->clear();
}

TEST_F(SourcesWindow, TheWhereUsedListOpensTheLayerItNames) {
    window->selectSources({testing_support::redSource});
    auto* list = window->findChild<QListWidget*>();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Layer in One"));
    EXPECT_EQ(window->findChild<QLabel*>("SectionLabel")->text(), QStringLiteral("WHERE RED IS USED"));
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(opened, qMakePair(scenes.one, testing_support::redLayer));
    window->selectSources({spare});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Nothing uses it. It's safe to delete."));
    window->selectSources({spare, desk});
    EXPECT_EQ(window->findChild<QLabel*>("SectionLabel")->text(), QStringLiteral("2 SOURCES SELECTED"));
    EXPECT_EQ(button("Delete 2 everywhere\u2026")->isEnabled(), true);
}

TEST_F(SourcesWindow, RenamingSendsTheTrimmedNameUnderTheOldOne) {
    window->selectSources({testing_support::redSource});
    testing_support::whenModal([](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("  Crimson  ");
        input->accept();
    });
    window->renameSelected();
    EXPECT_EQ(client.readers().displayName(testing_support::redSource), QStringLiteral("Crimson"));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Rename Red"));
    EXPECT_TRUE(eventually([&] { return cell(testing_support::redSource, 0) == "Crimson"; }));
}

TEST_F(SourcesWindow, RemovingKeepsTheSourceAndItsSecondChoiceDeletesIt) {
    window->selectSources({testing_support::redSource});
    answers = {1};
    window->removeEverywhere(false);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].title, QStringLiteral("Remove from all scenes"));
    EXPECT_EQ(dialogs[0].rows, QStringList{"Removes 1 layer, from: One"});
    EXPECT_EQ(dialogs[0].primaryStyle, QStringLiteral("Primary"));
    EXPECT_TRUE(sourceExists(testing_support::redSource));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Remove Red from all scenes"));

    ASSERT_TRUE(eventually([&] { return window->settled() && cell(testing_support::redSource, 4) == "0"; }));
    window->selectSources({testing_support::blueSource});
    answers = {2, 0};
    window->removeEverywhere(false);
    ASSERT_EQ(dialogs.size(), 3);
    EXPECT_EQ(dialogs[2].title, QStringLiteral("Delete everywhere"));
    EXPECT_EQ(dialogs[2].primaryStyle, QStringLiteral("Danger"));
    EXPECT_TRUE(sourceExists(testing_support::blueSource));  // the deletion was cancelled
    answers = {1};
    window->removeEverywhere(true);
    EXPECT_FALSE(sourceExists(testing_support::blueSource));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Delete Blue everywhere"));
    EXPECT_TRUE(eventually([&] { return rowOf(testing_support::blueSource) < 0; }));
}

TEST_F(SourcesWindow, OneSourceTakesOverTheOtherCaptureOfTheSameDisplay) {
    window->selectSources({desk});
    QPushButton* useOne = window->findChild<QPushButton*>("UseOneSource");
    EXPECT_FALSE(useOne->isHidden());
    EXPECT_TRUE(useOne->isEnabled());
    answers = {1};
    useOne->click();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].rows,
              (QStringList{"<b>Desk's settings win.</b>", "1 layer now shows Desk, in: One",
                           "Deletes: Wide",
                           "The name Wide keeps working as a name of Desk (for buttons and "
                           "scripts that use it)."}));
    EXPECT_FALSE(sourceExists(wide));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Use one source: Desk"));
}

TEST_F(SourcesWindow, AGroupMergesIntoTheMemberChosenToKeep) {
    ASSERT_NE(treeRow("same"), nullptr);
    EXPECT_EQ(window->findChild<QTabWidget*>()->tabText(2), QStringLiteral("Duplicates (1)"));
    EXPECT_EQ(window->suggestedKeeper(0), wide);  // it is on a layer
    answers = {1, 1};
    choose = [](QDialog* dialog) {
        for (QRadioButton* radio : dialog->findChildren<QRadioButton*>()) {
            if (radio->property("id").toString() == desk) {
                radio->setChecked(true);
            }
        }
    };
    window->mergeGroup(0, QString());
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[1].title, QStringLiteral("Merge into Desk"));
    EXPECT_EQ(dialogs[1].rows.value(0), QStringLiteral("Their settings match: only the names differ."));
    EXPECT_FALSE(sourceExists(wide));
    EXPECT_TRUE(sourceExists(desk));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Merge into Desk"));
}

TEST_F(SourcesWindow, CleaningUpAGroupDeletesTheCopyNothingUses) {
    QStringList toDelete;
    QStringList inUse;
    window->splitUnusedCopies(0, toDelete, inUse);
    EXPECT_EQ(toDelete, QStringList{desk});
    EXPECT_TRUE(inUse.isEmpty());
    answers = {1};
    window->cleanUpGroup(0);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].primaryStyle, QStringLiteral("Danger"));
    EXPECT_EQ(dialogs[0].rows.value(1),
              QStringLiteral("<b>Deletes</b> Desk: on no scene, and nothing uses them."));
    EXPECT_FALSE(sourceExists(desk));
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Clean up 1 unused copy"));
}

TEST_F(SourcesWindow, StackedLayersLoseTheirCopiesAndKeepTheBottomOne) {
    const QString copyLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e0d2");
    ASSERT_TRUE(client.transact("Stack", QJsonArray{testing_support::fullLayer(
                                              scenes.two, canvas, copyLayer,
                                              testing_support::blueSource)}));
    ASSERT_TRUE(eventually([&] { return treeRow("stacked") != nullptr; }));
    tree()->setCurrentItem(treeRow("stacked"));
    answers = {1};
    window->removeStackedLayers();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0].rows, QStringList{"Removes 1 layer, from: Two"});
    EXPECT_EQ(client.undoLabel(), QStringLiteral("Remove duplicate layers"));
    EXPECT_TRUE(eventually([&] { return treeRow("stacked") == nullptr; }));
}

TEST_F(SourcesWindow, AHiddenWindowReadsTheReportOnlyOnceShown) {
    SourcesManager hidden(client, {});
    EXPECT_FALSE(hidden.settled());
    EXPECT_EQ(hidden.findChild<QTableWidget*>("SourcesTable")->rowCount(), 0);
    hidden.show();
    EXPECT_TRUE(eventually([&] {
        return hidden.settled() &&
               hidden.findChild<QTableWidget*>("SourcesTable")->rowCount() == 5;
    }));
}

TEST_F(SourcesWindow, OpeningWithASourceSelectsItOnceTheReportIsIn) {
    SourcesManager* opened = SourcesManager::open(client, nullptr, {}, spare, 1);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(SourcesManager::open(client, nullptr, {}, QString(), 1), opened);
    EXPECT_EQ(opened->findChild<QTabWidget*>()->currentIndex(), 1);
    SourcesManager::open(client, nullptr, {}, spare, -1);
    EXPECT_TRUE(eventually([&] { return opened->selectedSourceIds() == QStringList{spare}; }));
    EXPECT_EQ(opened->findChild<QTabWidget*>()->currentIndex(), 0);
    delete opened;
}

}  // namespace
}  // namespace tandra
