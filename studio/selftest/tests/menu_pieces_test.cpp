// The menu and dialog pieces of the hooks on plain widgets: texts and entries of a menu, answers
// given inside the nested loop of a pop-up or a text dialog, and the small readers.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "inspector/sections/effects_section.h"
#include "testing/scratch_settings.h"
#include "selftest/harness/menu_pieces.h"

namespace tandra::selftest {
namespace {

TEST(MenuPieces, TextsMarkCheckedEntriesAndLeaveSeparatorsOut) {
    QMenu menu;
    menu.addAction("1920x1080");
    QAction* custom = menu.addAction("Custom…");
    custom->setObjectName("CanvasCustom");
    menu.addSeparator();
    QAction* sixty = menu.addAction("60 fps");
    sixty->setCheckable(true);
    sixty->setChecked(true);
    EXPECT_EQ(menuTexts(&menu), (QStringList{"1920x1080", "Custom…", "60 fps [x]"}));
    EXPECT_EQ(actionByObjectName(&menu, "CanvasCustom"), custom);
    EXPECT_EQ(actionByObjectName(&menu, "FpsCustom"), nullptr);
    EXPECT_TRUE(menuTexts(nullptr).isEmpty());
}

TEST(MenuPieces, ThePopupsLastMatchingEntryIsTriggeredAfterTheMenuCloses) {
    QWidget window;
    window.resize(200, 200);
    window.show();
    QMenu menu(&window);
    QStringList triggered;
    for (const char* text : {"Color", "Image", "Color"}) {
        QAction* action = menu.addAction(text);
        const int at = menu.actions().size();
        QObject::connect(action, &QAction::triggered, [&triggered, &menu, at] {
            triggered << QString::number(at) + (menu.isVisible() ? " open" : " closed");
        });
    }
    menu.insertSeparator(menu.actions().at(1));
    QStringList texts;
    bool picked = false;
    QTimer::singleShot(200, &window, [&] { picked = pickLastFromPopup(texts, "Color"); });
    QTimer::singleShot(5000, &menu, &QMenu::close);  // only a hang gets here
    menu.exec(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(picked);
    EXPECT_EQ(texts, (QStringList{"Color", "Image", "Color"}));
    EXPECT_EQ(triggered, (QStringList{"3 closed"})) << "the third entry, the later Color, after the menu closed";

    QStringList none;
    EXPECT_FALSE(pickLastFromPopup(none, "Color")) << "no pop-up";
    EXPECT_TRUE(none.isEmpty());
}

TEST(MenuPieces, OnlyTheLastSubmenuOfItsNameIsSearched) {
    QWidget window;
    window.resize(200, 200);
    window.show();
    QMenu menu(&window);
    int first = 0;
    int second = 0;
    QObject::connect(menu.addMenu("Help")->addAction("Start a Fresh Log"), &QAction::triggered, [&first] { ++first; });
    QMenu* help = menu.addMenu("Help");
    QObject::connect(help->addAction("Start a Fresh Log"), &QAction::triggered, [&second] { ++second; });
    bool picked = false;
    QTimer::singleShot(200, &window, [&] { picked = pickFromSubmenu("Help", "Start a Fresh Log"); });
    QTimer::singleShot(5000, &menu, &QMenu::close);
    menu.exec(window.mapToGlobal(QPoint(10, 10)));
    EXPECT_TRUE(picked);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(MenuPieces, TheSceneMenuMustLeadToWhenComingFrom) {
    QWidget window;
    window.resize(200, 200);
    window.show();
    struct Case {
        bool inner;
        bool fails;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        QMenu menu(&window);
        QMenu* into = menu.addMenu("Transition into this scene");
        if (c.inner) {
            into->addMenu("When coming from…")->addAction("Scene 2");
        }
        QStringList failures;
        QTimer::singleShot(200, &window, [&failures] { checkComingFromMenu(failures); });
        QTimer::singleShot(5000, &menu, &QMenu::close);  // only a hang gets here
        menu.exec(window.mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(failures.isEmpty(), !c.fails);
        if (c.fails) {
            EXPECT_EQ(failures, QStringList{"no \"When coming from…\" in the scene's menu"});
        }
    }
    QStringList failures;
    checkComingFromMenu(failures);
    EXPECT_EQ(failures.size(), 1) << "no menu open is a failure too";
}

TEST(MenuPieces, ASectionIsScrolledToTheTopOfItsArea) {
    QScrollArea area;
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    QWidget* section = nullptr;
    for (int i = 0; i < 20; ++i) {
        auto* row = new QLabel(QString("Row %1").arg(i));
        row->setMinimumHeight(40);
        layout->addWidget(row);
        if (i == 12) {
            section = row;
        }
    }
    area.setWidget(content);
    area.resize(200, 150);
    area.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(scrollSectionToTop(section));
    EXPECT_EQ(area.verticalScrollBar()->value(), section->y());
    EXPECT_GT(section->y(), 0);
    QWidget loose;
    EXPECT_FALSE(scrollSectionToTop(&loose)) << "no scroll area holds it";
}

TEST(MenuPieces, TheEffectsSectionIsBroughtIntoItsScrollAreasView) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testing_support::keepSettingsIn(folder.filePath("settings"));
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(folder.filePath("collection"), &error)) << error.toStdString();
    QWidget window;
    EXPECT_FALSE(showEffectsSection(&window)) << "no effects section";
    EXPECT_FALSE(showEffectsSection(nullptr));
    auto* windowLayout = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    windowLayout->addWidget(area);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < 30; ++i) {
        auto* row = new QLabel(QString("Row %1").arg(i));
        row->setMinimumHeight(40);
        layout->addWidget(row);
    }
    auto* section = new EffectsSection(client, QString(), {});
    layout->addWidget(section);
    area->setWidget(content);
    window.resize(300, 200);
    window.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(area->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(showEffectsSection(&window));
    const int top = section->mapTo(content, QPoint(0, 0)).y();
    const int value = area->verticalScrollBar()->value();
    EXPECT_GT(value, 0);
    // Its top (or as much of it as the view holds) is within the view now.
    EXPECT_LE(value, top);
    EXPECT_GT(value + area->viewport()->height(), top);
}

TEST(MenuPieces, TheBannerTestsWaitsHoldOnlyForTheirExactTitles) {
    QWidget editor;
    auto* title = new QLineEdit(&editor);
    EXPECT_FALSE(bannerFirstTitleShown(nullptr));
    title->setText("Day 1");
    EXPECT_TRUE(bannerFirstTitleShown(title));
    title->setText("Day 1 ");
    EXPECT_FALSE(bannerFirstTitleShown(title));
    title->setText("Mine again");
    editor.setEnabled(false);
    EXPECT_FALSE(bannerOwnTextKept(&editor, title)) << "the editor is still waiting";
    editor.setEnabled(true);
    EXPECT_TRUE(bannerOwnTextKept(&editor, title));
    EXPECT_FALSE(bannerLaterTitleShown(title));
    title->setText("Day 4 from Twitch");
    EXPECT_TRUE(bannerLaterTitleShown(title));
    EXPECT_FALSE(bannerOwnTextKept(&editor, title));
}

TEST(MenuPieces, ATextDialogIsAnsweredAndAccepted) {
    struct Case {
        QString shown;
        bool asked;
    };
    for (const Case& c : {Case{"Backdrop", true}, Case{"Other", false}}) {
        QInputDialog dialog;
        dialog.setTextValue(c.shown);
        bool asked = !c.asked;
        QTimer::singleShot(200, &dialog, [&asked] { asked = answerTextDialog("Backdrop", "Backdrop renamed"); });
        QTimer::singleShot(5000, &dialog, &QDialog::reject);
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(dialog.textValue(), "Backdrop renamed");
    }
    EXPECT_FALSE(answerTextDialog("Backdrop", "x")) << "no modal dialog";
}

TEST(MenuPieces, TheMergeDialogsArePicturedAcceptedThenRejected) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        bool managerSaved;
        int code;
    };
    for (const Case& c : {Case{true, 0}, Case{false, 3}}) {
        const QString base = folder.filePath(c.managerSaved ? "saved" : "unsaved");
        QObject context;
        QEventLoop run;
        answerMergeDialogs(&context, base, c.managerSaved, [&run](int code) { run.exit(code); });
        QDialog pick;
        pick.resize(100, 60);
        QTimer::singleShot(10000, &pick, &QDialog::reject);  // only a hang gets here
        QDialog confirm;
        confirm.resize(100, 60);
        QTimer::singleShot(20000, &confirm, &QDialog::accept);  // only a hang gets here
        int code = -1;
        QTimer::singleShot(0, &run, [&] {
            EXPECT_EQ(pick.exec(), QDialog::Accepted) << "the first dialog is accepted";
            EXPECT_EQ(confirm.exec(), QDialog::Rejected) << "the second is rejected";
        });
        code = run.exec();
        EXPECT_EQ(code, c.code);
        EXPECT_FALSE(QImage(base + "-merge-pick.png").isNull());
        EXPECT_FALSE(QImage(base + "-merge-confirm.png").isNull());
    }
}

TEST(MenuPieces, SmallReaders) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"Tandra 2.mp4", "Tandra 1.mp4", "Replay 1.mp4", "Tandra 3.mkv"}) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(folder.path()).mkdir("Tandra folder.mp4");
    EXPECT_EQ(filesMatching(folder.path(), "Tandra *.mp4"), (QStringList{"Tandra 1.mp4", "Tandra 2.mp4"}));
    EXPECT_EQ(filesMatching(folder.path(), "Replay*.mp4"), (QStringList{"Replay 1.mp4"}));
    EXPECT_TRUE(filesMatching(folder.filePath("missing"), "*").isEmpty());

    const QJsonObject library{
        {"items", QJsonArray{QJsonObject{{"source", "a"}, {"when", QJsonObject{{"to", QJsonObject{{"month", 5}, {"day", 31}}}}}},
                             QJsonObject{{"source", "a"}, {"when", QJsonObject{{"to", QJsonObject{{"month", 1}, {"day", 1}}}}}}}}};
    const StateReaders state(QJsonObject{
        {"collection",
         QJsonObject{{"sources", QJsonArray{QJsonObject{
                                     {"id", "lib"},
                                     {"props", QJsonObject{{"values", QJsonObject{{"library", QJsonObject{{"t", "json"}, {"v", library}}}}}}}}}}}}});
    EXPECT_EQ(libraryItemEnd(state, "lib", "a"), (QJsonObject{{"month", 5}, {"day", 31}})) << "the first item of it";
    EXPECT_TRUE(libraryItemEnd(state, "lib", "b").isEmpty());
    EXPECT_TRUE(libraryItemEnd(state, "none", "a").isEmpty());

    QImage(1920, 1080, QImage::Format_RGB32).save(folder.filePath("whole.png"));
    QImage(1280, 720, QImage::Format_RGB32).save(folder.filePath("small.png"));
    QStringList notes;
    QStringList failures;
    for (const char* name : {"whole.png", "small.png", "", "missing.png"}) {
        checkSceneScreenshot(folder.path(), name, notes, failures);
    }
    EXPECT_EQ(notes, QStringList{"scene whole.png"});
    EXPECT_EQ(failures, (QStringList{"the scene's screenshot: small.png", "the scene's screenshot: ",
                                     "the scene's screenshot: missing.png"}));

    const StateReaders sources(QJsonObject{
        {"collection", QJsonObject{{"sources", QJsonArray{QJsonObject{{"id", "mic"}, {"audio", QJsonObject{{"gain_db", -6.5}}}},
                                                          QJsonObject{{"id", "card"}}}}}}});
    EXPECT_EQ(faderGain(sources, "mic").toDouble(), -6.5);
    EXPECT_TRUE(faderGain(sources, "card").isUndefined());

    QLabel label("Exactly this wide");
    const int text = int(std::ceil(QFontMetricsF(label.font()).horizontalAdvance(label.text())));
    label.setContentsMargins(0, 0, 0, 0);
    label.resize(text, 30);
    EXPECT_TRUE(labelFitsText(label));
    label.resize(text - 1, 30);
    EXPECT_FALSE(labelFitsText(label));

    std::unique_ptr<QSettings> store(openSettingsStore("Dunmere"));
    EXPECT_EQ(store->format(), QSettings::IniFormat);
    EXPECT_EQ(store->applicationName(), "Tandra Studio");
    EXPECT_EQ(store->organizationName(), "Dunmere");
}

TEST(MenuPieces, FixturesAnswersTheFirstRowsMenuAndTheRestyleTimer) {
    const QJsonObject fixture{{"running", QJsonObject{{"apps", QJsonArray{"a"}}}}, {"installed", QJsonArray{}}};
    EXPECT_EQ(fixtureMember(fixture, "running").value("apps").toArray().size(), 1);
    EXPECT_TRUE(fixtureMember(fixture, "installed").isEmpty()) << "not an object";
    EXPECT_TRUE(fixtureMember(fixture, "missing").isEmpty());

    auto answer = std::make_shared<int>(-1);
    const auto record = answerRecorder(answer);
    record(true);
    EXPECT_EQ(*answer, 1);
    record(false);
    EXPECT_EQ(*answer, 0) << "the last answer is kept";

    QListWidget list;
    list.resize(200, 200);
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> asked;
    QObject::connect(&list, &QListWidget::customContextMenuRequested, [&asked](QPoint at) { asked << at; });
    openFirstRowMenu(&list);
    EXPECT_TRUE(asked.isEmpty()) << "an empty list is left alone";
    list.addItem("Scene 1");
    list.addItem("Scene 2");
    list.show();
    openFirstRowMenu(&list);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), list.visualItemRect(list.item(0)).center());

    const int before = QApplication::topLevelWidgets().size();
    const double ms = timeStyleSheetRestyle();
    EXPECT_GT(ms, 0);
    EXPECT_LT(ms, 1e9);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << "the panel is gone";
}

}  // namespace
}  // namespace tandra::selftest
