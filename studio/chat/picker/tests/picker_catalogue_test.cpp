// Reading a platform's catalogue, the favourite test and the one-time move of older preferences.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "chat/picker/picker_catalogue.h"
#include "testing/scratch_settings.h"

using namespace tandra::chat;

TEST(PickerCatalogue, ReadsSectionsStylesAndTheirDefaults) {
    const QJsonObject twice{{"code", "Kappa"}, {"id", "25"}, {"source", "twitch"}};
    const auto tab = parsePickerTab(QJsonDocument::fromJson(R"({
        "platform": "twitch", "count": 3, "needs_sign_in": true, "notes": ["n"],
        "style": {"cell": 40, "accent": "#9146FF"},
        "all": [1],
        "sections": [
          {"key": "a", "emotes": [{"code": "Kappa", "id": "25"}, {"code": "L", "locked": "Subscribe"}]},
          {"key": "b", "accent": "nope", "emotes": [{"code": "Kappa", "id": "25", "span": false,
                                                     "locked": true}]}]})").object());
    EXPECT_EQ(tab->platform, "twitch");
    EXPECT_EQ(tab->style.cell, 40);
    EXPECT_EQ(tab->style.emote, 28);
    EXPECT_EQ(tab->style.header, "bold");
    EXPECT_EQ(tab->style.rail, "none");
    EXPECT_EQ(tab->emotes.size(), 3);
    EXPECT_EQ(tab->sections.at(0).emoteIndexes, (QList<int>{0, 1}));
    EXPECT_EQ(tab->sections.at(1).emoteIndexes, (QList<int>{2}));
    EXPECT_FALSE(tab->sections.at(0).accent.isValid());
    EXPECT_FALSE(tab->sections.at(1).accent.isValid());
    EXPECT_EQ(tab->emotes.at(1).locked, "Subscribe");
    EXPECT_TRUE(tab->emotes.at(2).locked.isEmpty());
    EXPECT_TRUE(tab->emotes.at(0).span);
    EXPECT_FALSE(tab->emotes.at(2).span);
    EXPECT_FALSE(tab->hasAll);
    EXPECT_FALSE(tab->allAccent.isValid());
    EXPECT_TRUE(tab->needsSignIn);
    (void)twice;
}

TEST(PickerCatalogue, FavouritesMatchByIdOrByCodeWithoutOne) {
    const QJsonObject prefs = QJsonDocument::fromJson(R"({"platforms": {"twitch": {"favourites": [
        {"source": "twitch", "id": "25", "code": "Kappa"},
        {"source": "7tv", "code": "KEKW"}]}}})").object();
    PickerEmote emote;
    emote.platform = "twitch";
    struct Case {
        const char* source;
        const char* id;
        const char* code;
        bool favourite;
    };
    for (const Case& c : {Case{"twitch", "25", "Other", true}, Case{"twitch", "26", "Kappa", false},
                          Case{"7tv", "", "KEKW", true}, Case{"bttv", "", "KEKW", false}}) {
        emote.source = c.source;
        emote.id = c.id;
        emote.code = c.code;
        EXPECT_EQ(isFavourite(prefs, emote), c.favourite) << c.source << c.id << c.code;
    }
}

TEST(PickerCatalogue, OlderPreferencesMoveOnce) {
    QTemporaryDir folder;
    tandra::testing_support::keepSettingsIn(folder.path());
    QSettings().clear();
    QSettings().setValue("chat/emoteRecent/kick",
                         QJsonDocument(QJsonArray{QJsonObject{{"code", "Hi"}, {"source", "kick"}, {"id", "1"}},
                                                  QJsonObject{{"code", ""}, {"source", "kick"}}})
                             .toJson(QJsonDocument::Compact));
    const QJsonObject prefs = loadEmotePrefs();
    const QJsonArray recent = prefs["platforms"]["kick"]["recent"].toArray();
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent.first()["insert"].toString(), "Hi");
    EXPECT_EQ(recent.first()["urls"].toArray(), QJsonArray());
    EXPECT_EQ(recent.first()["platform"].toString(), "kick");
    QSettings().setValue("chat/emoteRecent/kick", QByteArray("[]"));
    EXPECT_EQ(loadEmotePrefs(), prefs);
}
