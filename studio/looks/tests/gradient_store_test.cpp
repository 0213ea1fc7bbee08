// The gradient library's store over a configuration folder of the test's own.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QJsonObject>

#include "looks/gradient_store.h"
#include "looks/tests/config_folder.h"

namespace tandra {
namespace {

using looks::StoreResult;

class GradientStore : public testing_support::ConfigFolder {};

QStringList names(const QList<GradientEntry>& list) {
    QStringList out;
    for (const GradientEntry& entry : list) {
        out.append(entry.name);
    }
    return out;
}

TEST_F(GradientStore, BuiltInsComeFirstInTheirOrder) {
    EXPECT_EQ(names(builtInGradients()),
              (QStringList{"Tandra Gold", "Sunset", "Ocean", "Aurora", "Neon", "Fire", "Mint",
                           "Rainbow"}));
    const GradientEntry ocean = builtInGradients().at(2);
    EXPECT_TRUE(ocean.builtIn);
    EXPECT_EQ(ocean.colors, (QList<QColor>{QColor("#00C6FB"), QColor("#005BEA")}));
    EXPECT_EQ(builtInGradients().last().colors.size(), 8);
    EXPECT_TRUE(loadUserGradients().isEmpty());
    EXPECT_EQ(allGradients().size(), 8);
    EXPECT_TRUE(gradientsFilePath().endsWith("/gradients.json"));
    EXPECT_TRUE(QFileInfo(QFileInfo(gradientsFilePath()).path()).isDir());
}

TEST_F(GradientStore, AMalformedFileReadsAsNoSavedGradients) {
    writeFile(gradientsFilePath(), "{ not json");
    EXPECT_TRUE(loadUserGradients().isEmpty());
    writeFile(gradientsFilePath(), R"({"name": "x"})");
    EXPECT_TRUE(loadUserGradients().isEmpty());
    writeFile(gradientsFilePath(),
              R"([{"name": "  ", "colors": ["#fff"]}, {"name": "none", "colors": ["nope"]},
                  {"name": " kept ", "colors": ["nope", "#102030"]}])");
    const QList<GradientEntry> list = loadUserGradients();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().name, "kept");
    EXPECT_EQ(list.first().colors, QList<QColor>{QColor("#102030")});
    EXPECT_FALSE(list.first().builtIn);
}

TEST_F(GradientStore, KeepsEightColoursAndWritesThemAlphaFirst) {
    writeFile(gradientsFilePath(),
              R"([{"name": "ten", "colors": ["#010101", "#020202", "#030303", "#040404",
                  "#050505", "#060606", "#070707", "#080808", "#090909", "#0a0a0a"]},
                  {"name": "other", "colors": ["#80ff0000"]}])");
    ASSERT_EQ(loadUserGradients().first().colors.size(), 8);
    EXPECT_EQ(loadUserGradients().at(1).colors.first().alpha(), 128);
    ASSERT_EQ(removeGradient("nothing"), StoreResult::Stored);
    const QJsonArray written = readArray(gradientsFilePath());
    ASSERT_EQ(written.size(), 2);
    const QJsonArray colors = written.at(0).toObject().value("colors").toArray();
    EXPECT_EQ(colors.size(), 8);
    EXPECT_EQ(colors.at(0).toString(), "#ff010101");
    EXPECT_EQ(written.at(1).toObject().value("colors").toArray().at(0).toString(), "#80ff0000");
}

TEST_F(GradientStore, ABuiltInNameIsRefusedAndNothingWritten) {
    EXPECT_EQ(saveGradient({"sunset", {Qt::red}, false}), StoreResult::Refused);
    EXPECT_FALSE(QFileInfo::exists(gradientsFilePath()));
    EXPECT_TRUE(isBuiltInGradientName("RAINBOW"));
    EXPECT_FALSE(isBuiltInGradientName(" Ocean"));
}

TEST_F(GradientStore, SavingReplacesTheSameNameInAnyCaseAndAppendsANewOne) {
    ASSERT_EQ(saveGradient({"my Blue", {Qt::blue}, false}), StoreResult::Stored);
    ASSERT_EQ(saveGradient({"Warm", {Qt::red, Qt::yellow}, false}), StoreResult::Stored);
    ASSERT_EQ(saveGradient({"My blue", {Qt::cyan}, false}), StoreResult::Stored);
    const QList<GradientEntry> list = loadUserGradients();
    EXPECT_EQ(names(list), (QStringList{"My blue", "Warm"}));
    EXPECT_EQ(list.first().colors, QList<QColor>{QColor(Qt::cyan)});
}

TEST_F(GradientStore, RenamesWithinItsRules) {
    ASSERT_EQ(saveGradient({"my blue", {Qt::blue}, false}), StoreResult::Stored);
    ASSERT_EQ(saveGradient({"Warm", {Qt::red}, false}), StoreResult::Stored);
    EXPECT_EQ(renameGradient("my blue", "My Blue"), StoreResult::Stored);
    EXPECT_EQ(renameGradient("My Blue", "ocean"), StoreResult::Refused);
    EXPECT_EQ(renameGradient("My Blue", "WARM"), StoreResult::Refused);
    EXPECT_EQ(renameGradient("My Blue", "   "), StoreResult::Refused);
    EXPECT_EQ(renameGradient("My Blue", "  Deep  "), StoreResult::Stored);
    EXPECT_EQ(names(loadUserGradients()), (QStringList{"Deep", "Warm"}));
    // No gradient of that name: still written, nothing changes.
    EXPECT_EQ(renameGradient("gone", "Other"), StoreResult::Stored);
    EXPECT_EQ(names(loadUserGradients()), (QStringList{"Deep", "Warm"}));
}

TEST_F(GradientStore, RemovesOnlyTheExactName) {
    writeFile(gradientsFilePath(),
              R"([{"name": "Twin", "colors": ["#fff"]}, {"name": "twin", "colors": ["#000"]}])");
    ASSERT_EQ(removeGradient("twin"), StoreResult::Stored);
    EXPECT_EQ(names(loadUserGradients()), QStringList{"Twin"});
}

// A library save that could not be written says so, and the old file stays.
TEST_F(GradientStore, ASaveThatCouldNotBeWrittenSaysSo) {
    blockFile(gradientsFilePath());
    EXPECT_EQ(saveGradient({"Mine", {Qt::red}, false}), StoreResult::NotWritten);
    EXPECT_EQ(renameGradient("Mine", "Yours"), StoreResult::NotWritten);
    EXPECT_EQ(removeGradient("Mine"), StoreResult::NotWritten);
    EXPECT_FALSE(writeUserGradients({}));
    EXPECT_TRUE(QFileInfo(gradientsFilePath()).isDir());
}

}  // namespace
}  // namespace tandra
