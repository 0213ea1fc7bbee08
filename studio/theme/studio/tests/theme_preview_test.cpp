// The preview Theme Studio shows the draft in: nothing on its stage takes a key, the focus or a
// click while the editor beside it does; its places; the strip of examples fitted to its content;
// the sample dialog's spacing from the theme; the core's sample chat; and still pictures of a
// theme at any size.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cstdint>

#include "chat/chat_model.h"
#include "core/optional_core_entry.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "theme/engine/theme_document.h"
#include "theme/engine/token_catalogue.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/theme_preview.h"
#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

using testing_support::eventually;

class PreviewStage : public testing::Test {
  protected:
    void SetUp() override {
        saved_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data_.path().toUtf8());
        testing_support::keepSettingsIn(settings_.path());
        ASSERT_TRUE(QDir().mkpath(ThemeManager::userThemesDir()));
        ThemeManager::instance().rescan();
        ASSERT_TRUE(ThemeManager::instance().apply("studio-dark"));
    }
    void TearDown() override {
        QDir(ThemeManager::userThemesDir()).removeRecursively();
        ThemeManager::instance().rescan();
        ThemeManager::instance().apply("studio-dark");
        QSettings().clear();
        if (saved_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", saved_);
        }
    }
    static int fittedHeight(const ThemePreview& preview) {
        return preview.examplesArea()->widget()->sizeHint().height() +
               preview.examplesArea()->horizontalScrollBar()->sizeHint().height() + 2;
    }

    QTemporaryDir data_;
    QTemporaryDir settings_;
    QByteArray saved_;
};

// The window hands the preview its own header bar: it goes on top of the stage, marked as the
// header, its live and record buttons as what is on air; without a maker there is none.
TEST_F(PreviewStage, TheWindowsHeaderBarTopsTheStageWithItsOnAirButtons) {
    QPointer<QWidget> made;
    setPreviewHeaderBarMaker([&made](const QString&) {
        auto* bar = new QWidget;
        auto* row = new QHBoxLayout(bar);
        for (const char* name : {"LiveButton", "RecordButton", "SettingsButton"}) {
            auto* button = new QToolButton(bar);
            button->setObjectName(name);
            button->setText(name);
            row->addWidget(button);
        }
        made = bar;
        return bar;
    });
    {
        ThemePreview preview;
        setPreviewHeaderBarMaker({});
        preview.resize(1200, 900);
        preview.show();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(preview.stage()->layout()->itemAt(0)->widget(), made.data());
        EXPECT_EQ(preview.widgetsFor("header"), QList<QWidget*>{made.data()});
        QStringList onAir;
        for (QWidget* widget : preview.widgetsFor("on-air"))
            onAir << widget->objectName();
        EXPECT_EQ(onAir, (QStringList{"LiveButton", "RecordButton"}));
        EXPECT_FALSE(preview.visibleRect(made).isEmpty());
    }
    EXPECT_TRUE(made.isNull());
    ThemePreview bare;
    EXPECT_TRUE(bare.widgetsFor("header").isEmpty());
}

// The title a header bar is made with is the text the preview was given: the live preview's,
// Theme Studio's (its own and its bundle picture's) and a still picture's.
TEST_F(PreviewStage, TheHeaderBarIsTitledWithTheTextThePreviewWasGiven) {
    QStringList titles;
    setPreviewHeaderBarMaker([&titles](const QString& title) {
        titles << title;
        return new QLabel(title);
    });
    {
        ThemePreview preview(nullptr, true, "Friday show");
        ASSERT_EQ(preview.widgetsFor("header").size(), 1);
        EXPECT_EQ(qobject_cast<QLabel*>(preview.widgetsFor("header").first())->text(), "Friday show");
    }
    EXPECT_FALSE(renderThemePreview(ThemeManager::instance().current(), QSize(320, 200), "Late show").isNull());
    {
        ThemeStudio studio({}, nullptr, {}, "Sunday show");
        EXPECT_EQ(studio.headerText(), "Sunday show");
        studio.refresh(true);
        EXPECT_FALSE(studio.bundlePreview().isNull());
    }
    setPreviewHeaderBarMaker({});
    EXPECT_EQ(titles, (QStringList{"Friday show", "Late show", "Sunday show", "Sunday show"}));
}

// The window's panels: Scenes over Layers on the left, the inspector on the right, each marked as
// its place, and the examples under all of them.
TEST_F(PreviewStage, TheWindowsPanelsFlankTheDocksWithTheExamplesUnderAll) {
    QHash<QString, QPointer<QWidget>> made;
    setPreviewPanelMaker([&made](const QString& place) -> QWidget* {
        auto* panel = new QLabel(place);
        panel->setMinimumSize(160, 160);
        made.insert(place, panel);
        return panel;
    });
    ThemePreview preview;
    setPreviewPanelMaker({});
    preview.resize(1600, 1000);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    ASSERT_EQ(made.size(), 3);
    const auto at = [&](QWidget* widget) { return widget->mapTo(preview.stage(), QPoint(0, 0)); };
    for (const QString& place : {QString("scenes"), QString("layers"), QString("inspector")}) {
        SCOPED_TRACE(place.toStdString());
        ASSERT_FALSE(made.value(place).isNull());
        EXPECT_EQ(preview.widgetsFor(place), QList<QWidget*>{made.value(place).data()});
        EXPECT_FALSE(preview.visibleRect(made.value(place)).isEmpty());
    }
    EXPECT_LT(at(made.value("scenes")).y(), at(made.value("layers")).y());
    EXPECT_LT(at(made.value("scenes")).x(), at(preview.docks()).x());
    EXPECT_GT(at(made.value("inspector")).x(), at(preview.docks()).x());
    ASSERT_NE(preview.examplesDock(), nullptr);
    const int examplesTop = at(preview.examplesDock()).y();
    for (QWidget* above : std::initializer_list<QWidget*>{made.value("layers"), made.value("inspector"), preview.docks()})
        EXPECT_LE(at(above).y() + above->height(), examplesTop);
}

TEST_F(PreviewStage, NothingOnTheStageTakesKeysFocusOrClicksWhileTheEditorBesideItDoes) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* editor = new QLineEdit;
    layout->addWidget(editor);
    auto* preview = new ThemePreview;
    layout->addWidget(preview);
    window.resize(1200, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QLineEdit* staged = nullptr;
    for (QLineEdit* field : preview->stage()->findChildren<QLineEdit*>()) {
        if (field->isEnabled() && field->isVisible() && !staged)
            staged = field;
    }
    ASSERT_NE(staged, nullptr);
    for (QLineEdit* field : {editor, staged}) {
        SCOPED_TRACE(field == editor ? "editor" : "stage");
        const bool free = field == editor;
        field->clear();
        field->setFocus();
        EXPECT_EQ(field->hasFocus(), free);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
        QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, "a");
        QApplication::sendEvent(field, &shortcut);
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
        EXPECT_EQ(field->text(), free ? "a" : "");
    }
    // A click on the stage finds none of its widgets.
    const auto* start = preview->stage()->findChild<QPushButton*>();
    ASSERT_NE(start, nullptr);
    const QPoint inside = start->mapTo(preview, start->rect().center());
    QWidget* hit = preview->childAt(inside);
    EXPECT_TRUE(hit == nullptr || !preview->stage()->isAncestorOf(hit));
}

TEST_F(PreviewStage, TheSamplesCarryThePlacesTheRealPanelsDontShow) {
    ThemePreview preview;
    preview.resize(1600, 1000);
    preview.show();
    // The header bar and the scenes, layers and inspector panels are the studio window's own.
    const QStringList panels{"header", "on-air", "scenes", "layers", "inspector"};
    for (const TokenArea& place : tokenAreas()) {
        const bool carried = !preview.widgetsFor(place.key).isEmpty();
        EXPECT_EQ(carried, !panels.contains(place.key)) << place.key.toStdString();
    }
    ASSERT_NE(preview.sampleMenu(), nullptr);
    EXPECT_TRUE(eventually([&] { return preview.sampleMenu()->activeAction() == preview.sampleMenu()->actions().first(); }));
    // Marking the list already marked does nothing more.
    preview.setMarked({"tooltip"});
    EXPECT_EQ(preview.exampleHighlight()->marked(), QStringList{"tooltip"});
    preview.highlight({"tooltip"}, "line", "advice");
    EXPECT_EQ(preview.targetNames(), QStringList{"tooltip"});
    preview.highlight({}, {}, {});
    EXPECT_TRUE(preview.targetNames().isEmpty());
}

TEST_F(PreviewStage, TheExamplesStripIsFittedToItsContentAndOnlyWithTheStrip) {
    ThemePreview bare(nullptr, false);
    EXPECT_EQ(bare.examplesArea(), nullptr);
    EXPECT_EQ(bare.examplesDock(), nullptr);
    EXPECT_EQ(bare.sampleMenu(), nullptr);
    EXPECT_FALSE(bare.fitsExamples());
    bare.resize(800, 500);

    ThemePreview preview;
    ASSERT_TRUE(preview.fitsExamples());
    preview.resize(1400, 900);
    preview.show();
    EXPECT_TRUE(eventually([&] { return preview.examplesArea()->height() == fittedHeight(preview); }));
    // Smaller: the panes above give room in order, none below 120 pixels, the strip keeps its own.
    const auto settled = [&] {
        const QList<int> sizes = preview.docks()->sizes();
        return preview.examplesArea()->height() == fittedHeight(preview) && sizes.size() == 3 &&
               sizes[0] >= 120 && sizes[1] >= 120;
    };
    EXPECT_TRUE(eventually(settled));
    preview.resize(1400, 520);
    EXPECT_TRUE(eventually(settled));
    // A full restyle changes the sizes: fitted again.
    ASSERT_TRUE(ThemeManager::instance().apply("studio-light"));
    EXPECT_TRUE(eventually([&] { return preview.examplesArea()->height() == fittedHeight(preview); }));
}

TEST_F(PreviewStage, TheDialogSampleTakesItsSpacingFromTheThemeButNotFromAColourChange) {
    ThemeDocument roomy;
    roomy.id = "roomy";
    roomy.name = "Roomy";
    roomy.extends = "studio-dark";
    roomy.tokens.insert("space.l", 20);
    roomy.tokens.insert("space.m", 8);
    QFile file(ThemeManager::userThemesDir() + "/roomy.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(roomy.toJson());
    file.close();
    ThemeManager::instance().rescan();

    ThemePreview preview;
    auto* dialog = preview.stage()->findChild<QWidget*>("PreviewDialog");
    ASSERT_NE(dialog, nullptr);
    QLayout* layout = dialog->layout();
    EXPECT_EQ(layout->contentsMargins().left(), ThemeManager::instance().number("space.l"));
    ASSERT_TRUE(ThemeManager::instance().apply("roomy"));
    EXPECT_EQ(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_EQ(layout->spacing(), 8);
    ThemeManager::instance().setColours({{"color.accent", QColor("#AA3355")}});
    EXPECT_EQ(layout->contentsMargins(), QMargins(20, 20, 20, 20));
    EXPECT_EQ(layout->spacing(), 8);
}

TEST_F(PreviewStage, TheChatShowsTheCoresSampleEventsNumberedInOrder) {
    using SampleEntry = char*(const char*, uint32_t);
    auto* sample = optionalCoreEntry<SampleEntry>("core_sample_chat_event");
    if (!sample)
        sample = optionalCoreEntry<SampleEntry>("core_chat_sample_event");
    auto* release = optionalCoreEntry<void(char*)>("core_free_string");
    ASSERT_NE(sample, nullptr) << "the core in this process has no sample chat events";
    ASSERT_NE(release, nullptr);
    QStringList expected;
    const std::pair<const char*, uint32_t> asked[] = {{"message", 0}, {"follow", 2}, {"message", 1}, {"sub", 3},
                                                      {"support", 0}, {"redemption", 1}, {"message", 2}, {"raid", 3}};
    for (const auto& [kind, index] : asked) {
        if (char* answer = sample(kind, index)) {
            expected << QJsonDocument::fromJson(answer).object().value("type").toString();
            release(answer);
        }
    }
    ASSERT_FALSE(expected.isEmpty());

    std::unique_ptr<QWidget> chat(sampleChat());
    auto* view = chat->findChild<QListView*>();
    ASSERT_NE(view, nullptr);
    auto* model = qobject_cast<chat::ChatModel*>(view->model());
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), expected.size());
    for (int row = 0; row < model->rowCount(); ++row) {
        EXPECT_EQ(model->rowAt(row).value("type").toString(), expected[row]) << row;
        EXPECT_EQ(chat::eventId(model->rowAt(row)), row + 1);
    }
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::NoSelection);
    EXPECT_FALSE(ExampleHighlight(chat.get(), nullptr).widgetsFor("chat").isEmpty());
}

TEST_F(PreviewStage, APictureOfAThemeHasExactlyTheAskedSize) {
    const ThemeLoadResult light = ThemeManager::instance().load("studio-light");
    ASSERT_TRUE(light.ok);
    for (const Theme& theme : {ThemeManager::instance().current(), light.theme}) {
        for (const QSize size : {QSize(1280, 800), QSize(1000, 1000), QSize(320, 200)}) {
            SCOPED_TRACE(theme.id.toStdString() + " " + std::to_string(size.width()) + "x" +
                         std::to_string(size.height()));
            const QImage picture = renderThemePreview(theme, size);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), size);
            // Drawn in that theme: its corner is one of the theme's own backgrounds.
            const QString corner = QColor(picture.pixel(1, picture.height() - 2)).name();
            EXPECT_TRUE(corner == theme.color("color.window").name() || corner == theme.color("color.surface").name())
                << corner.toStdString();
        }
    }
    // A theme without its tokens can't be styled: no picture.
    EXPECT_TRUE(renderThemePreview(Theme{}, QSize(1280, 800)).isNull());
}

}  // namespace
}  // namespace tandra
