// The viewer-mix window over a real core with sound sources: rows from the core's plan, every
// choice one batch that reaches the collection, folders, the slider order, the qualities and
// bitrate settings, and a refresh that rebuilds only when what it shows changed. Its words as
// tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/core_client.h"
#include "live/mix/quillet_mix_dialog.h"
#include "live/mix/quillet_summary.h"
#include "live/mix/viewer_mix_words.h"
#include "live/mix/viewer_mixer_preview.h"
#include "mixer/tests/mixer_test_collection.h"
#include "panels/rebuild_counts.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "testing/when_modal.h"

namespace tandra {
namespace {

using namespace mixer_testing;
using testing_support::eventually;

TEST(ViewerMixWords, Texts) {
    EXPECT_EQ(joinNames({}), "");
    EXPECT_EQ(joinNames({"a"}), "a");
    EXPECT_EQ(joinNames({"a", "b", "c"}), "a, b and c");
    const auto route = [](const char* kind) {
        return QJsonObject{{"route", QJsonObject{{"route", kind}}}};
    };
    const QJsonObject busy{{"sliders_used", 8},
                           {"routes", QJsonArray{route("other"), route("other"), route("other"), route("not_sent"),
                                                 route("own_slider")}}};
    EXPECT_EQ(sliderBudgetText(busy), "8 of 8 sliders used  ·  3 in Other  ·  1 not sent");
    EXPECT_EQ(sliderBudgetText({}), "0 of 8 sliders used");
    EXPECT_EQ(vodLineText({}), "The VOD will be silent: nothing you send is kept in it.");
    EXPECT_EQ(vodLineText({{"mixer", QJsonObject{{"vod", QJsonArray{"Mic", "Game"}}}}}), "The VOD keeps Mic and Game.");
    EXPECT_EQ(ladderText({{"rungs", QJsonArray{QJsonObject{{"label", "1080p"}, {"kbps", 6000}},
                                              QJsonObject{{"label", "720p"}, {"kbps", 3000}}}}}),
              "Sends 1080p (6000 kbps) and 720p (3000 kbps) at 1 keyframe a second.");
    EXPECT_EQ(ladderText({{"qualities", QJsonArray{"1080p"}}}), "Sends 1080p at 1 keyframe a second.");
    EXPECT_EQ(ladderText({}), "");
    EXPECT_EQ(planMaxKbps({}), 1);
    EXPECT_EQ(planMinKbps({}), 1) << "the minimum never passes the maximum";
    EXPECT_EQ(bitrateLimitsText({}, false, 0),
              "Orbisk takes up to 1 kbps here. Your upload needs about 0 kbps for every quality, plus sound.");
}

TEST(ViewerMixWords, SettingsAndFingerprint) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    const std::pair<int, int> layers[] = {{-1, 0}, {2, 2}, {7, 4}};
    for (const auto& [stored, read] : layers) {
        QSettings().setValue("destinations/orbisk/quillet_layers", stored);
        EXPECT_EQ(quilletLayers(), read) << stored;
    }
    QSettings().setValue("destinations/orbisk/quillet_kbps", -5);
    EXPECT_EQ(quilletKbps(), 0);

    const QJsonObject collection{
        {"sources", QJsonArray{QJsonObject{{"id", "a"}, {"audio", QJsonObject{{"visibility", "public"}, {"gain", 1}}}},
                               QJsonObject{{"id", "b"}, {"name", "No sound"}}}},
        {"audio_groups", QJsonArray{}}};
    QJsonObject other = collection;
    other.insert("sources", QJsonArray{QJsonObject{{"id", "a"}, {"audio", QJsonObject{{"visibility", "public"}, {"gain", 2}}}},
                                       QJsonObject{{"id", "b"}, {"name", "Renamed"}}});
    const QByteArray base = planFingerprint({}, collection, false, {"x", "y"});
    EXPECT_EQ(planFingerprint({}, other, false, {"y", "x"}), base)
        << "a source without sound, a member the window doesn't show and the selection's order don't count";
    EXPECT_NE(planFingerprint({}, collection, true, {"x", "y"}), base);
    EXPECT_NE(planFingerprint({}, collection, false, {"x"}), base);
    QSettings().clear();
}

class QuilletMixTest : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        QString error;
        ASSERT_TRUE(client_.open(QString(), &error)) << error.toStdString();
        ASSERT_TRUE(addOnAir(client_, {soundSource(micId, "tandra.audio_input", "Mic"),
                                       soundSource(musicId, "tandra.audio_input", "Music")}));
    }
    void TearDown() override { QSettings().clear(); }

    QFrame* rowOf(QuilletMixDialog& dialog, const QString& id) {
        for (QFrame* row : dialog.findChildren<QFrame*>("QuilletRow")) {
            if (!row->isHidden() && row->property("sourceId").toString() == id) {
                return row;
            }
        }
        return nullptr;
    }

    QTemporaryDir settings_;
    CoreClient client_;
};

TEST_F(QuilletMixTest, ARowsChoicesReachTheCollection) {
    QuilletMixDialog dialog(client_, {});
    dialog.show();
    QFrame* mic = rowOf(dialog, micId);
    ASSERT_NE(mic, nullptr);
    auto* viewers = mic->findChild<QComboBox*>("QuilletVisibility");
    viewers->activated(viewers->findData("public_drop_vod"));
    EXPECT_EQ(audioOf(client_, micId).value("visibility"), "public_drop_vod");
    EXPECT_TRUE(dialog.findChild<QFrame*>("QuilletBanner")->isHidden()) << "not live";

    // A new folder from the row's folder box, named in the question.
    testing_support::whenModal([](QDialog* question) {
        auto* input = qobject_cast<QInputDialog*>(question);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->textValue(), "Voice");
        input->setTextValue("  Voices ");
        input->accept();
    });
    mic = rowOf(dialog, micId);
    auto* folder = mic->findChild<QComboBox*>("QuilletFolder");
    folder->activated(folder->findData("+folder"));
    const QJsonArray groups = client_.readers().collection().value("audio_groups").toArray();
    ASSERT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups[0].toObject().value("name"), "Voices") << "the name trimmed";
    EXPECT_EQ(audioOf(client_, micId).value("group"), groups[0].toObject().value("id"));
    ASSERT_TRUE(eventually([&] { return dialog.findChild<QLabel*>("QuilletGroupName") != nullptr; }));

    // Moving down writes every place in the slider order.
    const QStringList before = [&] {
        QStringList ids;
        for (const QJsonValue& route : dialog.plan().value("routes").toArray()) {
            ids.append(route.toObject().value("source").toString());
        }
        return ids;
    }();
    dialog.moveSource(before.first(), 1);
    EXPECT_EQ(audioOf(client_, before.first()).value("sort_order").toInt(), 2);
    EXPECT_EQ(audioOf(client_, before.at(1)).value("sort_order").toInt(), 1);
    dialog.moveSource(before.first(), 1);
    EXPECT_EQ(audioOf(client_, before.first()).value("sort_order").toInt(), 2) << "the last one stays";

    // Automatic order puts every manual place back to 0.
    ASSERT_TRUE(eventually([&] { return dialog.findChild<QToolButton*>("QuilletAutoOrder") != nullptr; }));
    dialog.findChild<QToolButton*>("QuilletAutoOrder")->click();
    EXPECT_EQ(audioOf(client_, micId).value("sort_order").toInt(), 0);
    EXPECT_EQ(audioOf(client_, musicId).value("sort_order").toInt(), 0);
}

TEST_F(QuilletMixTest, AltAndAnArrowTakeASourceIntoTheNextFolderAndOutAgain) {
    QuilletMixDialog dialog(client_, {});
    dialog.show();
    testing_support::whenModal([](QDialog* question) {
        auto* input = qobject_cast<QInputDialog*>(question);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Voices");
        input->accept();
    });
    auto* folder = rowOf(dialog, micId)->findChild<QComboBox*>("QuilletFolder");
    folder->activated(folder->findData("+folder"));
    const QJsonArray groups = client_.readers().collection().value("audio_groups").toArray();
    ASSERT_EQ(groups.size(), 1);
    const QString voices = groups[0].toObject().value("id").toString();
    ASSERT_EQ(audioOf(client_, micId).value("group").toString(), voices);
    // Music is the last (only) source outside a folder; the folder follows below.
    ASSERT_TRUE(eventually([&] {
        QFrame* music = rowOf(dialog, musicId);
        return music != nullptr && dialog.findChild<QLabel*>("QuilletGroupName") != nullptr;
    }));
    QTest::keyClick(rowOf(dialog, musicId), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(audioOf(client_, musicId).value("group").toString(), voices);
    // Rebuilt in the folder, first there: Alt+Up takes it out again.
    ASSERT_TRUE(eventually([&] {
        QFrame* music = rowOf(dialog, musicId);
        QFrame* mic = rowOf(dialog, micId);
        return music != nullptr && mic != nullptr && music->parentWidget() == mic->parentWidget() &&
               music->y() < mic->y();
    }));
    QTest::keyClick(rowOf(dialog, musicId), Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(audioOf(client_, musicId).value("group").toString().isEmpty());
    EXPECT_EQ(audioOf(client_, micId).value("group").toString(), voices);
}

TEST_F(QuilletMixTest, TheSelectionBarActsOnEverySelectedSource) {
    QuilletMixDialog dialog(client_, [] { return true; });
    dialog.show();
    EXPECT_FALSE(dialog.findChild<QFrame*>("QuilletBanner")->isHidden()) << "live: the notice shows";
    auto* bulk = dialog.findChild<QFrame*>("QuilletBulk");
    EXPECT_TRUE(bulk->isHidden());
    rowOf(dialog, micId)->findChild<QCheckBox*>("QuilletRowSelect")->click();
    rowOf(dialog, musicId)->findChild<QCheckBox*>("QuilletRowSelect")->click();
    EXPECT_FALSE(bulk->isHidden());
    const QStringList selected = dialog.selectedSources();
    EXPECT_EQ(QSet<QString>(selected.cbegin(), selected.cend()), QSet<QString>({micId, musicId}));
    auto* setTo = bulk->findChild<QComboBox*>("QuilletSetTo");
    setTo->activated(0);
    EXPECT_EQ(audioOf(client_, micId).value("visibility").toString("public"), "public") << "Set to… sends nothing";
    setTo->activated(setTo->findData("not_sent"));
    EXPECT_EQ(setTo->currentIndex(), 0);
    EXPECT_EQ(audioOf(client_, micId).value("visibility"), "not_sent");
    EXPECT_EQ(audioOf(client_, musicId).value("visibility"), "not_sent");
    EXPECT_TRUE(client_.undo());
    EXPECT_NE(audioOf(client_, musicId).value("visibility"), "not_sent") << "one batch, one undo";
    EXPECT_NE(audioOf(client_, micId).value("visibility"), "not_sent");

    testing_support::whenModal([](QDialog* question) { question->reject(); });
    auto* moveTo = bulk->findChild<QComboBox*>("QuilletMoveTo");
    moveTo->activated(moveTo->findData("+send"));
    EXPECT_TRUE(client_.readers().collection().value("audio_groups").toArray().isEmpty()) << "cancelled";
    dialog.findChild<QToolButton*>("QuilletClear")->click();
    EXPECT_TRUE(dialog.selectedSources().isEmpty());
    EXPECT_TRUE(bulk->isHidden());
}

// Sources chosen by name join the selection, ticked in their rows; a name no route has is passed over.
TEST_F(QuilletMixTest, SourcesNamedJoinTheSelection) {
    QuilletMixDialog dialog(client_, {});
    dialog.show();
    // The rows of the last build, once shown, the earlier ones gone.
    const auto ticked = [&](const QString& id) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QFrame* row = rowOf(dialog, id);
        return row != nullptr && row->findChild<QCheckBox*>("QuilletRowSelect")->isChecked();
    };
    dialog.selectSources({"Music", "Nowhere"});
    EXPECT_EQ(dialog.selectedSources(), QStringList{musicId});
    EXPECT_TRUE(ticked(musicId));
    EXPECT_FALSE(ticked(micId));
    EXPECT_FALSE(dialog.findChild<QFrame*>("QuilletBulk")->isHidden());
    dialog.selectSources({"Mic"});
    const QStringList both = dialog.selectedSources();
    EXPECT_EQ(QSet<QString>(both.cbegin(), both.cend()), QSet<QString>({micId, musicId})) << "added to, not replaced";
    EXPECT_TRUE(ticked(micId));
}

TEST_F(QuilletMixTest, ARefreshRebuildsOnlyWhenWhatItShowsChanged) {
    QuilletMixDialog dialog(client_, {});
    int& rebuilt = rebuildCounts()[QStringLiteral("viewer-mix")];
    const int start = rebuilt;
    // A change the window does not show: the source's gain.
    ASSERT_TRUE(client_.transact("Gain", QJsonArray{setAudioCommand(micId, "gain_db", -3.0)}));
    QTest::qWait(50);
    EXPECT_EQ(rebuilt, start);
    ASSERT_TRUE(client_.transact("Name", QJsonArray{setAudioCommand(micId, "viewer_muted", true)}));
    EXPECT_TRUE(eventually([&] { return rebuilt > start; }));
}

TEST_F(QuilletMixTest, TheBitrateIsAutomaticOrCustom) {
    QuilletMixDialog dialog(client_, {});
    auto* mode = dialog.findChild<QComboBox*>("QuilletBitrateMode");
    auto* spin = dialog.findChild<QSpinBox*>();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(mode->currentData(), "automatic");
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_TRUE(mode->itemText(0).startsWith("Automatic ("));
    mode->setCurrentIndex(1);
    mode->activated(1);
    EXPECT_TRUE(spin->isEnabled());
    spin->setValue(spin->minimum() + 100);
    EXPECT_EQ(QSettings().value("destinations/orbisk/quillet_kbps").toInt(), spin->minimum() + 100);
    mode->setCurrentIndex(0);
    mode->activated(0);
    EXPECT_EQ(QSettings().value("destinations/orbisk/quillet_kbps").toInt(), 0);
    EXPECT_FALSE(dialog.findChild<QLabel*>("QuilletRungs")->text().isEmpty());
}

QJsonObject sourceRow(const QString& label, const QJsonArray& sources, double volume = 1.0, bool muted = false,
                      const char* kind = "source") {
    return {{"label", label}, {"kind", kind}, {"sources", sources}, {"volume", volume}, {"muted", muted}};
}

// The faders' labels column by column, as the preview lays them out.
QList<QStringList> columnsOf(const ViewerMixerPreview& preview) {
    QMap<int, QStringList> byColumn;
    for (QLabel* label : preview.findChildren<QLabel*>()) {
        if (!label->isVisible() || (label->objectName() != "ViewerMixerLabel" && label->objectName() != "ViewerMixerName")) {
            continue;
        }
        byColumn[label->mapTo(&preview, QPoint()).x() > 200 ? 1 : 0].append(label->text());
    }
    return byColumn.values();
}

TEST_F(QuilletMixTest, ThePreviewShowsTheViewersMixerInOneOrTwoColumns) {
    ViewerMixerPreview preview(client_);
    preview.resize(900, 600);
    preview.show();
    QJsonArray five;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        five.append(sourceRow(name, {}));
    }
    QJsonArray six = five;
    six.append(sourceRow("f", {}));
    QJsonArray band;
    for (int i = 0; i < 10; ++i) {
        band.append(sourceRow(QString("g%1").arg(i), {}));
    }
    const struct {
        QJsonObject mixer;
        int minimum;
        QList<QStringList> columns;
    } rows[] = {
        {{{"shown", true}, {"loose", five}}, 300, {{"Master", "a", "b", "c", "d", "e"}}},
        {{{"shown", true}, {"loose", six}}, 560, {{"Master", "a", "b", "c"}, {"d", "e", "f"}}},
        {{{"shown", true}, {"groups", QJsonArray{QJsonObject{{"name", "Band"}, {"rows", band}}}}},
         560,
         {{"Master"}, {"Band", "g0", "g1", "g2", "g3", "g4", "g5", "g6", "g7", "g8", "g9"}}},
        {{{"shown", false}, {"sliders", 1}, {"loose", five}}, 280, {{"Master"}}},
    };
    for (const auto& row : rows) {
        preview.showPlan({{"mixer", row.mixer}});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        EXPECT_EQ(preview.minimumWidth(), row.minimum);
        EXPECT_EQ(columnsOf(preview), row.columns);
    }
    EXPECT_NE(preview.findChild<QLabel*>("Caption"), nullptr);
    EXPECT_EQ(preview.findChild<QLabel*>("Caption")->text(),
              "Viewers get one track, so Orbisk shows them only its volume, not a mixer.");
}

TEST_F(QuilletMixTest, APreviewFaderSetsWhereViewersStart) {
    ViewerMixerPreview preview(client_);
    preview.showPlan({{"mixer", QJsonObject{{"shown", true},
                                            {"loose", QJsonArray{sourceRow("Mic", {micId}, 0.125),
                                                                 sourceRow("Music", {musicId}, 1.0, true),
                                                                 sourceRow("Stem", {micId}, 1.0, false, "stem"),
                                                                 sourceRow("Orphan", {})}}}}});
    QList<QSlider*> faders;
    for (QSlider* fader : preview.findChildren<QSlider*>("ViewerMixerSlider")) {
        if (!fader->isHidden()) {
            faders.append(fader);
        }
    }
    ASSERT_EQ(faders.value(1)->value(), 13) << "0.125 rounds half away from zero";
    EXPECT_FALSE(faders.value(2)->isEnabled()) << "a muted start";
    EXPECT_EQ(faders.value(2)->value(), 0);
    EXPECT_FALSE(faders.value(3)->isEnabled()) << "a stem moves nothing";
    EXPECT_EQ(faders.value(4)->parentWidget()->toolTip(), "The shared \"Other\" slider. Viewers start it at full.");
    faders.value(1)->setValue(40);
    EXPECT_NEAR(audioOf(client_, micId).value("viewer_volume").toDouble(), 0.4, 1e-6);
    QList<QToolButton*> speakers = preview.findChildren<QToolButton*>("ViewerMixerMute");
    speakers.value(2)->click();
    EXPECT_EQ(audioOf(client_, musicId).value("viewer_muted"), false);
}

// The widgets of `root` that ask for the most width, for a message when the window is too wide.
QString widestOf(const QWidget& root) {
    QList<const QWidget*> widgets;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (widget->isVisibleTo(&root) && widget->minimumSizeHint().width() > 200) {
            widgets.append(widget);
        }
    }
    QString text;
    for (const QWidget* widget : widgets) {
        text += QString("%1 %2 %3\n")
                    .arg(widget->metaObject()->className(), widget->objectName())
                    .arg(std::max(widget->minimumSizeHint().width(), widget->minimumWidth()));
    }
    return text;
}

TEST(QuilletMixWidth, AWindowTwelveHundredWideShowsWholeRows) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    // More sources than sliders: most of them go to Other and the viewer's mixer takes two
    // columns, the widest the window gets.
    QList<QJsonObject> songs;
    for (int i = 1; i <= 16; ++i) {
        songs.append(soundSource(CoreClient::newId(), "tandra.audio_input", QString("Song %1").arg(i)));
    }
    ASSERT_TRUE(addOnAir(client, songs));
    QuilletMixDialog dialog(client, {});
    dialog.resize(1200, 700);
    dialog.show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_LE(dialog.minimumSizeHint().width(), 1200) << widestOf(dialog).toStdString();
    EXPECT_EQ(dialog.width(), 1200);
    const QWidget* viewport = dialog.findChild<QScrollArea*>()->viewport();
    int rows = 0;
    for (const QFrame* row : dialog.findChildren<QFrame*>("QuilletRow")) {
        if (!row->isVisibleTo(&dialog)) {
            continue;
        }
        ++rows;
        const QString id = row->property("sourceId").toString();
        EXPECT_LE(row->mapTo(viewport, QPoint(row->width(), 0)).x(), viewport->width()) << id.toStdString();
        for (const QWidget* part : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!part->isVisibleTo(row) || part->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) {
                continue;
            }
            EXPECT_LE(part->geometry().right(), row->width()) << id.toStdString();
            EXPECT_GE(part->width(), std::max(part->minimumSizeHint().width(), part->minimumWidth()))
                << id.toStdString() << " " << part->metaObject()->className();
        }
    }
    EXPECT_GE(rows, 16);
    // The viewer's mixer beside them keeps its whole width, scrolled to when the window is narrow.
    const auto* preview = dialog.findChild<ViewerMixerPreview*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->minimumWidth(), 560) << "two columns";
    EXPECT_GE(preview->width(), preview->minimumWidth());
    QSettings().clear();
}

TEST(QuilletMixEmpty, WithoutSoundTheListSaysSo) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    QuilletMixDialog dialog(client, {});
    EXPECT_NE(dialog.findChild<QLabel*>("EmptyState"), nullptr);
    EXPECT_EQ(dialog.findChild<QFrame*>("QuilletGroup"), nullptr);
    QStringList items;
    auto* moveTo = dialog.findChild<QComboBox*>("QuilletMoveTo");
    for (int i = 0; i < moveTo->count(); ++i) {
        items.append(moveTo->itemText(i));
    }
    EXPECT_EQ(items, QStringList({"Move to…", "No folder", "New folder…", "New send…"}));
}

TEST(QuilletSummary, TheTwoLines) {
    const auto row = [](const char* label, const char* kind = "source") {
        return QJsonObject{{"label", label}, {"kind", kind}};
    };
    const auto route = [](const char* kind) {
        return QJsonObject{{"route", QJsonObject{{"route", kind}}}};
    };
    const struct {
        QJsonObject plan;
        QString summary, detail;
    } rows[] = {
        {{{"mixer", QJsonObject{{"shown", true}, {"sliders", 5}, {"silent_sliders", 1},
                                {"loose", QJsonArray{row("Mic"), row("Game"), row("Cam", "stem")}},
                                {"groups", QJsonArray{QJsonObject{{"name", "Band"}, {"rows", QJsonArray{row("Guitar"), row("Bass")}}},
                                                      QJsonObject{{"name", "Stems"}, {"rows", QJsonArray{row("x", "stem")}}}}},
                                {"vod", QJsonArray{"Mic"}}}}},
         "4 sliders: Mic  ·  Game  ·  Band (Guitar, Bass)",
         "VOD keeps Mic."},
        {{{"mixer", QJsonObject{{"loose", QJsonArray{row("Mic")}}}}},
         "One track (Mic): viewers get its volume only.",
         "The VOD will be silent."},
        {{{"routes", QJsonArray{route("not_sent"), route("not_sent")}}, {"qualities", QJsonArray{"1080p", "720p"}}},
         "No sound goes to viewers.",
         "The VOD will be silent. 2 not sent. Sends 1080p and 720p."},
    };
    for (const auto& one : rows) {
        const auto [summary, detail] = quilletSummaryText(one.plan);
        EXPECT_EQ(summary, one.summary);
        EXPECT_EQ(detail, one.detail);
    }
}

TEST_F(QuilletMixTest, TheSummaryCardFollowsTheCollectionAndOpensTheWindow) {
    QWidget window;
    int changes = 0;
    QFrame* card = makeQuilletSummary(client_, [&changes] { ++changes; }, &window);
    ASSERT_EQ(card->objectName(), "QuilletSummary");
    auto* detail = card->findChild<QLabel*>("Muted");
    const QString before = detail->text();
    EXPECT_TRUE(before.startsWith("VOD keeps ")) << before.toStdString();
    ASSERT_TRUE(client_.transact("Hide", QJsonArray{setAudioCommand(micId, "visibility", "not_sent"),
                                                     setAudioCommand(musicId, "visibility", "not_sent")}));
    EXPECT_TRUE(eventually([&] { return detail->text().startsWith("The VOD will be silent."); }));
    card->findChild<QPushButton*>("LinkButton")->click();
    EXPECT_EQ(changes, 1);

    showQuilletMix(window, client_, {});
    auto* open = window.findChild<QuilletMixDialog*>();
    ASSERT_NE(open, nullptr);
    showQuilletMix(window, client_, {});
    EXPECT_EQ(window.findChildren<QuilletMixDialog*>(), QList<QuilletMixDialog*>{open}) << "one window, raised again";
}

}  // namespace
}  // namespace tandra
