// The kept graphics card choice: how a value is stored and read back, what goes to the core, and
// that only a choice the core takes is kept.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

#include "core/graphics_card_choice.h"

namespace tandra {
namespace {

class KeptCardChoice : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder.path());
        QSettings().clear();
    }

    // A core that records each request and answers `answer`.
    GpuChoiceSender recorder(const QByteArray& answer) {
        return [this, answer](TandraRenderer* renderer, const QByteArray& request) {
            renderers.append(renderer);
            requests.append(request);
            return answer;
        };
    }

    QTemporaryDir folder;
    QList<QByteArray> requests;
    QList<TandraRenderer*> renderers;
};

const QJsonObject card{{"device", 5076},
                       {"luid", "00000000-0000c3f1"},
                       {"name", "Radeon RX 7600"},
                       {"pci", "0000:03:00.0"},
                       {"vendor", 4098}};

TEST_F(KeptCardChoice, AStoredValueReadsBackAsACardSoftwareOrAuto) {
    struct Case {
        QVariant stored;  // invalid: nothing stored
        QJsonValue read;
    };
    const Case cases[] = {
        {QVariant(), QStringLiteral("auto")},
        {QStringLiteral("auto"), QStringLiteral("auto")},
        {QStringLiteral("software"), QStringLiteral("software")},
        {QStringLiteral("nvidia"), QStringLiteral("auto")},
        {QStringLiteral("{}"), QStringLiteral("auto")},
        {QStringLiteral("{not json"), QStringLiteral("auto")},
        {QString::fromUtf8(QJsonDocument(card).toJson(QJsonDocument::Compact)), card},
    };
    for (const Case& c : cases) {
        QSettings().remove("graphics/encodeOn");
        if (c.stored.isValid()) {
            QSettings().setValue("graphics/encodeOn", c.stored);
        }
        EXPECT_EQ(readGraphicsCardSetting("graphics/encodeOn"), c.read)
            << c.stored.toString().toStdString();
    }
}

TEST_F(KeptCardChoice, AWrittenValueReadsBackAsItWas) {
    const QJsonValue values[] = {card, QStringLiteral("software"), QStringLiteral("auto")};
    for (const QJsonValue& value : values) {
        writeGraphicsCardSetting("graphics/drawOn", value);
        EXPECT_EQ(readGraphicsCardSetting("graphics/drawOn"), value);
    }
    // What is neither a card nor a word is kept as "auto".
    writeGraphicsCardSetting("graphics/drawOn", QJsonValue(42));
    EXPECT_EQ(QSettings().value("graphics/drawOn").toString(), "auto");
}

TEST_F(KeptCardChoice, TheKeptChoiceGoesToTheCoreWithoutARendererAndWhole) {
    applyKeptGraphicsCardChoice(recorder("{\"draw_applies\":\"at_start\"}"));
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(renderers.first(), nullptr);
    EXPECT_EQ(requests.first(), R"({"draw":"auto","encode":"auto"})");

    writeGraphicsCardSetting("graphics/drawOn", card);
    writeGraphicsCardSetting("graphics/encodeOn", QStringLiteral("software"));
    applyKeptGraphicsCardChoice(recorder("{}"));
    ASSERT_EQ(requests.size(), 2);
    const QJsonObject sent = QJsonDocument::fromJson(requests.last()).object();
    EXPECT_EQ(sent.value("draw"), card);
    EXPECT_EQ(sent.value("encode"), "software");
}

TEST_F(KeptCardChoice, ARefusedKeptChoiceIsLoggedAndTheSettingsStay) {
    writeGraphicsCardSetting("graphics/drawOn", QStringLiteral("software"));
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg) {
                warnings.append(text);
            }
        });
    applyKeptGraphicsCardChoice(
        recorder(R"({"error":"draw: \"auto\" or a card, not \"software\""})"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings, QStringList{"[gpu] the kept graphics card choice wasn't taken: draw: "
                                    "\"auto\" or a card, not \"software\""});
    EXPECT_EQ(QSettings().value("graphics/drawOn").toString(), "software");
}

// Only the sides sent are stored, and only when the core takes them; other members never go.
TEST_F(KeptCardChoice, AnAppliedChoiceIsKeptOnlyWhenTheCoreTakesIt) {
    writeGraphicsCardSetting("graphics/drawOn", card);
    auto* renderer = reinterpret_cast<TandraRenderer*>(0x10);

    QJsonObject answer = applyGraphicsCardChoice(
        renderer, {{"encode", "software"}, {"note", "not for the core"}}, recorder(QByteArray()));
    EXPECT_TRUE(answer.isEmpty());
    EXPECT_EQ(requests.last(), R"({"encode":"software"})");
    EXPECT_EQ(renderers.last(), renderer);
    EXPECT_EQ(readGraphicsCardSetting("graphics/encodeOn"), "software");
    EXPECT_EQ(readGraphicsCardSetting("graphics/drawOn"), card);

    answer = applyGraphicsCardChoice(renderer, {{"draw", "auto"}, {"encode", "auto"}},
                                     recorder(R"({"error":"refused"})"));
    EXPECT_EQ(answer.value("error"), "refused");
    EXPECT_EQ(readGraphicsCardSetting("graphics/drawOn"), card);
    EXPECT_EQ(readGraphicsCardSetting("graphics/encodeOn"), "software");
}

// The core's own entry is found: it holds the choice for the renderer made next, and refuses a
// value of neither form with its own text, which keeps the settings as they were.
TEST_F(KeptCardChoice, TheCoresOwnEntryTakesOrRefusesTheChoice) {
    QJsonObject answer = applyGraphicsCardChoice(
        nullptr, {{"draw", "auto"}, {"encode", "software"}}, coreGpuChoiceSender());
    EXPECT_EQ(answer,
              (QJsonObject{{"draw_applies", "at_start"}, {"encode_applies", "next_encode"}}));
    EXPECT_EQ(QSettings().value("graphics/encodeOn").toString(), "software");

    answer = applyGraphicsCardChoice(nullptr, {{"draw", "software"}}, coreGpuChoiceSender());
    EXPECT_EQ(answer.value("error"), R"(draw: "auto" or a card, not "software")");
    EXPECT_EQ(QSettings().value("graphics/drawOn").toString(), "auto");

    applyGraphicsCardChoice(nullptr, {{"draw", "auto"}, {"encode", "auto"}}, coreGpuChoiceSender());
}

}  // namespace
}  // namespace tandra
