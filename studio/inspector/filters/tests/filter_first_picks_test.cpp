// A chroma key's own colour and a shader file of the user's own asked for when first chosen, and
// the reveal buttons of file rows, over a client in memory and a file manager of the test's own.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QToolButton>

#include "core/core_client.h"
#include "settings/reveal.h"
#include "inspector/field_row.h"
#include "inspector/filters/filter_commands.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/filters_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "inspector/typed_values.h"
#include "sources/typed_values.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"

namespace tandra {
namespace {

using testing_support::redSource;

QJsonObject filterOf(const CoreClient& client, const QString& id) {
    for (const QJsonValue& value : client.readers().source(redSource).value("filters").toArray()) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

QString addRaw(CoreClient& client, const QString& type, const QJsonObject& values = {}) {
    const QString id = CoreClient::newId();
    EXPECT_TRUE(client.transact(
        "Add", QJsonArray{addFilterCommand(redSource, id, type, type, values, true)}));
    return id;
}

// Picks the entry with that data as a user does.
void pick(QComboBox* box, const QString& data) {
    const int index = box->findData(data);
    ASSERT_GE(index, 0) << data.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

QComboBox* comboOf(FiltersSection& section, const QString& filterId, const QString& key) {
    QWidget* card = section.cardOf(filterId);
    return card != nullptr ? card->findChild<QComboBox*>("field:" + key) : nullptr;
}

TEST(FirstPicks, AChromaKeysOwnColourIsAskedForOnceAndSentWithTheChoice) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString key = addRaw(client, "tandra.filter.chroma_key");
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    QComboBox* box = comboOf(section, key, "key");
    ASSERT_NE(box, nullptr);
    const QString before = client.undoLabel();

    QString title;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        EXPECT_FALSE(static_cast<QColorDialog*>(dialog)->testOption(
            QColorDialog::ShowAlphaChannel));
        EXPECT_EQ(static_cast<QColorDialog*>(dialog)->currentColor(), QColor(0, 255, 0));
        dialog->reject();
    });
    pick(box, "custom");
    EXPECT_EQ(title, "Background color");
    // Cancelled: nothing sent, the list shows the kept word again.
    EXPECT_EQ(client.undoLabel(), before);
    EXPECT_EQ(box->currentData().toString(), "green");

    testing_support::whenModal([](QDialog* dialog) {
        static_cast<QColorDialog*>(dialog)->setCurrentColor(QColor(200, 10, 90));
        dialog->accept();
    });
    pick(comboOf(section, key, "key"), "custom");
    EXPECT_EQ(propString(filterOf(client, key), "key", "green"), "custom");
    EXPECT_EQ(propColor(filterOf(client, key), "key_color", Qt::green), QColor(200, 10, 90));
    EXPECT_EQ(client.undoLabel(), "Background color");
    // One step holds both.
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(propString(filterOf(client, key), "key", "green"), "green");
    EXPECT_FALSE(propValues(filterOf(client, key)).contains("key_color"));
}

TEST(FirstPicks, AKeptColourIsNotAskedForAgain) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString key = addRaw(client, "tandra.filter.chroma_key",
                               {{"key_color", typedColor(QColor(1, 2, 3))}});
    FiltersSection section(&client, redSource);
    bool asked = false;
    testing_support::whenModal([&](QDialog* dialog) {
        asked = true;
        dialog->reject();
    });
    pick(comboOf(section, key, "key"), "custom");
    EXPECT_FALSE(asked);
    EXPECT_EQ(propString(filterOf(client, key), "key", "green"), "custom");
    EXPECT_EQ(propColor(filterOf(client, key), "key_color", Qt::green), QColor(1, 2, 3));
    EXPECT_EQ(client.undoLabel(), "Background color");
    // The poll still waits for a dialog: one of the test's own ends it, so that it answers no
    // other test's dialog.
    QColorDialog::getColor(Qt::red, &section);
}

TEST(FirstPicks, AShaderOfTheUsersOwnAsksForItsFileFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("wave.wgsl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CoreClient client;
    testing_support::openWithText(client);
    const QString shader = addRaw(client, "tandra.filter.shader");
    FiltersSection section(&client, redSource);
    QObject::connect(&client, &CoreClient::changed, &section, &FiltersSection::refresh);
    QComboBox* box = comboOf(section, shader, "shader");
    ASSERT_NE(box, nullptr);
    const QString kept = box->currentData().toString();
    const QString before = client.undoLabel();

    QString title;
    testing_support::whenModal([&](QDialog* dialog) {
        title = dialog->windowTitle();
        dialog->reject();
    });
    pick(box, "file");
    EXPECT_EQ(title, "Shader file");
    EXPECT_EQ(client.undoLabel(), before);
    EXPECT_EQ(box->currentData().toString(), kept);

    testing_support::whenModal([&](QDialog* dialog) {
        testing_support::chooseFile(qobject_cast<QFileDialog*>(dialog), path);
        dialog->accept();
    });
    pick(box, "file");
    EXPECT_EQ(storedText(propValues(filterOf(client, shader)), "file"), path);
    EXPECT_EQ(propString(filterOf(client, shader), "shader", ""), "file");
    EXPECT_EQ(client.undoLabel(), "Shader file");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(propString(filterOf(client, shader), "shader", "rounded_rect"), "rounded_rect");
    EXPECT_TRUE(storedText(propValues(filterOf(client, shader)), "file").isEmpty());
}

TEST(FirstPicks, AnotherShaderIsOneStepNamedForIt) {
    CoreClient client;
    testing_support::openWithText(client);
    const QString shader = addRaw(client, "tandra.filter.shader");
    FiltersSection section(&client, redSource);
    QComboBox* box = comboOf(section, shader, "shader");
    ASSERT_NE(box, nullptr);
    ASSERT_GE(box->count(), 2);
    // The last built-in shader other than the one shown.
    int other = box->count() - 2;
    if (box->itemData(other) == box->currentData()) {
        other = 0;
    }
    const QString data = box->itemData(other).toString();
    const QString text = box->itemText(other);
    pick(box, data);
    EXPECT_EQ(propString(filterOf(client, shader), "shader", ""), data);
    EXPECT_EQ(client.undoLabel(), "Shader: " + text);
}

class RevealTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setRevealLauncher([this](const QString& shown, bool folder) {
            seen_ << (folder ? "open " : "select ") + QDir::fromNativeSeparators(shown);
            return true;
        });
    }
    void TearDown() override { setRevealLauncher({}); }
    QStringList seen_;
};

TEST_F(RevealTest, WhatARevealShowsAndSays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("mask.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QString message = "unset";
    EXPECT_FALSE(revealPath("   ", &message));
    EXPECT_EQ(message, "No file is chosen yet.");
    EXPECT_TRUE(revealPath(path, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(revealPath(dir.path(), &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(revealPath(dir.filePath("gone/deeper/old.png"), &message));
    EXPECT_EQ(message, "old.png isn't there any more; showing the nearest folder.");
    EXPECT_EQ(seen_, (QStringList{"select " + path, "select " + dir.path(), "open " + dir.path()}));
    EXPECT_EQ(revealActionText(), "Show in Files");
}

TEST_F(RevealTest, AFilterCardsFileRowRevealsItsFileAndGreysWithoutOne) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("mask.png");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    CoreClient client;
    testing_support::openWithText(client);
    const QString mask = addRaw(client, "tandra.filter.mask", {{"file", typedPath(path)}});
    const QString shader = addRaw(client, "tandra.filter.shader",
                                  {{"shader", typedEnum("file")}});
    FiltersSection section(&client, redSource);
    auto* maskReveal = section.cardOf(mask)->findChild<QToolButton*>("reveal");
    ASSERT_NE(maskReveal, nullptr);
    EXPECT_EQ(maskReveal->toolTip(), "Show in Files");
    EXPECT_TRUE(maskReveal->isEnabled());
    maskReveal->click();
    EXPECT_EQ(seen_, QStringList{"select " + path});
    auto* shaderReveal = section.cardOf(shader)->findChild<QToolButton*>("reveal");
    ASSERT_NE(shaderReveal, nullptr);
    EXPECT_FALSE(shaderReveal->isEnabled());
}

}  // namespace
}  // namespace tandra
