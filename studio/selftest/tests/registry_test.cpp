// Which hooks a launch arms and which it refuses: the picture run's first hook alone, the normal
// run's hooks only without a picture path, the early hook before any collection, and a hook that
// edits the collection or needs test hooks ending the launch with 2 instead.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "selftest/registry.h"

namespace tandra::selftest {
namespace {

HookRow row(const QString& name, RunKind run, ValueKind value = ValueKind::Number) {
    HookRow made;
    made.name = name;
    made.run = run;
    made.value = value;
    return made;
}

std::vector<HookRow> sampleRows() {
    std::vector<HookRow> rows{row("--early-a", RunKind::Early, ValueKind::Path),
                              row("--early-b", RunKind::Early, ValueKind::Path),
                              row("--levels-after", RunKind::Picture),
                              row("--menu-shot", RunKind::Picture, ValueKind::Flag),
                              row("--chat-inject", RunKind::Normal, ValueKind::Text),
                              row("--plugin-shots", RunKind::Normal, ValueKind::Flag),
                              row("--mixer-menu", RunKind::Normal, ValueKind::Path),
                              row("--snap-drag", RunKind::Picture, ValueKind::Text)};
    rows[4].combinable = true;
    rows[7].armsWithoutPicture = true;
    return rows;
}

QStringList names(const std::vector<const HookRow*>& rows) {
    QStringList list;
    for (const HookRow* one : rows) {
        list << one->name;
    }
    return list;
}

TEST(HookChoice, EachRunArmsOnlyItsOwnKindOfHook) {
    const std::vector<HookRow> rows = sampleRows();
    const struct {
        QStringList arguments;
        QStringList armed;
    } cases[] = {
        // Without a picture path the picture hooks are ignored; of the normal ones the first
        // arms, and every combinable one with it.
        {{"studio", "--levels-after", "300", "--chat-inject", "hi", "--plugin-shots"},
         {"--chat-inject", "--plugin-shots"}},
        {{"studio", "--mixer-menu", "m.png", "--plugin-shots"}, {"--plugin-shots"}},
        {{"studio", "--mixer-menu", "m.png", "--chat-inject", "hi"}, {"--chat-inject", "--mixer-menu"}},
        // A picture hook that arms without a picture path makes the run its own.
        {{"studio", "--snap-drag", "40:0", "--plugin-shots", "--chat-inject", "hi"}, {"--snap-drag"}},
        {{"studio", "--snap-drag", "40:0", "--snapshot", "a.png", "--levels-after", "300"}, {"--levels-after"}},
        // With one the first picture hook in the registry's order wins, the normal ones rest.
        {{"studio", "--snapshot", "a.png", "--menu-shot", "--levels-after", "300", "--chat-inject", "hi"},
         {"--levels-after"}},
        {{"studio", "--snapshot", "a.png", "--menu-shot"}, {"--menu-shot"}},
        // A picture path given last is none: the normal run.
        {{"studio", "--levels-after", "300", "--plugin-shots", "--snapshot"}, {"--plugin-shots"}},
        // Only one early hook runs, the first in the registry's order.
        {{"studio", "--early-b", "/tmp/b", "--early-a", "/tmp/a"}, {"--early-a"}},
        // A value switch without its value arms nothing; a flag needs none.
        {{"studio", "--chat-inject"}, {}},
        {{"studio", "--early-a"}, {}},
        // The program's own name is no switch.
        {{"--plugin-shots"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(names(chosen(rows, c.arguments)), c.armed);
    }
}

TEST(HookChoice, AHookThatMayNotArmEndsTheLaunchWithTwoBeforeAnyHookRuns) {
    std::vector<HookRow> rows = sampleRows();
    int earlyRuns = 0;
    rows[0].runEarly = [&earlyRuns](const Launch&, const QString&) {
        ++earlyRuns;
        return 0;
    };
    rows[4].editsCollection = true;
    rows[5].needsTestHooks = true;
    rows[5].withoutTestHooks = "plugin-shots: needs TANDRA_TEST_HOOKS";
    rows[4].needsValue = true;
    rows[4].withoutValue = "chat-inject: needs a text";
    const QString needsCollection = "chat-inject: needs a collection named on the command line";
    const struct {
        QStringList arguments;
        bool testHooks;
        bool collectionNamed;
        std::optional<int> code;
        QStringList lines;
        int earlyRuns;
    } cases[] = {
        {{"studio", "--chat-inject", "hi"}, true, false, 2, {needsCollection}, 0},
        {{"studio", "--chat-inject", "hi"}, true, true, std::nullopt, {}, 0},
        {{"studio", "--plugin-shots"}, false, true, 2, {"plugin-shots: needs TANDRA_TEST_HOOKS"}, 0},
        {{"studio", "--plugin-shots"}, true, false, std::nullopt, {}, 0},
        // The refusal comes first: the early hook of the same launch never runs.
        {{"studio", "--early-a", "/tmp/a", "--chat-inject", "hi"}, false, false, 2, {needsCollection}, 0},
        {{"studio", "--early-a", "/tmp/a"}, false, false, 0, {}, 1},
        // In a picture run the normal hooks are not armed, so they refuse nothing.
        {{"studio", "--snapshot", "a.png", "--chat-inject", "hi"}, false, false, std::nullopt, {}, 0},
        // A switch that is nothing without its value, given alone: 2 and its line, before
        // anything else runs; not in a run that wouldn't arm it anyway.
        {{"studio", "--chat-inject"}, true, true, 2, {"chat-inject: needs a text"}, 0},
        {{"studio", "--early-a", "/tmp/a", "--chat-inject"}, true, true, 2, {"chat-inject: needs a text"}, 0},
        {{"studio", "--snapshot", "a.png", "--chat-inject"}, true, true, std::nullopt, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        earlyRuns = 0;
        QStringList lines;
        const Launch launch{c.arguments, c.testHooks, c.collectionNamed,
                            [&lines](const QString& line) { lines << line; }, {}};
        EXPECT_EQ(startEarly(rows, launch), c.code);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(earlyRuns, c.earlyRuns);
    }
}

TEST(HookChoice, QuittingWhileLiveWithoutTestHooksEndsAtOnceWithNoLine) {
    QStringList lines;
    const Launch launch{{"studio", "--quit-while-live-after", "5000"}, false, true,
                        [&lines](const QString& line) { lines << line; }, {}};
    EXPECT_EQ(startEarly(registry(), launch), 2);
    EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
    const Launch onTheUsersOwn{{"studio", "--quit-while-live-after", "5000"}, true, false,
                               [&lines](const QString& line) { lines << line; }, {}};
    EXPECT_EQ(startEarly(registry(), onTheUsersOwn), 2);
    EXPECT_EQ(lines, QStringList{"quit-while-live-after: needs a collection named on the command line"});
}

TEST(HookChoice, ACollectionIsNamedByItsSwitchItsFolderOrTheEnvironment) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString held = scratch.filePath("held");
    ASSERT_TRUE(QDir().mkpath(held));
    QFile file(QDir(held).filePath("collection.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    const QString empty = scratch.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    const struct {
        QStringList arguments;
        QString environment;
        bool named;
    } cases[] = {
        {{"studio", "--collection", empty}, "", true},
        {{"studio", held}, "", true},
        {{"studio"}, scratch.path(), true},
        {{"studio"}, "", false},
        {{"studio", "--collection"}, "", false},
        // A folder without a collection opens the default after asking: not the one named.
        {{"studio", empty}, "", false},
        // The value of a hook's switch or of start-up's own options is no collection.
        {{"studio", "--check-chat-rows", held}, "", false},
        {{"studio", "--snapshot", held}, "", false},
        {{held}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(collectionNamed(c.arguments, c.environment), c.named);
    }
}

// What start-up may open as a file named at launch: never a switch's value.
TEST(HookChoice, ArgumentsOnTheirOwnLeaveSwitchesAndTheirValuesOut) {
    const struct {
        QStringList arguments;
        QStringList alone;
    } cases[] = {
        {{"studio", "a.tandrascenes", "b.tandratheme"}, {"studio", "a.tandrascenes", "b.tandratheme"}},
        {{"studio", "--install-plugin-later", "p.tandraplugin", "a.tandrascenes"}, {"studio", "a.tandrascenes"}},
        {{"studio", "--collection", "Show", "--maximized", "a.tandrascenes"}, {"studio", "a.tandrascenes"}},
        {{"studio", "--select", "Camera", "--toast", "x.tandrascenes"}, {"studio"}},
        {{"studio", "--unknown", "a.tandrascenes"}, {"studio", "a.tandrascenes"}},
        // A hook that reads a folder after its value, a companion's value, start-up's own flags.
        {{"studio", "--float-close", "Chat", "/tmp/shots", "a.tandrascenes"}, {"studio", "a.tandrascenes"}},
        {{"studio", "--over-preview", "card,tip", "--theme-then", "dark", "--maximized"}, {"studio"}},
        // A value left out: the next switch is no value, and its own value is still taken.
        {{"studio", "--remove-color", "--snapshot", "a.png"}, {"studio"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(argumentsOnTheirOwn(c.arguments), c.alone) << c.arguments.join(' ').toStdString();
    }
}

// The folder start-up opens as the collection: never a switch's value, "--collection" wherever it
// stands.
TEST(HookChoice, TheCollectionNamedIsNeverASwitchsValue) {
    const struct {
        QStringList arguments;
        QString named;
    } cases[] = {
        {{"studio"}, ""},
        {{"studio", "/show"}, "/show"},
        {{"studio", "--camera-source", "/shots", "--collection", "/show"}, "/show"},
        {{"studio", "--render-scenes", "/shots"}, ""},
        {{"studio", "--updates-narrow", "/shots", "--permission-rows", "/rows"}, ""},
        {{"studio", "--float-close", "Chat", "/shots"}, ""},
        {{"studio", "--viewer-mix", "whip", "--viewer-mix-select", "Mic,Guest", "--viewer-mix-size", "900x640"}, ""},
        {{"studio", "--snapshot", "/a.png", "/show"}, "/show"},
        {{"studio", "--collection"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namedCollectionFolder(c.arguments), c.named) << c.arguments.join(' ').toStdString();
    }
}

TEST(HookChoice, SwitchesTheProgramDoesNotReadAreNamedOnce) {
    const struct {
        QStringList arguments;
        QStringList unknown;
    } cases[] = {
        {{"studio", "--snapshot", "a.png", "--wait", "100", "--maximized"}, {}},
        {{"studio", "--video-menuu", "--snapshot", "a.png", "--video-menuu"}, {"--video-menuu"}},
        // A value may begin with "--" (a layer's name); the hand-off's own options are known.
        {{"studio", "--select", "--weird-layer", "--verbose", "--appimage-extract", "--nope"}, {"--nope"}},
        {{"studio", "--collection", "/show", "--nope", "-x", "--also-not"}, {"--nope", "--also-not"}},
        // The program's own name is no switch.
        {{"--nope"}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unknownSwitches(c.arguments), c.unknown) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(unknownSwitchesLine({}), "");
    EXPECT_EQ(unknownSwitchesLine({"--a"}), "tandra-studio: unknown switch, ignored: --a");
    EXPECT_EQ(unknownSwitchesLine({"--a", "--b"}), "tandra-studio: unknown switches, ignored: --a --b");
    // Every switch of the registry is one the program reads.
    for (const HookRow& one : registry()) {
        EXPECT_TRUE(unknownSwitches({"studio", one.name}).isEmpty()) << one.name.toStdString();
    }
}

// Once the collection is open, an editing hook arms only on the one the caller named.
TEST(HookChoice, AnEditingHookArmsOnlyOnTheCollectionNamed) {
    std::vector<HookRow> rows = sampleRows();
    rows[6].editsCollection = true;
    const QString refused = "mixer-menu: needs a collection named on the command line";
    const struct {
        QStringList arguments;
        QString environment;
        QString opened;
        QString line;  // empty: it may arm
    } cases[] = {
        {{"studio", "--collection", "/show", "--mixer-menu", "m.png"}, "", "/show", ""},
        {{"studio", "--collection", "/show/", "--mixer-menu", "m.png"}, "", "/show", ""},
        // "Open my usual collection" answered to the folder named without one.
        {{"studio", "--collection", "/empty", "--mixer-menu", "m.png"}, "", "/data/Default", refused},
        {{"studio", "--mixer-menu", "m.png"}, "/show", "/show", ""},
        {{"studio", "--mixer-menu", "m.png"}, "/empty", "/data/Default", refused},
        {{"studio", "--mixer-menu", "m.png"}, "", "/data/Default", refused},
        // A hook that doesn't edit the collection runs on any.
        {{"studio", "--plugin-shots"}, "", "/data/Default", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const std::optional<Refusal> refusal = refusalOnOpened(rows, c.arguments, c.environment, c.opened);
        EXPECT_EQ(refusal.has_value(), !c.line.isEmpty());
        if (refusal) {
            EXPECT_EQ(refusal->line, c.line);
            EXPECT_EQ(refusal->code, 2);
        }
    }
}

}  // namespace
}  // namespace tandra::selftest
