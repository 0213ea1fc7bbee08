// Source types: their names, classes and icons, built-in, from plug-ins and from other programs.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "sources/plugin_types.h"
#include "sources/source_types.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QImage pictureOf(const QIcon& icon) {
    return icon.pixmap(QSize(16, 16)).toImage();
}

QImage themed(const char* name) {
    return pictureOf(ThemeManager::instance().icon(QLatin1String(name)));
}

// A plug-in host of the test's own that offers two source types, one with its icon folder.
class SourceTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        const QByteArray list =
            QStringLiteral(R"({"plugins":[{"name":"Acme","dir":"%1","source_types":[
                {"type_id":"plugin.acme/visuals","name":"Acme visuals"},
                {"type_id":"plugin.acme/tone","name":"Tone","audio":true}]}]})")
                .arg(folder_.path())
                .toUtf8();
        setPluginHostRequest([list](const QByteArray&) { return list; });
    }
    void TearDown() override { setPluginHostRequest({}); }

    QTemporaryDir folder_;
};

TEST_F(SourceTypesTest, NamesOfEveryFamily) {
    const struct {
        const char* typeId;
        const char* name;
    } rows[] = {
        {"tandra.camera", "Camera or capture card"},
        {"tandra.ndi", "NDI® source"},
        {"tandra.spout", "Spout"},
        {"tandra.audio_input", "Audio input"},
        {"tandra.display_capture", "Display capture"},
        {"scene", "scene"},
        {"tandra.nothing_like_it", "tandra.nothing_like_it"},
        {"tandra.audio_other", "tandra.audio_other"},
        {"plugin.acme/visuals", "Acme visuals"},
        {"plugin.other/visuals", "Plugin (other)"},
        {"plugin.solo", "Plugin (solo)"},
        {"obs.example", "OBS plugin (example)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(typeDisplayName(row.typeId), QString::fromUtf8(row.name)) << row.typeId;
    }
}

TEST_F(SourceTypesTest, ClassesOfTypes) {
    const struct {
        const char* typeId;
        bool sound, visual, crop, feed;
    } rows[] = {
        {"tandra.color", false, true, false, false},
        {"tandra.image", false, true, true, false},
        {"scene", false, true, true, false},
        {"tandra.spout", false, true, true, true},
        {"tandra.ndi", true, true, true, true},
        {"tandra.media", true, true, true, true},
        {"tandra.browser", false, true, true, true},
        {"tandra.camera", false, true, true, true},
        {"tandra.split_row", false, true, false, false},
        {"tandra.audio_input", true, false, false, false},
        {"tandra.audio_whatever", true, false, false, false},
        {"plugin.acme/visuals", false, true, true, true},
        {"plugin.acme/tone", true, true, true, true},
        {"plugin.unknown/x", false, true, true, true},
        {"obs.example", false, true, false, false},
        {"something", false, true, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(hasSound(row.typeId), row.sound) << row.typeId;
        EXPECT_EQ(isVisualType(row.typeId), row.visual) << row.typeId;
        EXPECT_EQ(isCroppableType(row.typeId), row.crop) << row.typeId;
        EXPECT_EQ(isFeedType(row.typeId), row.feed) << row.typeId;
    }
    EXPECT_TRUE(isPluginType("plugin.x"));
    EXPECT_FALSE(isPluginType("Plugin.x"));
}

TEST_F(SourceTypesTest, IconsFollowTheTableAndIdsAreExact) {
    // The icons told apart here are drawn and differ.
    ASSERT_NE(themed("square"), themed("layers"));
    ASSERT_NE(themed("puzzle"), themed("layers"));
    ASSERT_NE(themed("volume-2"), themed("layers"));
    EXPECT_EQ(pictureOf(sourceTypeIcon("tandra.color")), themed("square"));
    EXPECT_EQ(pictureOf(sourceTypeIcon("Tandra.color")), themed("layers"));
    EXPECT_EQ(pictureOf(sourceTypeIcon("tandra.audio_other")), themed("volume-2"));
    EXPECT_EQ(pictureOf(sourceTypeIcon("obs.example")), themed("puzzle"));
    EXPECT_EQ(pictureOf(sourceTypeIcon("plugin.unknown/x")), themed("puzzle"));
    // A known plug-in type without icon files in its folder.
    EXPECT_EQ(pictureOf(sourceTypeIcon("plugin.acme/visuals")), themed("puzzle"));
}

TEST_F(SourceTypesTest, APluginsOwnIconFileTheOtherFirstOnALightSurface) {
    QImage lightOne(8, 8, QImage::Format_ARGB32);
    lightOne.fill(Qt::red);
    ASSERT_TRUE(lightOne.save(folder_.filePath("icon-on-light.png")));
    const QIcon fallback = ThemeManager::instance().icon("puzzle");
    const QImage shown = pictureOf(pluginIcon(folder_.path(), fallback, false));
    EXPECT_EQ(shown.pixelColor(4, 4), QColor(Qt::red));
    QImage plain(8, 8, QImage::Format_ARGB32);
    plain.fill(Qt::blue);
    ASSERT_TRUE(plain.save(folder_.filePath("icon.png")));
    EXPECT_EQ(pictureOf(pluginIcon(folder_.path(), fallback, false)).pixelColor(4, 4),
              QColor(Qt::blue));
    EXPECT_EQ(pictureOf(pluginIcon(folder_.path(), fallback, true)).pixelColor(4, 4),
              QColor(Qt::red));
    QTemporaryDir empty;
    EXPECT_EQ(pictureOf(pluginIcon(empty.path(), fallback, true)), pictureOf(fallback));
    EXPECT_EQ(pictureOf(pluginIcon(QString(), fallback, true)), pictureOf(fallback));
}

TEST(SourceRecords, OwnedSourcesHaveAnOwner) {
    EXPECT_FALSE(isOwnedSource(QJsonObject{{"owner", ""}}));
    EXPECT_FALSE(isOwnedSource(QJsonObject{}));
    EXPECT_TRUE(isOwnedSource(QJsonObject{{"owner", "0192f3a0-7a5e-7000-8000-00000000c001"}}));
}

TEST(SourceRecords, WhatALayerShowsComesFromTheCollection) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    const auto layer = [](const QJsonObject& content) {
        return QJsonObject{{"content", content}};
    };
    EXPECT_EQ(contentTypeOf(layer({{"kind", "source"}, {"source", testing_support::redSource}}),
                            client),
              "tandra.color");
    EXPECT_EQ(contentTypeOf(layer({{"kind", "scene"}, {"scene", "x"}}), client), "scene");
    EXPECT_TRUE(contentTypeOf(layer({{"kind", "source"},
                                     {"source", "0192f3a0-7a5e-7000-8000-00000000ffff"}}),
                              client)
                    .isEmpty());
    EXPECT_TRUE(contentTypeOf(QJsonObject{}, client).isEmpty());
}

}  // namespace
}  // namespace tandra
