// The plug-in types read from the host's list: reasons, sound, look-ups and when the host is asked.

#include <gtest/gtest.h>

#include <QByteArray>

#include "sources/plugin_types.h"
#include "testing/qt_printers.h"

namespace tandra {
namespace {

constexpr char kList[] = R"({"plugins":[
  {"name":"Broken","dir":"/p/broken","unrunnable":"needs a newer host","revoked":"unsafe",
   "source_types":[{"type_id":"plugin.broken/a","name":"A","audio":true}],
   "filter_types":[{"type_id":"plugin.broken/f","name":"F"}]},
  {"name":"Gone","dir":"/p/gone","revoked":"unsafe",
   "source_types":[{"type_id":"plugin.gone/b","name":"B"}],
   "filter_types":[{"type_id":"plugin.gone/f","name":"F"}]},
  {"name":"Good","dir":"/p/good",
   "source_types":[{"type_id":"plugin.good/c","name":"C","audio":true},
                   {"type_id":"plugin.shared/x","name":"First"}],
   "filter_types":[{"type_id":"plugin.good/echo","name":"Echo"}]},
  {"name":"Other","dir":"/p/other",
   "source_types":[{"type_id":"plugin.shared/x","name":"Second"}]}
]})";

// A plug-in host of the test's own that counts what it is asked.
class PluginTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        setPluginHostRequest([this](const QByteArray& request) {
            ++asked_;
            last_ = request;
            return answer_;
        });
    }
    void TearDown() override { setPluginHostRequest({}); }

    int asked_{0};
    QByteArray last_;
    QByteArray answer_{kList};
};

TEST_F(PluginTypesTest, SourceTypesCarryWhyTheyCantRun) {
    const QList<PluginTypeInfo> types = pluginSourceTypes(true);
    EXPECT_EQ(last_, R"({"op":"list"})");
    ASSERT_EQ(types.size(), 5);
    EXPECT_EQ(types[0].typeId, "plugin.broken/a");
    EXPECT_EQ(types[0].unavailable, "needs a newer host");
    EXPECT_TRUE(types[0].audio);
    EXPECT_EQ(types[0].pluginName, "Broken");
    EXPECT_EQ(types[0].dir, "/p/broken");
    EXPECT_EQ(types[1].unavailable, "Withdrawn from the gallery: unsafe");
    EXPECT_FALSE(types[1].audio);
    EXPECT_TRUE(types[2].unavailable.isEmpty());
    EXPECT_EQ(types[4].name, "Second");
}

TEST_F(PluginTypesTest, FilterTypesOnlyOfPluginsThatCanRun) {
    const QList<PluginTypeInfo> filters = pluginFilterTypes();
    ASSERT_EQ(filters.size(), 1);
    EXPECT_EQ(filters[0].typeId, "plugin.good/echo");
    EXPECT_TRUE(filters[0].audio);
    EXPECT_TRUE(filters[0].unavailable.isEmpty());
    pluginFilterTypes();
    EXPECT_EQ(asked_, 2);
}

TEST_F(PluginTypesTest, TheSourceListIsKeptUntilARefresh) {
    pluginSourceTypes(false);
    pluginSourceTypes(false);
    EXPECT_EQ(asked_, 1);
    pluginSourceTypes(true);
    pluginSourceTypes(true);
    EXPECT_EQ(asked_, 3);
}

TEST_F(PluginTypesTest, LookUpsAreExactAndTakeTheFirst) {
    ASSERT_TRUE(pluginTypeInfo("plugin.shared/x").has_value());
    EXPECT_EQ(pluginTypeInfo("plugin.shared/x")->name, "First");
    EXPECT_FALSE(pluginTypeInfo("plugin.Good/c").has_value());
    EXPECT_EQ(asked_, 1);
}

TEST_F(PluginTypesTest, ARefusedOrEmptyAnswerGivesNoTypes) {
    for (const QByteArray& answer :
         {QByteArray(), QByteArray(R"({"error":"no plugin host is running"})"),
          QByteArray("[1]"), QByteArray("not json")}) {
        answer_ = answer;
        EXPECT_TRUE(pluginSourceTypes(true).isEmpty());
        EXPECT_TRUE(pluginFilterTypes().isEmpty());
    }
}

TEST(PluginTypesOfTheCore, WithoutAHostTheListsAreEmpty) {
    setPluginHostRequest({});
    EXPECT_TRUE(pluginSourceTypes(true).isEmpty());
    EXPECT_TRUE(pluginFilterTypes().isEmpty());
    EXPECT_FALSE(pluginTypeInfo("plugin.any/x").has_value());
}

}  // namespace
}  // namespace tandra
