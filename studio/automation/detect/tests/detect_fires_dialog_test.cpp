// The recent fires window over the real core's fire log: the log the core reads back from its
// folder (at start, the fires of an earlier session) is what the window lists and explains; the
// window is one, retargeted; the log switch tells the core; and the texts of a fire's parts.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLocale>
#include <QSettings>
#include <QTreeWidget>

#include "automation/detect/detect_fires_dialog.h"
#include "automation/detect/tests/detect_fixture.h"
#include "ffi/tandra_core.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using namespace testing_support;

const QString otherDetector = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e102");

QJsonObject fire(const QString& id, const QString& detector, const QString& name,
                 const QString& kind, double score, qint64 atMs) {
    const QJsonObject matched{{"index", 2},
                              {"which", "also 2"},
                              {"kind", "words"},
                              {"words", "GAME OVER"},
                              {"score", score},
                              {"region", QJsonArray{0.25, 0.25, 0.5, 0.5}},
                              {"found_at", QJsonArray{0.3, 0.3, 0.2, 0.2}}};
    return {{"id", id},
            {"at_ms", atMs},
            {"at", "then"},
            {"kind", kind},
            {"detector", detector},
            {"detector_name", name},
            {"source", redSource},
            {"source_name", "Red"},
            {"role", "Player 1"},
            {"score", score},
            {"enter", 0.8},
            {"exit", 0.7},
            {"matched", matched},
            {"references", QJsonArray{matched}},
            {"all_pictures", false},
            {"margin", 0.25},
            {"steadiness", "balanced"},
            {"enter_samples", 3},
            {"exit_samples", 5},
            {"rules",
             QJsonArray{QJsonObject{
                 {"id", "0192f3a0-7a5e-7000-8000-00000000f001"}, {"name", ""}, {"action", "ran"}}}},
            {"frame_size", QJsonArray{1920, 1080}},
            {"region_png", "snapshots/" + id + "-region.png"},
            {"frame_jpg", "snapshots/" + id + "-frame.jpg"}};
}

class DetectFiresDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        keepSettingsIn(settings.path());
        savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        log = QDir(data.path()).filePath("Dunmere/Tandra Studio/automation-log");
        ASSERT_TRUE(QDir().mkpath(QDir(log).filePath("snapshots")));
    }

    void TearDown() override {
        delete opened.data();
        if (client.handle() != nullptr)
            core_automation_stop(client.handle());
        qputenv("XDG_DATA_HOME", savedData);
    }

    // What an earlier session's log left, oldest first as the file keeps it.
    void writeLog(const QList<QJsonObject>& fires) {
        QFile file(QDir(log).filePath("events.jsonl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (const QJsonObject& f : fires) {
            file.write(QJsonDocument(f).toJson(QJsonDocument::Compact) + "\n");
        }
    }

    void openCore() {
        QString error;
        ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
        QJsonObject other = raceRecord(writePicture(QDir(data.path()).filePath("menu.png")));
        QJsonObject race = other;
        other.insert("id", otherDetector);
        other.insert("name", "Other");
        ASSERT_TRUE(client.transact(
            "Red", QJsonArray{colourSource(redSource, "Red", 1, 0, 0),
                              QJsonObject{{"cmd", "create_detector"}, {"detector", race}},
                              QJsonObject{{"cmd", "create_detector"}, {"detector", other}}}));
        ASSERT_EQ(core_automation_start(client.handle()), 1);
    }

    static QTreeWidget* list(DetectFiresDialog& dialog) { return dialog.findChild<QTreeWidget*>(); }

    QTemporaryDir data;
    QTemporaryDir settings;
    QByteArray savedData;
    QString log;
    CoreClient client;
    QPointer<DetectFiresDialog> opened;
};

TEST_F(DetectFiresDialogTest, TheCoresFiresAreListedNewestFirstAndExplained) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QImage wide(361, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    ASSERT_TRUE(wide.save(QDir(log).filePath("snapshots/f1-region.png")));
    QImage frame(640, 360, QImage::Format_RGB32);
    frame.fill(Qt::black);
    ASSERT_TRUE(frame.save(QDir(log).filePath("snapshots/f1-frame.jpg"), "JPG"));
    writeLog({fire("f1", raceDetector, "A<B", "enter", 0.84, now - 2000),
              fire("f2", otherDetector, "Other", "exit", 0.4, now - 1000)});
    openCore();

    QPointer<DetectFiresDialog> dialog = DetectFiresDialog::showFor(client, QString(), nullptr);
    opened = dialog;
    ASSERT_TRUE(eventually([&] {
        dialog->reload(false);
        return list(*dialog)->topLevelItemCount() == 2;
    }));
    QTreeWidget* rows = list(*dialog);
    QTreeWidgetItem* newest = rows->topLevelItem(0);
    EXPECT_EQ(newest->text(1), "Gone");
    EXPECT_EQ(newest->text(5), "40 % (gone below 70 %)");
    QTreeWidgetItem* older = rows->topLevelItem(1);
    EXPECT_EQ(older->text(1), "Seen");
    EXPECT_EQ(older->text(2), "A<B");
    EXPECT_EQ(older->text(3), "Player 1 (Red)");
    EXPECT_EQ(older->text(4), "also 2 \u00b7 \u201cGAME OVER\u201d");
    EXPECT_EQ(older->text(5), "84 % (seen at 80 %)");
    EXPECT_EQ(older->text(0), QDateTime::fromMSecsSinceEpoch(now - 2000).toString("HH:mm:ss.zzz"));
    EXPECT_EQ(rows->currentItem(), newest);

    // The selection stays on its fire across polls.
    rows->setCurrentItem(older);
    dialog->reload(true);
    ASSERT_EQ(rows->topLevelItemCount(), 2);
    EXPECT_EQ(rows->currentItem()->text(2), "A<B");
    QLabel* details = nullptr;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->textFormat() == Qt::RichText)
            details = label;
    }
    ASSERT_NE(details, nullptr);
    const QString html = details->text();
    EXPECT_TRUE(html.contains("A&lt;B")) << html.toStdString();
    EXPECT_FALSE(html.contains("A<B"));
    EXPECT_TRUE(html.contains("(an automation) \u2014 ran"));
    EXPECT_TRUE(html.contains("<b>Frame</b></td><td>1920 \u00d7 1080"));
    EXPECT_FALSE(html.contains("Runner-up"));
    EXPECT_TRUE(html.contains("<b>Any of these</b>"));
    EXPECT_TRUE(html.contains("balanced: 3 in a row to count as seen, 5 to count as gone"));
    // The pictures are read off the GUI thread and shown as they arrive.
    QList<QLabel*> pictures;
    ASSERT_TRUE(eventually([&] {
        pictures.clear();
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                pictures.append(label);
        }
        return !dialog->picturesPending() && pictures.size() == 2;
    })) << "the frame and the matched part";
    EXPECT_FALSE(
        rows->currentItem()->icon(0).pixmap(QSize(72, 28)).toImage().pixelColor(36, 14).alpha() ==
        0)
        << "the row's thumbnail is the matched part";
    EXPECT_EQ(pictures[0]->pixmap().width(), 360);
    EXPECT_EQ(pictures[1]->pixmap().width(), 360) << "a matched part 361 wide is scaled";

    // A second opening retargets the same window to one detector.
    EXPECT_EQ(DetectFiresDialog::showFor(client, otherDetector, nullptr), dialog.data());
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(2), "Other");

    // A renamed detector is renamed in the box, which stays on it; the rows keep the name the
    // fire carries.
    QJsonObject renamed = detectorIn(client, otherDetector);
    renamed.insert("name", "Renamed");
    ASSERT_TRUE(client.transact("Rename", QJsonArray{QJsonObject{{"cmd", "update_detector"},
                                                                {"detector", renamed}}}));
    QComboBox* box = nullptr;
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (combo->itemText(0) == "All detectors") box = combo;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), "Renamed");
    dialog->reload(true);
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    EXPECT_EQ(rows->topLevelItem(0)->text(2), "Other");
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(DetectFiresDialogTest, TheLogSwitchTellsTheCoreAndTheEmptyListSaysWhy) {
    openCore();
    DetectFiresDialog dialog(client, QString());
    QLabel* empty = dialog.findChild<QLabel*>("EmptyState");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->text().startsWith("Nothing has fired yet."));
    QCheckBox* logSwitch = dialog.findChild<QCheckBox*>();
    ASSERT_TRUE(logSwitch->isChecked());
    logSwitch->setChecked(false);
    EXPECT_FALSE(QSettings().value("automation/fire_log", true).toBool());
    EXPECT_FALSE(client.fireLogStatus().value("enabled").toBool(true));
    EXPECT_EQ(empty->text(), "The log is off. Turn it on below to see why detectors fire.");
    // The core says otherwise: the switch follows without telling it again.
    core_set_fire_log(client.handle(), 1);
    dialog.reload(false);
    EXPECT_TRUE(logSwitch->isChecked());
    EXPECT_FALSE(QSettings().value("automation/fire_log", true).toBool());
}

TEST(FireTexts, EachPartOfAFireReadsAsWritten) {
    EXPECT_EQ(percentText(0.845), "85 %");
    EXPECT_EQ(matchedText({}), "none");
    EXPECT_EQ(matchedText({{"index", 0}, {"kind", "image"}, {"file", "menu.png"}}),
              "main picture \u00b7 menu.png");
    EXPECT_EQ(matchedText({{"index", 1}, {"kind", "image"}}), "also 1");
    EXPECT_EQ(fireScoreText({{"score", QJsonValue::Null}, {"reason", "no frame yet"}}),
              "no frame yet");
    EXPECT_EQ(fireScoreText({{"kind", "enter"}}), "can't tell");
    EXPECT_EQ(regionText({0.1, 0.2, 0.3, 0.4}), "x 10 %, y 20 %, 30 % \u00d7 40 %");
    EXPECT_EQ(regionText({0.1, 0.2, 0.3}), "");
    EXPECT_EQ(runnerUpText({{"index", 0}, {"kind", "words"}, {"words", "<win>"}, {"score", 0.5}}),
              "main picture \u00b7 \u201c&lt;win&gt;\u201d \u2014 50 %");
    const QDateTime earlier(QDate::currentDate().addDays(-3), QTime(9, 5, 7, 42));
    EXPECT_EQ(fireTimeText(earlier.toMSecsSinceEpoch()),
              QLocale::system().toString(earlier.date(), QLocale::ShortFormat) + " 09:05:07.042");
    QPixmap picture(200, 100);
    EXPECT_EQ(outlineRect(picture, {0.25, 0.5, 0.5, 0.25}), QRectF(50, 50, 100, 25));
    EXPECT_EQ(fireRowIcon(QPixmap()).availableSizes().value(0), QSize(144, 56));
}

}  // namespace
}  // namespace tandra
