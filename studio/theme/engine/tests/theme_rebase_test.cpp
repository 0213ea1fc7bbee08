// A theme document based on another theme, looking the same, and undone by choosing the old base
// again; and a document folded for export onto the built-in theme its chain rests on.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "testing/qt_printers.h"
#include "theme/engine/built_in_themes.h"
#include "theme/engine/theme_document.h"
#include "theme/engine/theme_loader.h"

namespace tandra {
namespace {

class Rebasing : public testing::Test {
  protected:
    void SetUp() override {
        for (const ThemeSummary& theme : builtInThemes()) {
            installed.insert(theme.id, theme.path);
            builtIns.insert(theme.id);
        }
    }
    void put(const QString& id, const QJsonObject& tokens, const QString& extends) {
        ThemeDocument document;
        document.id = id;
        document.name = id;
        document.extends = extends;
        document.tokens = tokens;
        const QString path = folder.filePath(id + ".json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(document.toJson());
        installed.insert(id, path);
    }
    ThemeDocument mine(const QString& extends, const QJsonObject& tokens = {}) const {
        ThemeDocument document;
        document.id = "mine";
        document.name = "Mine";
        document.extends = extends;
        document.tokens = tokens;
        return document;
    }
    ThemeLoadResult load(const ThemeDocument& document) const {
        ThemeLoader loader(installed);
        loader.setOverride(document.id, document.toJson());
        return loader.load(document.id);
    }

    QTemporaryDir folder;
    QHash<QString, QString> installed;
    QSet<QString> builtIns;
};

TEST_F(Rebasing, WhatTheNewBaseLacksIsCarriedAndTheOldBaseComesBack) {
    put("user", {{"color.surface.card", "{color.own}"}, {"color.own", "#224466"}, {"radius.panel", 14}}, "studio-dark");
    const ThemeDocument document = mine("user", {{"color.text", "#EEEEEE"}});

    const ThemeRebase same = ThemeDocument::rebased(document, "user", ThemeLoader(installed), std::nullopt);
    EXPECT_TRUE(same.carried.isEmpty());
    EXPECT_TRUE(same.previousBase.isEmpty());
    EXPECT_EQ(same.document.tokens, document.tokens);

    const ThemeRebase moved = ThemeDocument::rebased(document, "studio-dark", ThemeLoader(installed), std::nullopt);
    EXPECT_EQ(moved.document.extends, "studio-dark");
    EXPECT_EQ(moved.previousBase, "user");
    EXPECT_EQ(moved.document.tokens.value("color.surface.card").toString(), "{color.own}") << "a reference stays one";
    EXPECT_EQ(moved.document.tokens.value("color.own").toString(), "#224466") << "and what it names comes too";
    EXPECT_FALSE(moved.document.tokens.contains("radius.panel")) << "the new base sets it";
    EXPECT_EQ(moved.document.tokens.value("color.text").toString(), "#EEEEEE") << "its own value stays";
    const ThemeLoadResult before = load(document);
    const ThemeLoadResult after = load(moved.document);
    ASSERT_TRUE(after.ok);
    EXPECT_EQ(changedTokens(before, after), QStringList{"radius.panel"});

    // Straight back, no edit: the document as it was.
    const ThemeRebase back = ThemeDocument::rebased(moved.document, "user", ThemeLoader(installed), moved);
    EXPECT_EQ(back.document.tokens, document.tokens);
    EXPECT_EQ(back.document.extends, "user");
    EXPECT_EQ(back.restored, moved.carried.keys());
    // After an edit, going back is an ordinary re-base.
    ThemeDocument edited = moved.document;
    edited.tokens.insert("color.window", "#000000");
    const ThemeRebase ordinary = ThemeDocument::rebased(edited, "user", ThemeLoader(installed), moved);
    EXPECT_TRUE(ordinary.restored.isEmpty());
    EXPECT_TRUE(ordinary.document.tokens.contains("color.window"));
}

TEST_F(Rebasing, WithoutABaseEverythingItInheritedIsCarried) {
    const ThemeDocument document = mine("studio-dark", {{"color.window", "#101010"}});
    const ThemeRebase alone = ThemeDocument::rebased(document, "", ThemeLoader(installed), std::nullopt);
    const ThemeLoadResult after = load(alone.document);
    ASSERT_TRUE(after.ok) << after.errors.join('\n').toStdString();
    EXPECT_TRUE(changedTokens(load(document), after).isEmpty());
    EXPECT_EQ(alone.document.tokens.value("color.window").toString(), "#101010");
    EXPECT_EQ(alone.document.tokens.value("color.hover").toString(), "rgba(255, 255, 255, 0.045)")
        << "as studio-dark writes it";
    EXPECT_FALSE(alone.document.tokens.contains("color.surface.card")) << "a default stays the loader's";
}

TEST_F(Rebasing, ExportFoldsTheUserThemesOfTheChain) {
    put("near", {{"color.surface", "#202020"}, {"color.accent", "#0A84FF"}}, "far");
    put("far", {{"color.surface", "#303030"}, {"color.window", "#111111"}}, "studio-dark");
    QString error;
    const ThemeDocument builtIn = mine("studio-dark", {{"color.text", "#EEEEEE"}});
    EXPECT_EQ(ThemeDocument::forExport(builtIn, installed, builtIns, error).toJson(), builtIn.toJson());
    EXPECT_TRUE(error.isEmpty());

    const ThemeDocument document = mine("near", {{"color.text", "#EEEEEE"}});
    const ThemeDocument folded = ThemeDocument::forExport(document, installed, builtIns, error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(folded.extends, "studio-dark");
    EXPECT_EQ(folded.tokens.value("color.surface").toString(), "#202020") << "the nearer theme wins";
    EXPECT_EQ(folded.tokens.value("color.window").toString(), "#111111");
    EXPECT_EQ(folded.tokens.value("color.accent").toString(), "#0A84FF");
    EXPECT_TRUE(changedTokens(load(document), load(folded)).isEmpty());

    const ThemeDocument orphan = mine("gone");
    EXPECT_EQ(ThemeDocument::forExport(orphan, installed, builtIns, error).toJson(), orphan.toJson());
    EXPECT_EQ(error, "This theme is based on \"gone\", which isn't installed.");
    put("loop", {}, "mine");
    ThemeDocument::forExport(mine("loop"), installed, builtIns, error);
    EXPECT_EQ(error, "\"extends\" loops back to \"mine\"");
}

}  // namespace
}  // namespace tandra
