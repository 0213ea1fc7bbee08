// The picture and the video or sound source's rows as tables: what they show for stored,
// missing and imported values, which rows a playlist shows, and what their edits send.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "inspector/media_form.h"
#include "inspector/source_form.h"
#include "inspector/typed_values.h"
#include "sources/source_files.h"

namespace tandra {
namespace {

QJsonObject source(const QString& type, const QJsonObject& values) {
    return {{"id", "s1"}, {"type_id", type}, {"props", QJsonObject{{"values", values}}}};
}

QJsonObject media(const QJsonObject& values) {
    return source("tandra.media", values);
}

QJsonObject typedPath(const QString& path) {
    return {{"t", "path"}, {"v", path}};
}

QJsonObject files(const QJsonArray& entries) {
    return {{"t", "opaque"}, {"v", entries}};
}

// One line a row: key, label, shown value and "hidden" when the row is not shown.
QString rowsText(const QList<FormField>& form) {
    QStringList lines;
    for (const FormField& field : form) {
        lines << QStringLiteral("%1|%2|%3%4")
                     .arg(
                         field.key, field.label,
                         QString::fromUtf8(
                             QJsonDocument(QJsonArray{field.shown}).toJson(QJsonDocument::Compact)),
                         field.hidden ? "|hidden" : "");
    }
    return lines.join('\n');
}

TEST(MediaForm, RowsOfSourcesByWhatIsStored) {
    struct Case {
        const char* name;
        QJsonObject source;
        QString rows;
    };
    const Case cases[] = {
        {"a new media source", media({}),
         "file|File|[\"\"]\nspeed|Speed|[1]\nloop|Loop|[false]\nshuffle|Shuffle|[false]|hidden\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[true]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"stored values",
         media({{"file", typedPath("/v/a.mp4")},
                {"speed", typedFloat(2)},
                {"loop", typedBool(true)},
                {"restart_when_shown", typedBool(false)},
                {"clear_when_done", typedBool(false)},
                {"unload_when_hidden", typedBool(true)}}),
         "file|File|[\"/v/a.mp4\"]\nspeed|Speed|[2]\nloop|Loop|[true]\n"
         "shuffle|Shuffle|[false]|hidden\nrestart_when_shown|Start over when shown|[false]\n"
         "clear_when_done|Show nothing when it ends|[false]\n"
         "unload_when_hidden|Free memory when hidden|[true]"},
        {"a playlist",
         media({{"file", typedPath("/v/a.mp4")},
                {"files", files({"/v/a.mp4", QJsonObject{{"value", "/v/b.mp4"}}})},
                {"shuffle", typedBool(true)}}),
         "file|File|[\"/v/a.mp4\"]|hidden\nspeed|Speed|[1]\n"
         "loop|Start over after the last|[false]\nshuffle|Shuffle|[true]\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[true]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"a playlist of hidden entries and empty paths is none",
         media({{"files", files({QJsonObject{{"value", "/v/b.mp4"}, {"hidden", true}}, ""})}}),
         "file|File|[\"\"]\nspeed|Speed|[1]\nloop|Loop|[false]\nshuffle|Shuffle|[false]|hidden\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[true]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"imported settings fill what is missing",
         media({{"obs_settings", QJsonObject{{"t", "opaque"},
                                             {"v", QJsonObject{{"speed_percent", 150},
                                                               {"clear_on_media_end", false}}}}}}),
         "file|File|[\"\"]\nspeed|Speed|[1.5]\nloop|Loop|[false]\nshuffle|Shuffle|[false]|hidden\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[false]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"stored values win over imported ones",
         media({{"speed", typedFloat(0.5)},
                {"clear_when_done", typedBool(true)},
                {"obs_settings", QJsonObject{{"t", "opaque"},
                                             {"v", QJsonObject{{"speed_percent", 150},
                                                               {"clear_on_media_end", false}}}}}}),
         "file|File|[\"\"]\nspeed|Speed|[0.5]\nloop|Loop|[false]\nshuffle|Shuffle|[false]|hidden\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[true]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"a speed out of range shows limited", media({{"speed", typedFloat(9)}}),
         "file|File|[\"\"]\nspeed|Speed|[4]\nloop|Loop|[false]\nshuffle|Shuffle|[false]|hidden\n"
         "restart_when_shown|Start over when shown|[true]\n"
         "clear_when_done|Show nothing when it ends|[true]\n"
         "unload_when_hidden|Free memory when hidden|[false]"},
        {"a new picture", source("tandra.image", {}),
         "file|File|[\"\"]\n"
         "random_pick|Pick a random image each time it comes on air|[false]"},
        {"a picture picked at random",
         source("tandra.image",
                {{"file", typedPath("/p/a.png")}, {"random_pick", typedBool(true)}}),
         "file|File|[\"/p/a.png\"]\n"
         "random_pick|Pick a random image each time it comes on air|[true]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rowsText(sourceForm(c.source, 1080)), c.rows) << c.name;
    }
}

TEST(MediaForm, FileRowsNameTheirDialogsAndUndoSteps) {
    const FormField image = imageForm(source("tandra.image", {})).front();
    EXPECT_EQ(image.kind, FormField::Kind::File);
    EXPECT_EQ(image.dialogTitle, "Choose an image");
    EXPECT_EQ(image.fileFilter, "Images (*.png *.jpg *.jpeg *.webp *.gif *.bmp *.svg)");
    EXPECT_EQ(image.undoLabel, "Change image");
    const FormField video = mediaForm(media({})).front();
    EXPECT_EQ(video.dialogTitle, "Choose a video or sound");
    EXPECT_EQ(video.fileFilter, mediaFileFilter());
    EXPECT_EQ(video.undoLabel, "Change media file");
    EXPECT_EQ(video.tooltip, "");
    EXPECT_EQ(mediaForm(media({{"file", typedPath("/v/a.mp4")}})).front().tooltip, "/v/a.mp4");
}

TEST(MediaForm, FileLabelsSayWhenTheFileIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath("clip one.mp4");
    QFile file(present);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(fileLabelText(present), "clip one.mp4");
    EXPECT_EQ(fileLabelText(dir.filePath("gone.mp4")), "gone.mp4 (not found)");
    EXPECT_EQ(fileLabelText(""), " (not found)");
}

TEST(MediaForm, APlaylistChoiceKeepsTheFileFirst) {
    struct Case {
        QString current;
        QStringList chosen;
        QJsonArray files;
    };
    const Case cases[] = {
        {"/v/a.mp4", {"/v/b.mp4", "/v/c.mp4"}, {"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}},
        {"", {"/v/b.mp4", "/v/c.mp4"}, {"/v/b.mp4", "/v/c.mp4"}},
        {"/v/a.mp4", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(playlistAfterChoice(c.current, c.chosen), c.files) << c.current.toStdString();
    }
}

TEST(MediaForm, EditsSendTheirKeysLabelsAndMergeKeys) {
    const QJsonObject playlist =
        media({{"files", files({"/v/a.mp4", "/v/b.mp4"})}, {"loop", typedBool(true)}});
    const QList<FormField> form = mediaForm(playlist);
    const auto row = [&](const QString& key) {
        for (const FormField& field : form) {
            if (field.key == key) {
                return field;
            }
        }
        return FormField{};
    };
    struct Case {
        QString key;
        QJsonValue shown;
        QJsonValue value;
        QString label;
        QString coalesce;
    };
    const Case cases[] = {
        {"speed", 1.25, typedFloat(1.25), "Media speed", "media-speed:s1"},
        {"loop", false, typedBool(false), "Start over after the last", ""},
        {"shuffle", true, typedBool(true), "Shuffle", ""},
        {"unload_when_hidden", true, typedBool(true), "Free memory when hidden", ""},
        {"file", "/v/c.mp4", typedPath("/v/c.mp4"), "Change media file", ""},
    };
    for (const Case& c : cases) {
        const SourceEdit edit = sourceEdit("s1", recordValues(playlist), row(c.key), c.shown);
        EXPECT_EQ(
            edit.commands,
            (QJsonArray{QJsonObject{
                {"cmd", "set_property"}, {"node", "s1"}, {"key", c.key}, {"value", c.value}}}))
            << c.key.toStdString();
        EXPECT_EQ(edit.label, c.label) << c.key.toStdString();
        EXPECT_EQ(edit.coalesce, c.coalesce) << c.key.toStdString();
    }
    const SourceEdit random =
        sourceEdit("s1", {}, imageForm(source("tandra.image", {})).back(), true);
    EXPECT_EQ(random.label, "Pick a random image");
    EXPECT_EQ(random.coalesce, "");
}

}  // namespace
}  // namespace tandra
