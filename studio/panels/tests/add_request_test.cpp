// What each add entry asks for, as a table over a snapshot.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/state_readers.h"
#include "panels/add_request.h"

namespace tandra {
namespace {

QString compact(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A collection with a source "Cam" and a scene "Text" (so a new text source is "Text 2").
StateReaders snapshot() {
    return StateReaders(QJsonObject{
        {"collection",
         QJsonObject{{"canvases",
                      QJsonArray{QJsonObject{
                          {"id", "c1"}, {"role", "main"}, {"resolution", QJsonArray{1280, 720}}}}},
                     {"sources", QJsonArray{QJsonObject{
                                     {"id", "s1"}, {"name", "Cam"}, {"type_id", "tandra.camera"}}}},
                     {"scenes", QJsonArray{QJsonObject{{"id", "sc1"}, {"name", "Text"}}}}}}});
}

struct Row {
    AddRequest request;
    const char* label;
    const char* typeId;
    const char* name;
    const char* values;
    bool withSound;
};

TEST(AddRequest, EachEntryAsksForItsSource) {
    const StateReaders state = snapshot();
    const Row rows[] = {
        {plainRequest(state, "text"), "Add text", "tandra.text", "Text 2", "{}", false},
        {plainRequest(state, "timer"), "Add timer", "tandra.timer", "Timer", "{}", false},
        {plainRequest(state, "color"), "Add color", "tandra.color", "Color", "{}", false},
        {plainRequest(state, "blur_box"), "Add blur box", "tandra.blur_box", "Blur box", "{}",
         false},
        {plainRequest(state, "chat"), "Add chat overlay", "tandra.chat", "Chat",
         R"({"size":{"t":"vec2","v":[0.5,0.75]},"size_hint":{"t":"vec2","v":[0.5,0.75]}})", false},
        {plainRequest(state, "window"), "Add window", "tandra.window_capture", "Window", "{}",
         false},
        {displayRequest(state, QJsonObject{{"id", ":0.0"}, {"name", "DP-1"}}), "Add display",
         "tandra.display_capture", "DP-1", R"({"display":{"t":"text","v":":0.0"}})", false},
        {windowRequest(state, QJsonObject{{"title", QString(60, 'w')}, {"window", "w:x:y"}}),
         "Add window", "tandra.window_capture", "wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww",
         R"({"priority":{"t":"int","v":2},"window":{"t":"text","v":"w:x:y"}})", false},
        {cameraRequest(state, "/dev/video0", "Cam"), "Add Cam", "tandra.camera", "Cam 2",
         R"({"device":{"t":"text","v":"/dev/video0"}})", false},
        {microphoneRequest(state, "default", ""), "Add microphone", "tandra.audio_input",
         "Microphone", R"({"device":{"t":"text","v":"default"}})", false},
        {desktopAudioRequest(state, "default", ""), "Add desktop audio", "tandra.audio_output",
         "Desktop audio", R"({"device":{"t":"text","v":"default"}})", false},
        {applicationAudioRequest(state, QJsonObject{{"name", "Player"}}), "Add Player",
         "tandra.audio_output", "Player", R"({"application":{"t":"opaque","v":{"name":"Player"}}})",
         false},
        {mirrorRequest(state, "s1"), "Add mirror of Cam", "tandra.mirror", "Cam mirror",
         R"({"source":{"t":"node_ref","v":"s1"}})", false},
        {pictureRequest(state, "/p/logo.v2.png"), "Add image", "tandra.image", "logo.v2",
         R"({"file":{"t":"path","v":"/p/logo.v2.png"}})", false},
        {mediaRequest(state, "/p/clip.mp4"), "Add clip.mp4", "tandra.media", "clip",
         R"({"file":{"t":"path","v":"/p/clip.mp4"},"loop":{"t":"bool","v":true}})", false},
        {slideshowRequest(state, {"/p/a.png", "/p/b.png"}), "Add slideshow", "tandra.slideshow",
         "Slideshow", R"({"files":{"t":"opaque","v":["/p/a.png","/p/b.png"]}})", false},
        {webPageRequest(state, "https://example.org", true), "Add web page", "tandra.browser",
         "Web page",
         R"({"height":{"t":"int","v":720},"url":{"t":"text","v":"https://example.org"},"width":{"t":"int","v":1280}})",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.request.label, row.label);
        EXPECT_EQ(row.request.typeId, row.typeId);
        EXPECT_EQ(row.request.name, row.name);
        EXPECT_EQ(compact(row.request.values), row.values);
        EXPECT_EQ(row.request.withSound, row.withSound);
    }
}

TEST(AddRequest, AnUnknownWordAsksForNothing) {
    EXPECT_EQ(plainRequest(snapshot(), "spout"), AddRequest{});
}

TEST(AddRequest, SoundAndPictureKinds) {
    EXPECT_TRUE(typeHasSound("tandra.audio_input"));
    EXPECT_TRUE(typeHasSound("tandra.media"));
    EXPECT_TRUE(typeHasSound("tandra.camera"));
    EXPECT_FALSE(typeHasSound("tandra.text"));
    EXPECT_FALSE(typeHasSound("tandra.browser"));
    EXPECT_FALSE(isVisualType("tandra.audio_output"));
    EXPECT_TRUE(isVisualType("tandra.display_capture"));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// The picture an input-overlay layout takes its keys from, found beside the layout.
TEST(AddRequest, TheInputOverlaysPicture) {
    struct {
        QStringList files;
        const char* texture;  // empty: none found
    } const rows[] = {
        {{"pad.json", "pad.png", "pad-big.png"}, "pad.png"},
        {{"pad-dark.json", "pad.png", "pa.png", "other.PNG"}, "pad.png"},
        {{"pad.json", "anything.png"}, "anything.png"},
        {{"pad.json", "a.png", "b.png"}, ""},
        {{"pad.json"}, ""},
    };
    for (const auto& row : rows) {
        QTemporaryDir folder;
        for (const QString& name : row.files) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString texture = inputOverlayTexture(folder.filePath(row.files.first()));
        SCOPED_TRACE(row.files.join(" ").toStdString());
        EXPECT_EQ(texture, *row.texture ? folder.filePath(row.texture) : QString());
    }
    const AddRequest request = inputOverlayRequest(snapshot(), "/x/pad.json", "/x/pad.png");
    EXPECT_EQ(request.label, "Add input overlay");
    EXPECT_EQ(request.typeId, "tandra.input_overlay");
    EXPECT_EQ(request.name, "pad");
    EXPECT_EQ(
        compact(request.values),
        R"({"config":{"t":"path","v":"/x/pad.json"},"texture":{"t":"path","v":"/x/pad.png"}})");
}

}  // namespace
}  // namespace tandra
