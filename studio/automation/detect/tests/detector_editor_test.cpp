// The detector editor over a collection on the real core: what a new and an old record show,
// when Save may be pressed, the watch list's order, search and roles, and the record it gives
// back, which the core takes and keeps.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>

#include "automation/detect/tests/detect_fixture.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using namespace testing_support;

class DetectorEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        keepSettingsIn(settings.path());
        QString error;
        ASSERT_TRUE(client.open(folder.path(), &error)) << error.toStdString();
        const QString canvas = client.readers().mainCanvas().value("id").toString();
        const QString scene = client.readers().programScene();
        ASSERT_TRUE(client.transact(
            "Sources", QJsonArray{colourSource(redSource, "Red", 1, 0, 0),
                                  fullLayer(scene, canvas, redLayer, redSource),
                                  colourSource(zuluSource, "zulu board", 0, 1, 0),
                                  colourSource(alphaSource, "Alpha", 0, 0, 1),
                                  plainSource(screenSource, "tandra.display_capture", "Screen"),
                                  plainSource(micSource, "tandra.audio_input", "Mic")}));
        picture = writePicture(folder.filePath("menu.png"));
    }

    static QListWidget* watchList(DetectorEditor& editor) {
        return editor.findChild<QListWidget*>("DetectWatch");
    }

    static QStringList rows(DetectorEditor& editor) {
        QStringList out;
        QListWidget* list = watchList(editor);
        for (int i = 0; i < list->count(); ++i) {
            out.append(list->item(i)->text() +
                       (list->item(i)->checkState() == Qt::Checked ? "*" : ""));
        }
        return out;
    }

    QTemporaryDir folder;
    QTemporaryDir settings;
    CoreClient client;
    QString picture;
};

TEST_F(DetectorEditorTest, ANewDetectorStartsFromTheDefaultsWithSaveOff) {
    DetectorEditor editor(client, {}, {});
    EditorParts parts(editor);
    EXPECT_EQ(editor.windowTitle(), "New detector");
    const QJsonObject made = editor.detector();
    EXPECT_EQ(made.value("id").toString().size(), 36) << "a fresh id";
    ASSERT_EQ(parts.region.size(), 4);
    EXPECT_EQ((QList<double>{parts.region[0]->value(), parts.region[1]->value(),
                             parts.region[2]->value(), parts.region[3]->value()}),
              (QList<double>{40, 40, 20, 20}));
    EXPECT_EQ(parts.enter->text(), "80.0 %");
    EXPECT_EQ(parts.exit->text(), "70.0 %");
    EXPECT_EQ(parts.kind->currentText(), "A picture");
    EXPECT_EQ(parts.steadiness->currentText(), "Balanced");
    EXPECT_EQ(parts.seenWhen, nullptr) << "no \"also\" pictures: no Any/All choice";
    auto* mirrors = [&] {
        for (QCheckBox* box : editor.findChildren<QCheckBox*>()) {
            if (box->text().startsWith("Count it as showing"))
                return box;
        }
        return static_cast<QCheckBox*>(nullptr);
    }();
    ASSERT_NE(mirrors, nullptr);
    EXPECT_TRUE(mirrors->isChecked());
    EXPECT_FALSE(mirrors->isEnabled());
    EXPECT_EQ(editor.findChild<QLabel*>("Muted")->text(), "No picture yet");
    EXPECT_FALSE(parts.save->isEnabled());
}

TEST_F(DetectorEditorTest, SaveWaitsForAWholeForm) {
    struct Case {
        const char* what;
        std::function<void(EditorParts&)> change;
        bool enabled;
    };
    const Case cases[] = {
        {"as read", [](EditorParts&) {}, true},
        {"gone below above seen at", [](EditorParts& p) { p.exit->setValue(90); }, false},
        {"gone below equal to seen at", [](EditorParts& p) { p.exit->setValue(85); }, true},
        {"no width", [](EditorParts& p) { p.region[2]->setValue(0); }, false},
        {"past the right edge",
         [](EditorParts& p) {
             p.region[0]->setValue(60.1);
             p.region[2]->setValue(40);
         },
         false},
        {"exactly up to the right edge",
         [](EditorParts& p) {
             p.region[0]->setValue(60);
             p.region[2]->setValue(40);
         },
         true},
        {"a name of spaces", [](EditorParts& p) { p.name->setText("   "); }, false},
        {"words in a pattern",
         [](EditorParts& p) {
             p.kind->setCurrentIndex(1);
             p.mode->setCurrentIndex(2);
             p.words->setText("Victory");
         },
         true},
        {"a broken pattern",
         [](EditorParts& p) {
             p.kind->setCurrentIndex(1);
             p.mode->setCurrentIndex(2);
             p.words->setText("(");
         },
         false},
        {"the same words read plainly",
         [](EditorParts& p) {
             p.kind->setCurrentIndex(1);
             p.words->setText("(");
         },
         true},
        {"words of spaces",
         [](EditorParts& p) {
             p.kind->setCurrentIndex(1);
             p.words->setText("   ");
         },
         false},
    };
    for (const Case& c : cases) {
        DetectorEditor editor(client, {}, raceRecord(picture));
        EditorParts parts(editor);
        c.change(parts);
        EXPECT_EQ(parts.save->isEnabled(), c.enabled) << c.what;
    }
    // A picture that isn't there, and a detector watching nothing.
    DetectorEditor missing(client, {}, raceRecord(folder.filePath("gone.png")));
    EXPECT_FALSE(EditorParts(missing).save->isEnabled());
    EXPECT_EQ(missing.findChild<QLabel*>("Muted")->text(), "gone.png (not found)");
    QJsonObject unwatched = raceRecord(picture);
    unwatched.insert("watch", QJsonArray{});
    DetectorEditor none(client, {}, unwatched);
    EXPECT_FALSE(EditorParts(none).save->isEnabled());
}

TEST_F(DetectorEditorTest, WatchedSourcesComeFirstInTheirOrderThenCapturesThenByName) {
    QJsonObject record = raceRecord(picture);
    record.insert("watch", QJsonArray{QJsonObject{{"source", zuluSource}, {"role", "Player 1"}},
                                      QJsonObject{{"source", redSource}}});
    DetectorEditor editor(client, {}, record);
    // The microphone is never offered; the screen capture leads the unwatched ones.
    EXPECT_EQ(rows(editor), (QStringList{"Player 1 (zulu board)*", "Red*", "Screen", "Alpha"}));

    EditorParts parts(editor);
    parts.search->setText("ALP");
    QListWidget* list = watchList(editor);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) {
        if (!list->item(i)->isHidden())
            shown.append(list->item(i)->text());
    }
    EXPECT_EQ(shown, (QStringList{"Player 1 (zulu board)", "Red", "Alpha"}))
        << "ticked rows stay whatever the search";
    parts.search->clear();

    // A role given to an unticked row ticks it; clearing the role shows the bare name.
    QListWidgetItem* alpha = list->item(3);
    whenModal([](QDialog* dialog) {
        auto* ask = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->labelText(), "Role for Alpha (optional)");
        ask->setTextValue("  Player 2 ");
        ask->accept();
    });
    editor.editRole(alpha);
    EXPECT_EQ(alpha->text(), "Player 2 (Alpha)");
    EXPECT_EQ(alpha->checkState(), Qt::Checked);
    EXPECT_EQ(editor.detector().value("watch").toArray(),
              (QJsonArray{QJsonObject{{"source", zuluSource}, {"role", "Player 1"}},
                          QJsonObject{{"source", redSource}},
                          QJsonObject{{"source", alphaSource}, {"role", "Player 2"}}}));
    whenModal([](QDialog* dialog) {
        auto* ask = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(ask, nullptr);
        EXPECT_EQ(ask->textValue(), "Player 2");
        ask->setTextValue("");
        ask->accept();
    });
    editor.editRole(alpha);
    EXPECT_EQ(alpha->text(), "Alpha");
}

TEST_F(DetectorEditorTest, TheRecordGivenBackIsKeptByTheCoreWithWhatTheEditorDoesNotShow) {
    QJsonObject record = raceRecord(picture);
    record.insert("also", QJsonArray{QJsonObject{{"kind", "words"}, {"text", "GAME OVER"}},
                                     QJsonObject{{"kind", "words"}, {"text", "WIN"}}});
    record.insert("steadiness", "wobbly");
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", record}}}));
    const QJsonObject kept = detectorIn(client, raceDetector);
    ASSERT_FALSE(kept.isEmpty());

    DetectorEditor editor(client, {}, kept);
    EditorParts parts(editor);
    EXPECT_EQ(editor.windowTitle(), "Edit detector");
    ASSERT_NE(parts.seenWhen, nullptr);
    EXPECT_EQ(parts.seenWhen->itemText(0), "Any one of its 3 pictures or words");
    EXPECT_EQ(parts.seenWhen->itemText(1), "All 3 at once, each in its own spot");
    EXPECT_EQ(parts.steadiness->currentText(), "Snappy") << "an unknown steadiness";
    parts.seenWhen->setCurrentIndex(1);
    parts.name->setText("  Race over ");
    const QJsonObject edited = editor.detector();
    EXPECT_EQ(edited.value("steadiness"), "snappy");
    EXPECT_EQ(edited.value("name"), "Race over");
    EXPECT_EQ(edited.value("also"), kept.value("also"));
    EXPECT_EQ(edited.value("margin").toDouble(), 0.3);
    EXPECT_EQ(edited.value("rate_hz").toInt(), 5);
    EXPECT_EQ(edited.value("all_pictures"), true);

    ASSERT_TRUE(client.transact(
        "Edit", QJsonArray{QJsonObject{{"cmd", "update_detector"}, {"detector", edited}}}));
    const QJsonObject again = detectorIn(client, raceDetector);
    EXPECT_EQ(again.value("name"), "Race over");
    EXPECT_EQ(again.value("all_pictures"), true);
    EXPECT_EQ(again.value("also"), kept.value("also"));
    EXPECT_EQ(again.value("reference").toObject().value("file"), picture);
    EXPECT_EQ(again.value("reference").toObject().value("source_height"), 720);
}

TEST_F(DetectorEditorTest, SwitchingWhatItLooksForKeepsOnlyThatKindsKeys) {
    QJsonObject words = raceRecord(picture);
    words.insert("reference", QJsonObject{{"kind", "words"},
                                          {"text", "Victory"},
                                          {"mode", "shouting"},
                                          {"text_color", QJsonArray{255, 200, 0}},
                                          {"color_tolerance", 0.2},
                                          {"region", QJsonArray{0.5, 0.5, 0.25, 0.25}}});
    {
        DetectorEditor editor(client, {}, words);
        EditorParts parts(editor);
        EXPECT_EQ(parts.mode->currentText(), "They appear anywhere in what's read");
        EXPECT_EQ(parts.region[0]->value(), 50) << "the reference's own region is shown";
        parts.region[0]->setValue(25);
        const QJsonObject out = editor.detector();
        const QJsonObject reference = out.value("reference").toObject();
        EXPECT_EQ(reference.value("mode"), "contains");
        EXPECT_EQ(reference.value("text_color"), (QJsonArray{255, 200, 0}));
        EXPECT_EQ(reference.value("region"), (QJsonArray{0.25, 0.5, 0.25, 0.25}));
        EXPECT_EQ(out.value("region"), words.value("region")) << "the record's own stays";
        EXPECT_NEAR(reference.value("color_tolerance").toDouble(), 0.2, 1e-9);

        parts.kind->setCurrentIndex(0);
        const QJsonObject image = editor.detector().value("reference").toObject();
        EXPECT_EQ(image.value("kind"), "image");
        EXPECT_EQ(image.value("file"), "") << "a words reference has no picture";
        EXPECT_EQ(image.value("source_height"), 1080);
        EXPECT_FALSE(parts.save->isEnabled()) << "until a picture is chosen";
        for (const char* gone : {"text", "mode", "text_color", "color_tolerance"}) {
            EXPECT_FALSE(image.contains(gone)) << gone;
        }
    }
    DetectorEditor editor(client, {}, raceRecord(picture));
    EditorParts parts(editor);
    parts.kind->setCurrentIndex(1);
    parts.words->setText(" SELECT CAR ");
    const QJsonObject out = editor.detector();
    const QJsonObject reference = out.value("reference").toObject();
    EXPECT_EQ(reference, (QJsonObject{{"kind", "words"},
                                      {"text", "SELECT CAR"},
                                      {"mode", "contains"},
                                      {"color_tolerance", 0.3}}));
    ASSERT_TRUE(client.transact(
        "Add", QJsonArray{QJsonObject{{"cmd", "create_detector"}, {"detector", out}}}));
    EXPECT_EQ(detectorIn(client, raceDetector).value("reference").toObject().value("text"),
              "SELECT CAR");
}

TEST_F(DetectorEditorTest, ACaptureThatCannotBeTakenSaysWhyAndKeepsThePicture) {
    int calls = 0;
    const CaptureRegionFn refusing = [&calls](const QString&, const QRectF&, const QString&, int*) {
        ++calls;
        return false;
    };
    QJsonObject unwatched = raceRecord(picture);
    unwatched.insert("watch", QJsonArray{});
    struct Case {
        const char* what;
        QJsonObject record;
        CaptureRegionFn capture;
        QString text;
        int calls;
    };
    const Case cases[] = {
        {"nothing ticked", unwatched, refusing, "Tick a source to capture from.", 0},
        {"no picture of the source", raceRecord(picture), refusing,
         "That source has no picture right now.", 1},
        {"no capture at all", raceRecord(picture), CaptureRegionFn(),
         "That source has no picture right now.", 0},
    };
    for (const Case& c : cases) {
        calls = 0;
        DetectorEditor editor(client, c.capture, c.record);
        EditorParts(editor).capture->click();
        EXPECT_EQ(editor.findChild<QLabel*>("Muted")->text(), c.text) << c.what;
        EXPECT_EQ(calls, c.calls) << c.what;
        const QJsonObject reference = editor.detector().value("reference").toObject();
        EXPECT_EQ(reference.value("file"), picture) << c.what;
        EXPECT_EQ(reference.value("source_height"), 720) << c.what;
    }
}

TEST_F(DetectorEditorTest, TheTesseractNoteShowsForWordsOnlyWhileNoWordReaderLoads) {
    const auto note = [](DetectorEditor& editor) -> QLabel* {
        for (QLabel* label : editor.findChildren<QLabel*>("Caption")) {
            if (label->text().startsWith("Reading words on Linux"))
                return label;
        }
        return nullptr;
    };
    forgetWordsEngine();
    {
        DetectorEditor editor(client, {}, raceRecord(picture));
        EXPECT_EQ(note(editor), nullptr) << "Tesseract and its English model read the words here";
    }
    QTemporaryDir empty;
    const QByteArray saved = qgetenv("TESSDATA_PREFIX");
    qputenv("TESSDATA_PREFIX", empty.path().toUtf8());
    forgetWordsEngine();
    {
        DetectorEditor editor(client, {}, raceRecord(picture));
        editor.show();
        QLabel* shown = note(editor);
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->text().contains("tesseract-ocr and tesseract-ocr-eng"));
        EXPECT_FALSE(shown->isVisible()) << "a picture detector";
        EditorParts(editor).kind->setCurrentIndex(1);
        EXPECT_TRUE(shown->isVisible());
    }
    if (saved.isEmpty()) {
        qunsetenv("TESSDATA_PREFIX");
    } else {
        qputenv("TESSDATA_PREFIX", saved);
    }
    forgetWordsEngine();
}

}  // namespace
}  // namespace tandra
