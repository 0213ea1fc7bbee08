// Spout, NDI and mirror rows as tables, and a mirror's pick over the real core.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QJsonArray>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/receivers/receiver_form.h"
#include "inspector/tests/inspector_fixture.h"

namespace tandra {
namespace {

QJsonObject source(const QString& type, const QJsonObject& values = {}) {
    return {{"id", "me"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
}

QJsonObject typed(const char* t, const QJsonValue& v) {
    return {{"t", t}, {"v", v}};
}

QStringList texts(const QList<FormChoice>& choices) {
    QStringList out;
    for (const FormChoice& choice : choices) {
        out << choice.label;
    }
    return out;
}

TEST(SpoutRows, KeepAStoredSenderThatIsNotRunning) {
    QList<FormField> rows = spoutRows(source("tandra.spout"), {"Game"});
    EXPECT_EQ(texts(rows.at(0).choices), (QStringList{"First available", "Game"}));
    EXPECT_EQ(rows.at(0).shown, "");
    EXPECT_EQ(rows.at(1).shown, "straight");
    rows = spoutRows(source("tandra.spout", {{"sender", typed("text", "Old")}}), {"Game"});
    EXPECT_EQ(rows.at(0).choices.last().label, "Old (not running)");
    EXPECT_EQ(rows.at(0).shown, "Old");
}

TEST(NdiRows, ChannelPairsFollowWhatTheSenderSays) {
    const struct {
        QJsonObject info;
        QStringList pairs;
    } rows[] = {
        {QJsonObject{{"audio_channels", 8}, {"track_names", QJsonArray{"Mic", "Game", "Music"}}},
         {"Channels 1–2 (Mic)", "Channels 3–4 (Game)", "Channels 5–6 (Music)", "Channels 7–8",
          "Channels 9–10 (the sender has 8 channels)",
          "Channels 11–12 (the sender has 8 channels)"}},
        {QJsonObject{{"audio_channels", 1}},
         {"Channels 1–2", "Channels 3–4 (the sender has 1 channel)",
          "Channels 5–6 (the sender has 1 channel)", "Channels 7–8 (the sender has 1 channel)",
          "Channels 9–10 (the sender has 1 channel)", "Channels 11–12 (the sender has 1 channel)"}},
        {QJsonObject{},
         {"Channels 1–2", "Channels 3–4", "Channels 5–6", "Channels 7–8", "Channels 9–10",
          "Channels 11–12"}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(texts(ndiChannelPairs(row.info)), row.pairs);
    }
    EXPECT_EQ(ndiChannelPairs(QJsonObject{{"audio_channels", 16}}).size(), 8);
    EXPECT_EQ(ndiChannelPairs({}).at(2).data, "5-6");
}

TEST(NdiRows, TheSenderListAndTheSound) {
    const QJsonArray seen{
        QJsonObject{{"name", "DESK (Tandra)"}, {"label", "Tandra"}, {"machine", "DESK"}}};
    QList<FormField> rows = ndiRows(source("tandra.ndi"), seen, {});
    EXPECT_EQ(texts(rows.at(0).choices), (QStringList{"Choose a sender…", "Tandra on DESK"}));
    EXPECT_EQ(rows.at(1).shown, "highest");
    EXPECT_EQ(rows.at(2).shown, true);
    EXPECT_EQ(rows.at(3).shown, "1-2");
    EXPECT_FALSE(rows.at(3).disabled);
    rows = ndiRows(source("tandra.ndi", {{"ndi_name", typed("text", "GONE (x)")},
                                         {"audio", typed("bool", false)},
                                         {"audio_channels", typed("enum", "3-4")}}),
                   seen, {});
    EXPECT_EQ(texts(rows.at(0).choices),
              (QStringList{"Tandra on DESK", "GONE (x) (not seen right now)"}));
    EXPECT_EQ(rows.at(0).shown, "GONE (x)");
    EXPECT_EQ(rows.at(2).shown, false);
    EXPECT_TRUE(rows.at(3).disabled);
    EXPECT_EQ(rows.at(3).shown, "3-4");
}

TEST(MirrorRows, OfferPictureSourcesByNameAndStoreTheirReference) {
    const QJsonObject sources{
        {"me", QJsonObject{{"id", "me"}, {"type_id", "tandra.mirror"}, {"name", "Me"}}},
        {"b", QJsonObject{{"id", "b"}, {"type_id", "tandra.camera"}, {"name", "Beta"}}},
        {"a", QJsonObject{{"id", "a"}, {"type_id", "tandra.image"}, {"name", "Alpha"}}},
        {"mic", QJsonObject{{"id", "mic"}, {"type_id", "tandra.audio_input"}, {"name", "Mic"}}},
        {"own", QJsonObject{{"id", "own"}, {"type_id", "tandra.image"}, {"owner", "x"}}}};
    const QList<FormField> rows = mirrorRows(source("tandra.mirror"), sources, {});
    EXPECT_EQ(texts(rows.at(0).choices), (QStringList{"Nothing", "Alpha", "Beta"}));
    EXPECT_EQ(rows.at(0).shown, "");
    EXPECT_EQ(receiverEdit("source", "").value,
              (QJsonObject{{"t", "node_ref"}, {"v", QJsonValue()}}));
    EXPECT_EQ(receiverEdit("source", "a").value, (QJsonObject{{"t", "node_ref"}, {"v", "a"}}));
    EXPECT_EQ(receiverEdit("source", "a").label, "Mirror source");
    EXPECT_EQ(receiverEdit("alpha", "opaque").label, "Spout transparency");
    EXPECT_EQ(receiverEdit("audio", false).value, typed("bool", false));
}

TEST(MirrorRows, PickingWhatAMirrorShowsIsOneStep) {
    CoreClient client;
    const testing_support::TwoScenes ids = testing_support::openWithText(client);
    const QString mirror = CoreClient::newId();
    const QString layer = CoreClient::newId();
    ASSERT_TRUE(client.transact(
        "Mirror", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                         {"id", mirror},
                                         {"type_id", "tandra.mirror"},
                                         {"name", "Mirror"},
                                         {"props", QJsonObject{{"values", QJsonObject{}}}}}}));
    ASSERT_TRUE(testing_support::addFreeLayer(client, ids.one, layer, mirror, 9, {0, 0}, 0.5));
    InspectorPanel panel(client);
    panel.showItem(layer);
    FieldRow* shows = panel.sourceRow("source");
    ASSERT_NE(shows, nullptr);
    QComboBox* combo = shows->choiceBox();
    const int red = combo->findData(testing_support::redSource);
    ASSERT_GE(red, 0);
    emit combo->activated(red);
    EXPECT_EQ(client.undoLabel(), "Mirror source");
    EXPECT_EQ(testing_support::valuesOf(client, mirror).value("source").toObject().value("v"),
              testing_support::redSource);
    EXPECT_EQ(panel.sourceRow("source")->choiceBox()->currentData().toString(),
              testing_support::redSource);
}

}  // namespace
}  // namespace tandra
