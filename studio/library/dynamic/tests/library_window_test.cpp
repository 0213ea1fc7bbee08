// The library window over the real core in a saved collection: pictures added in one undo step
// with their copies in the library's folder, orders and fallbacks that send only what they must,
// a rule dragged on the year ribbon as one edit, and the library's unknown members kept through
// every edit.

#include <gtest/gtest.h>

#include <tuple>

#include <sys/stat.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QJsonArray>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "library/dynamic/add_items_dialog.h"
#include "library/dynamic/item_pane.h"
#include "library/dynamic/library_requests.h"
#include "library/dynamic/library_window.h"
#include "library/dynamic/model/library_record.h"
#include "library/dynamic/model/ribbon_placement.h"
#include "library/dynamic/year_ribbon.h"
#include "settings/reveal.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString libraryId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e001");
const QString pictureId = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e002");

const QJsonValue kept = QJsonObject{{"kept", true}};

QJsonObject category(const QString& name) {
    return {{"kind", "category"}, {"slug", name.toLower()}, {"name", name}};
}

class LibraryWindow : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(collection.isValid() && pictures.isValid());
        QString error;
        ASSERT_TRUE(client.open(collection.path(), &error)) << error.toStdString();
    }

    // A Dynamic Source "Games" whose library holds a member the windows do not know.
    void makeLibrary(const QJsonObject& members) {
        QJsonObject library = members;
        library.insert("studio_notes", QJsonObject{{"kept", true}});
        ASSERT_TRUE(client.transact(
            "New library",
            QJsonArray{QJsonObject{
                {"cmd", "create_source"},
                {"id", libraryId},
                {"type_id", "tandra.dynamic"},
                {"name", "Games"},
                {"props", QJsonObject{{"values",
                                       QJsonObject{{"library", QJsonObject{{"t", "opaque"},
                                                                           {"v", library}}}}}}}}}));
    }

    QString picture(const QString& name, QColor colour = Qt::red, QSize size = {8, 8}) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        const QString path = QDir(pictures.path()).filePath(name + ".png");
        image.save(path);
        return path;
    }

    QJsonObject library() const { return dynlib::libraryOf(client, libraryId); }
    QStringList items() const { return dynlib::itemIds(library()); }

    QTemporaryDir collection;
    QTemporaryDir pictures;
    CoreClient client;
};

TEST_F(LibraryWindow, FivePicturesAreOneUndoStepWithTheirCopiesInTheLibrarysFolder) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    QSignalSpy batches(&client, &CoreClient::committed);
    QStringList paths;
    QList<QJsonObject> whens;
    for (const QString name : {"Chess", "Golf", "Darts", "Pool", "Chess"}) {
        paths << picture(name.toLower() + QString::number(paths.size()));
        whens << category(name);
    }
    ASSERT_TRUE(window.addItems(paths, whens));
    EXPECT_EQ(batches.size(), 1);
    EXPECT_EQ(client.undoLabel(), "Add 5 items to Games");
    const QString folder = dynlib::dynamicRequest(client, {{"op", "folder"}, {"source", libraryId}})
                               .value("path")
                               .toString();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_EQ(items().size(), 5);
    QStringList names;
    for (const QString& id : items()) {
        const QJsonObject source = client.readers().source(id);
        names << source.value("name").toString();
        const QString file = dynlib::itemFile(source);
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath())
            << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    EXPECT_EQ(names, (QStringList{"Games: Chess", "Games: Golf", "Games: Darts", "Games: Pool",
                                  "Games: Chess 2"}));
    EXPECT_EQ(window.currentItem(), items().first());
    EXPECT_EQ(library().value("studio_notes"), kept);

    ASSERT_TRUE(client.undo());
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(LibraryWindow, NothingIsAddedWhenARuleIsIncompleteOrACopyFails) {
    makeLibrary({});
    DynamicLibraryWindow window(client, libraryId);
    QSignalSpy batches(&client, &CoreClient::committed);
    const QString good = picture("good");
    EXPECT_FALSE(window.addItems({good, good}, {category("Chess"), category("")}));
    EXPECT_FALSE(window.addItems({good}, {}));
    EXPECT_EQ(batches.size(), 0);
    EXPECT_TRUE(items().isEmpty());
}

TEST_F(LibraryWindow, OrdersThatChangeNothingSendNothing) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("a"), picture("b"), picture("c")},
                                {category("A"), category("B"), category("C")}));
    const QStringList ids = items();
    QSignalSpy batches(&client, &CoreClient::committed);
    EXPECT_FALSE(window.reorderItems(ids));
    EXPECT_FALSE(window.reorderItems({"not-an-item"}));
    EXPECT_FALSE(window.moveItem(ids.first(), -1));
    EXPECT_FALSE(window.moveItem(ids.last(), +1));
    EXPECT_EQ(batches.size(), 0);

    ASSERT_TRUE(window.reorderItems({ids.last()}));
    EXPECT_EQ(items(), (QStringList{ids[2], ids[0], ids[1]}));
    EXPECT_EQ(client.undoLabel(), "Reorder Games");
    ASSERT_TRUE(window.moveItem(ids[0], -1));
    EXPECT_EQ(items(), (QStringList{ids[0], ids[2], ids[1]}));
    EXPECT_EQ(batches.size(), 2);
    EXPECT_EQ(library().value("studio_notes"), kept);
}

TEST_F(LibraryWindow, AFallbackSendsOnlyWhatItsKindNeeds) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("a"), picture("b")}, {category("A"), category("B")}));
    const QStringList ids = items();
    QSignalSpy batches(&client, &CoreClient::committed);
    const auto sent = [&] {
        QStringList cmds;
        for (const QJsonValue& command : batches.takeLast().first().toJsonArray()) {
            cmds << command.toObject().value("cmd").toString();
        }
        return cmds;
    };

    ASSERT_TRUE(window.setFallbackItem(ids[1]));
    EXPECT_EQ(sent(), QStringList{"set_property"});
    EXPECT_EQ(dynlib::fallbackOf(library()), ids[1]);
    EXPECT_EQ(client.undoLabel(), "Show B when nothing matches");

    ASSERT_TRUE(window.clearFallback());
    EXPECT_EQ(sent(), QStringList{"set_property"});
    EXPECT_FALSE(library().contains("fallback"));
    EXPECT_EQ(items(), ids);

    ASSERT_TRUE(window.setFallbackPicture(picture("own")));
    EXPECT_EQ(sent(), QStringList{"add_library_item"});
    const QString own = dynlib::fallbackOf(library());
    ASSERT_FALSE(own.isEmpty());
    EXPECT_FALSE(ids.contains(own));
    EXPECT_TRUE(dynlib::fallbackIsOwnPicture(library()));
    EXPECT_EQ(client.readers().source(own).value("name").toString(), "Games: own");

    // An item in place of the own picture takes the picture out of the library first.
    ASSERT_TRUE(window.setFallbackItem(ids[0]));
    EXPECT_EQ(sent(), (QStringList{"remove_library_item", "set_property"}));
    EXPECT_EQ(dynlib::fallbackOf(library()), ids[0]);

    ASSERT_TRUE(window.setFallbackPicture(picture("own again")));
    ASSERT_TRUE(dynlib::fallbackIsOwnPicture(library()));
    (void)sent();
    ASSERT_TRUE(window.clearFallback());
    EXPECT_EQ(sent(), QStringList{"remove_library_item"});
    EXPECT_FALSE(library().contains("fallback"));
    EXPECT_EQ(items(), ids);
    EXPECT_EQ(library().value("studio_notes"), kept);
}

TEST_F(LibraryWindow, DraggingABarsEndOnTheYearRibbonIsOneRuleEdit) {
    makeLibrary({{"changes_by", "date"}});
    DynamicLibraryWindow window(client, libraryId);
    const QJsonObject march{{"kind", "dates"},
                            {"from", QJsonObject{{"month", 3}, {"day", 1}}},
                            {"to", QJsonObject{{"month", 3}, {"day", 10}}}};
    ASSERT_TRUE(window.addItems({picture("spring")}, {march}));
    ASSERT_TRUE(eventually(
        [&] { return window.ribbon() != nullptr && window.ribbon()->rows().size() == 2; }));
    EXPECT_EQ(window.layoutMode(), "year");
    dynlib::YearRibbon* ribbon = window.ribbon();
    ribbon->setReferenceTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    ribbon->resize(900, ribbon->sizeHint().height());
    const QString item = items().first();
    const double y = ribbon->rowTop(0) + 15;
    // 10 March 2025 is unit 68; the bar ends after it. Drop the end inside 20 March (unit 78).
    const QPointF from(ribbon->xForUnit(69), y);
    const QPointF to(ribbon->xForUnit(78.5), y);
    QSignalSpy batches(&client, &CoreClient::committed);
    QSignalSpy dragged(ribbon, &dynlib::YearRibbon::ruleDragged);
    const auto mouse = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, ribbon->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(ribbon, &event);
    };
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(QEvent::MouseMove, to, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(batches.size(), 1);
    EXPECT_EQ(client.undoLabel(), "Change when spring shows");
    EXPECT_EQ(dynlib::itemWhen(library(), item).value("to").toObject(),
              (QJsonObject{{"month", 3}, {"day", 20}}));
    EXPECT_EQ(library().value("studio_notes"), kept);

    // A press and release on the same end changes nothing and sends nothing.
    const QPointF end(ribbon->xForUnit(79), y);
    mouse(QEvent::MouseButtonPress, end, Qt::LeftButton);
    mouse(QEvent::MouseMove, end, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, end, Qt::NoButton);
    EXPECT_EQ(dragged.size(), 1);
    EXPECT_EQ(batches.size(), 1);
}

TEST_F(LibraryWindow, EachDynamicSourceHasOneWindowAndOthersNone) {
    makeLibrary({});
    QPointer<DynamicLibraryWindow> first =
        DynamicLibraryWindow::openFor(client, libraryId, nullptr);
    ASSERT_TRUE(first);
    EXPECT_EQ(DynamicLibraryWindow::openFor(client, libraryId, nullptr), first.data());
    EXPECT_EQ(DynamicLibraryWindow::openFor(client, pictureId, nullptr), nullptr);
    EXPECT_EQ(first->layoutMode(), "list");
    first->close();
    ASSERT_TRUE(eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return first.isNull();
    }));
    QPointer<DynamicLibraryWindow> second =
        DynamicLibraryWindow::openFor(client, libraryId, nullptr);
    ASSERT_TRUE(second);
    second->close();
}

// Each entry of a menu as "text", "[x] text" when checked, "(off) text" when disabled, "--".
QStringList entries(QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            texts << "--";
            continue;
        }
        texts << QStringLiteral("%1%2%3").arg(action->isChecked() ? "[x] " : "",
                                              action->isEnabled() ? "" : "(off) ", action->text());
    }
    delete menu;
    return texts;
}

TEST_F(LibraryWindow, TheFallbackMenuShowsWhatIsChosenAndTheItemMenuFollowsIt) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    EXPECT_EQ(entries(window.buildFallbackMenu()),
              (QStringList{"[x] Show nothing", "--", "A picture of its own\u2026"}));
    ASSERT_TRUE(
        window.addItems({picture("a"), picture("b")}, {category("Darts"), category("R&D")}));
    const QStringList ids = items();
    EXPECT_EQ(entries(window.buildFallbackMenu()),
              (QStringList{"[x] Show nothing", "--", "Show Darts instead", "Show R&&D instead",
                           "--", "A picture of its own\u2026"}));

    QMenu* menu = window.buildFallbackMenu();
    menu->actions().at(3)->trigger();
    delete menu;
    EXPECT_EQ(client.undoLabel(), "Show R&D when nothing matches");
    EXPECT_EQ(entries(window.buildFallbackMenu()),
              (QStringList{"Show nothing", "--", "Show Darts instead", "[x] Show R&&D instead",
                           "--", "A picture of its own\u2026"}));
    EXPECT_EQ(entries(window.buildItemMenu(ids[1])),
              (QStringList{"Move up", "Move down", "--", "(off) Show this when nothing matches",
                           "Rename\u2026", "--", "Remove from library"}));

    ASSERT_TRUE(window.setFallbackPicture(picture("backdrop")));
    const QString own = dynlib::fallbackOf(library());
    EXPECT_EQ(
        entries(window.buildFallbackMenu()),
        (QStringList{"Show nothing", "[x] Its own picture: backdrop", "--", "Show Darts instead",
                     "Show R&&D instead", "--", "A picture of its own\u2026"}));
    // The own picture is in no list: it can only be renamed or removed.
    EXPECT_EQ(entries(window.buildItemMenu(own)),
              (QStringList{"Rename\u2026", "--", "Remove from library"}));
}

TEST_F(LibraryWindow, APreviewShowsWhatTheCoreWouldChoose) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("chess"), picture("golf")},
                                {category("Chess"), category("Golf")}));
    EXPECT_EQ(window.previewCategory("go"), "");
    EXPECT_EQ(window.previewChip()->text(), "Preview as go: shows nothing");
    ASSERT_TRUE(window.setFallbackItem(items()[1]));
    EXPECT_EQ(window.previewCategory("chess"), "Chess");
    EXPECT_EQ(window.previewChip()->text(), "Preview as Chess");
    EXPECT_EQ(window.previewCategory("go"), "Golf");
    window.stopPreview();
    EXPECT_EQ(window.previewChip()->text(), "Preview as\u2026");
    EXPECT_TRUE(window.showingNow()->text().startsWith("Showing now:"));
}

TEST_F(LibraryWindow, AnItemsOwnDialogClosesWhenTheItemGoes) {
    makeLibrary({{"changes_by", "date"}});
    DynamicLibraryWindow window(client, libraryId);
    const QJsonObject spring{{"kind", "dates"},
                             {"from", QJsonObject{{"month", 3}, {"day", 1}}},
                             {"to", QJsonObject{{"month", 5}, {"day", 31}}}};
    ASSERT_TRUE(window.addItems({picture("spring")}, {spring}));
    ASSERT_TRUE(eventually([&] { return window.layoutMode() == "year"; }));
    const QString item = items().first();
    window.openItem(QString());
    EXPECT_TRUE(window.findChildren<QDialog*>().isEmpty());
    window.openItem(item);
    const QList<QDialog*> dialogs = window.findChildren<QDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    QPointer<QDialog> dialog = dialogs.first();
    EXPECT_EQ(dialog->windowTitle(), "spring");
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(window.removeItem(item));
    EXPECT_EQ(client.undoLabel(), "Remove spring from Games");
    EXPECT_TRUE(eventually([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return dialog.isNull();
    }));
}

TEST_F(LibraryWindow, ARenameSendsOnlyANewNameThatNothingElseBears) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("chess")}, {category("Chess")}));
    ASSERT_TRUE(client.transact(
        "Scene",
        {QJsonObject{{"cmd", "create_scene"}, {"id", pictureId}, {"name", "Games: Golf"}}}));
    const QString item = items().first();
    QSignalSpy batches(&client, &CoreClient::committed);
    EXPECT_FALSE(window.renameItemTo(item, "Chess"));
    EXPECT_FALSE(window.renameItemTo(item, "   "));
    EXPECT_EQ(batches.size(), 0);
    // A new name that differs from the old one in case only is the item's to take.
    ASSERT_TRUE(window.renameItemTo(item, " chess "));
    EXPECT_EQ(client.readers().source(item).value("name").toString(), "Games: chess");
    ASSERT_TRUE(window.renameItemTo(item, "Golf"));
    EXPECT_EQ(client.readers().source(item).value("name").toString(), "Games: Golf 2");
    EXPECT_EQ(client.undoLabel(), "Rename chess");
}

TEST_F(LibraryWindow, TheHeaderTellsWhereTheLibraryIsUsedAndWhatShows) {
    makeLibrary({{"changes_by", "category"}, {"on_air_change", "next_scene"}});
    const QString scene = client.readers().editScene();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const auto layer = [&](const char* id, int number) {
        QJsonObject add = testing_support::fullLayer(scene, canvas, id, libraryId);
        QJsonObject item = add.value("item").toObject();
        item.insert("scene_item_id", number);
        add.insert("item", item);
        return add;
    };
    // Two layers of one scene count it once.
    ASSERT_TRUE(client.transact("Place", {layer("0192f3a0-7a5e-7000-8000-00000000e101", 21),
                                          layer("0192f3a0-7a5e-7000-8000-00000000e102", 22)}));
    DynamicLibraryWindow window(client, libraryId);
    EXPECT_EQ(window.titleLabel()->text(), "Games");
    EXPECT_EQ(window.windowTitle(), "Games \u00b7 Dynamic Source");
    EXPECT_EQ(window.usedInChip()->text(), "Used in 1 scene");
    EXPECT_EQ(window.onAirChip()->text(), "On air: swaps at the next scene");
    QMenu menu;
    window.fillUsedInMenu(&menu);
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions().first()->text(),
              client.readers().scene(scene).value("name").toString());
    EXPECT_FALSE(menu.actions().first()->isEnabled());
    EXPECT_TRUE(window.showingNow()->text().contains("nothing"));
    auto* changesBy = new QMenu;
    window.fillChangesByMenu(changesBy);
    EXPECT_EQ(entries(changesBy), (QStringList{"[x] By game / category", "By stream title",
                                               "By date && seasons", "By time of day"}));
}

TEST_F(LibraryWindow, RuleEditsOfOneItemInItsPaneAreOneUndoStep) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("chess"), picture("golf")},
                                {category("Chess"), category("Golf")}));
    const QStringList ids = items();
    DynamicItemPane pane(client, libraryId);
    pane.showItem(ids[0]);
    QSignalSpy batches(&client, &CoreClient::committed);
    pane.setWhen(category("Chess"));
    EXPECT_EQ(batches.size(), 0) << "the rule it has: nothing sent";
    for (const char* name : {"Draughts", "Go", "Shogi"}) {
        pane.setWhen(category(name));
    }
    EXPECT_EQ(batches.size(), 3);
    EXPECT_EQ(client.undoLabel(), "Change when Chess shows");
    EXPECT_EQ(dynlib::itemWhen(library(), ids[0]), category("Shogi"));
    EXPECT_EQ(library().value("studio_notes"), kept);
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(dynlib::itemWhen(library(), ids[0]), category("Chess"));
    EXPECT_EQ(dynlib::itemWhen(library(), ids[1]), category("Golf"));
}

TEST_F(LibraryWindow, TheLayoutFollowsWhatTheLibraryChangesBy) {
    makeLibrary({{"items", QJsonArray()}});
    DynamicLibraryWindow window(client, libraryId);
    EXPECT_EQ(window.layoutMode(), "list");
    EXPECT_TRUE(window.itemList() != nullptr);
    ASSERT_TRUE(window.setChangesBy("time", "By time of day"));
    EXPECT_EQ(client.undoLabel(), "Lay out Games by time of day");
    ASSERT_TRUE(eventually([&] { return window.layoutMode() == "year"; }));
    EXPECT_EQ(window.itemList(), nullptr);
    EXPECT_TRUE(window.ribbon() != nullptr);
    EXPECT_EQ(window.changesByChip()->text(), "Changes by Time of day");
    EXPECT_EQ(window.usedInChip()->text(), "Not in a scene");
    EXPECT_EQ(library().value("studio_notes"), kept);
}

// The year layout's cards take a third of the list's usable width each, never less than 200.
TEST_F(LibraryWindow, TheYearsCardsShareTheListsWidthInThirds) {
    makeLibrary({{"changes_by", "date"}});
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_EQ(window.layoutMode(), "year");
    window.show();
    QListWidget* cards = window.cardList();
    ASSERT_TRUE(cards != nullptr);
    // What the list's edges and its scroll bar take from its width, shown or hidden.
    const int edges = cards->verticalScrollBar()->sizeHint().width() + 2 * cards->frameWidth() + 4;
    struct Case {
        int usable;
        QSize cell;
    };
    for (const Case& c : {Case{982, {321, 142}}, Case{482, {200, 142}}, Case{618, {200, 142}},
                          Case{621, {201, 142}}}) {
        cards->resize(c.usable + edges, 300);
        EXPECT_EQ(cards->gridSize(), c.cell) << c.usable;
    }
}

// Alt and an arrow move the chosen card, Return opens it; in the list layout the keys are the
// dialog's own.
TEST_F(LibraryWindow, TheYearsKeysMoveAndOpenTheChosenCard) {
    const auto press = [](QWidget& window, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    };
    {
        SCOPED_TRACE("no card chosen: Alt+Down is taken and does nothing");
        makeLibrary({{"changes_by", "date"}});
        DynamicLibraryWindow window(client, libraryId);
        QSignalSpy batches(&client, &CoreClient::committed);
        EXPECT_TRUE(press(window, Qt::Key_Down, Qt::AltModifier));
        EXPECT_TRUE(press(window, Qt::Key_Left, Qt::AltModifier));
        EXPECT_EQ(batches.size(), 0);
    }
    const QJsonObject winter{{"kind", "dates"},
                             {"from", QJsonObject{{"month", 12}, {"day", 1}}},
                             {"to", QJsonObject{{"month", 2}, {"day", 28}}}};
    DynamicLibraryWindow window(client, libraryId);
    ASSERT_TRUE(window.addItems({picture("a"), picture("b"), picture("c")}, {winter, winter, winter}));
    const QStringList ids = items();
    ASSERT_EQ(window.currentItem(), ids.first());
    QSignalSpy batches(&client, &CoreClient::committed);
    struct Case {
        int key;
        QStringList order;
        int batches;
    };
    // The first card: up and left go nowhere; down moves it one on, right one more.
    for (const Case& c : {Case{Qt::Key_Up, ids, 0}, Case{Qt::Key_Left, ids, 0},
                          Case{Qt::Key_Down, {ids[1], ids[0], ids[2]}, 1},
                          Case{Qt::Key_Right, {ids[1], ids[2], ids[0]}, 2}}) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(press(window, c.key, Qt::AltModifier));
        EXPECT_EQ(items(), c.order);
        EXPECT_EQ(batches.size(), c.batches);
    }
    EXPECT_EQ(library().value("studio_notes"), kept);
    EXPECT_TRUE(press(window, Qt::Key_Return, Qt::NoModifier));
    QStringList titles;
    for (QDialog* dialog : window.findChildren<QDialog*>()) {
        titles << dialog->windowTitle();
    }
    EXPECT_EQ(titles, QStringList{"a"});

    ASSERT_TRUE(window.setChangesBy("category", "By game / category"));
    ASSERT_TRUE(eventually([&] { return window.layoutMode() == "list"; }));
    const int before = static_cast<int>(batches.size());
    EXPECT_FALSE(press(window, Qt::Key_Down, Qt::AltModifier));
    EXPECT_EQ(batches.size(), before);
}

// The ribbon's rows and track: where a press lands, where the year is laid out, and how near a
// bar's end a press must be to take it.
TEST_F(LibraryWindow, TheRibbonsRowsAndTrackSitWhereTheyAreDrawn) {
    dynlib::YearRibbon ribbon(client);
    const QJsonObject march{{"kind", "dates"},
                            {"from", QJsonObject{{"month", 3}, {"day", 1}}},
                            {"to", QJsonObject{{"month", 3}, {"day", 10}}}};
    ribbon.setRows({{"a", "A", {}, {}, march}, {"b", "B", {}, {}, march}, {"c", "C", {}, {}, {}}},
                   false);
    ribbon.setReferenceTime(QDateTime(QDate(2025, 6, 1), QTime(12, 0)));
    EXPECT_EQ(ribbon.sizeHint(), QSize(900, 120));
    EXPECT_EQ(ribbon.minimumSizeHint(), QSize(550, 120));
    ribbon.resize(900, 120);
    EXPECT_DOUBLE_EQ(ribbon.xForUnit(0), 190);
    EXPECT_DOUBLE_EQ(ribbon.xForUnit(365), 896);
    ribbon.resize(100, 120);
    EXPECT_DOUBLE_EQ(ribbon.xForUnit(365), 191);  // never less than a pixel
    ribbon.resize(900, 120);

    QSignalSpy selected(&ribbon, &dynlib::YearRibbon::selected);
    QSignalSpy dragged(&ribbon, &dynlib::YearRibbon::ruleDragged);
    const auto click = [&](QPointF at, QPointF to) {
        for (const auto& [type, point, buttons] :
             {std::tuple{QEvent::MouseButtonPress, at, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseMove, to, Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, to, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, point, ribbon.mapToGlobal(point), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&ribbon, &event);
        }
    };
    struct Case {
        double y;
        QStringList selected;
    };
    for (const Case& c : {Case{23, {}}, Case{24, {"a"}}, Case{53.9, {"a"}}, Case{54, {"b"}},
                          Case{113, {"c"}}, Case{114, {}}}) {
        selected.clear();
        click({600, c.y}, {600, c.y});
        QStringList got;
        for (const QList<QVariant>& args : selected) {
            got << args.first().toString();
        }
        EXPECT_EQ(got, c.selected) << c.y;
    }
    // March's bar ends after 10 March (unit 69): 6 pixels off still takes the end, 6.5 don't.
    // Let go in 22 March (unit 80), the end is that day.
    const double end = ribbon.xForUnit(69);
    const double row = ribbon.rowTop(0) + 15;
    const double later = ribbon.xForUnit(80.5);
    click({end + 6, row}, {later, row});
    ASSERT_EQ(dragged.size(), 1);
    EXPECT_EQ(dragged.last().at(1).toJsonObject().value("to").toObject(),
              (QJsonObject{{"month", 3}, {"day", 22}}));
    click({end + 6.5, row}, {later + 30, row});
    EXPECT_EQ(dragged.size(), 1);
}

QPushButton* buttonWithText(QWidget& window, const QString& text) {
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// A named pipe chosen in the file dialog can't be copied: the window says so and why, and adds
// nothing.
TEST_F(LibraryWindow, AChosenFileThatCantBeCopiedIsNamedWithWhy) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    QSignalSpy batches(&client, &CoreClient::committed);
    const QString pipe = QDir(pictures.path()).filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QPushButton* add = buttonWithText(window, "Add pictures\u2026");
    ASSERT_NE(add, nullptr);
    QString said;
    testing_support::whenModal([&](QDialog* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr) << dialog->windowTitle().toStdString();
        testing_support::chooseFile(files, pipe);
        testing_support::whenModal([&](QDialog* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            ASSERT_NE(message, nullptr) << box->windowTitle().toStdString();
            said = message->windowTitle() + " | " + message->text();
            box->accept();
        });
        dialog->accept();
    });
    add->click();
    EXPECT_EQ(said.toStdString(),
              "Add pictures | Nothing can be added.\n\nLeft out:\n\u201cpipe.png\u201d is a "
              "named pipe, not a file that can be copied into the library.");
    EXPECT_EQ(batches.size(), 0);
    EXPECT_TRUE(items().isEmpty());
}

// Names typed into the chooser, a named pipe and a link to a device among them, once the chooser
// lists the folder (it selects the names it shows as they are typed, and its filter hides those
// two): the pictures are offered and the other two named with why, in view, none dropped.
TEST_F(LibraryWindow, FilesTypedIntoTheChooserThatCantBeCopiedAreNamedBesideThePictures) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    picture("a");
    picture("b");
    const QDir folder(pictures.path());
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", folder.filePath("zero")));
    QPushButton* add = buttonWithText(window, "Add pictures\u2026");
    ASSERT_NE(add, nullptr);
    const struct {
        const char* typed;
        const char* title;
    } cases[] = {
        {R"("a.png" "b.png" "pipe" "zero")", "Add 2 pictures"},
        {R"("a.png" "pipe" "zero")", "Add a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QString title;
        QString leftOut;
        bool inView = false;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            ASSERT_NE(files, nullptr) << dialog->windowTitle().toStdString();
            files->setDirectory(folder);
            auto* list = files->findChild<QListView*>("listView");
            ASSERT_NE(list, nullptr);
            ASSERT_TRUE(eventually([&] { return list->model()->rowCount(list->rootIndex()) == 2; }));
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            // Typed into the name field, which has the focus while the user types.
            name->setFocus();
            ASSERT_TRUE(eventually([&] { return name->hasFocus(); }));
            name->setText(c.typed);
            testing_support::whenModal([&](QDialog* adding) {
                title = adding->windowTitle();
                if (auto* box = qobject_cast<QMessageBox*>(adding)) {
                    title += " | " + box->text();
                }
                for (const QLabel* label : adding->findChildren<QLabel*>()) {
                    if (label->isVisibleTo(adding) && label->text().startsWith("Left out")) {
                        leftOut = label->text();
                        inView = adding->rect().contains(QRect(label->mapTo(adding, QPoint()), label->size()));
                    }
                }
                adding->reject();
            });
            dialog->accept();
        });
        add->click();
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(leftOut.contains("\u201cpipe\u201d is a named pipe")) << leftOut.toStdString();
        EXPECT_TRUE(leftOut.contains("\u201czero\u201d links to /dev/zero, a device")) << leftOut.toStdString();
        EXPECT_TRUE(inView);
    }
    EXPECT_TRUE(items().isEmpty());
}

// Without a file manager to show it, "Folder…" names the folder.
TEST_F(LibraryWindow, TheFolderIsNamedWhenNoFileManagerShowsIt) {
    makeLibrary({{"changes_by", "category"}});
    DynamicLibraryWindow window(client, libraryId);
    setRevealLauncher([](const QString&, bool) { return false; });
    const auto launcherBack = qScopeGuard([] { setRevealLauncher({}); });
    QPushButton* folder = buttonWithText(window, "Folder\u2026");
    ASSERT_NE(folder, nullptr);
    QString said;
    testing_support::whenModal([&](QDialog* box) {
        auto* message = qobject_cast<QMessageBox*>(box);
        ASSERT_NE(message, nullptr) << box->windowTitle().toStdString();
        said = message->windowTitle() + " | " + message->text();
        box->accept();
    });
    folder->click();
    const QString path = dynlib::dynamicRequest(client, {{"op", "folder"}, {"source", libraryId}})
                             .value("path")
                             .toString();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(said.toStdString(),
              ("Library folder | No file manager could be started to show this library's folder. "
               "Its pictures are kept in:\n\n" +
               QDir::toNativeSeparators(path))
                  .toStdString());
}

}  // namespace
}  // namespace tandra
