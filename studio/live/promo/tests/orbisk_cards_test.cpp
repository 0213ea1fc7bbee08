// The Orbisk cards: colours from the theme's tokens with their contrast checks, the links through
// a replaceable opener, the nudge's remembered dismissal, and what each card says connected or not.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include "live/promo/orbisk_card.h"
#include "live/promo/orbisk_menu_card.h"
#include "live/promo/orbisk_nudge.h"
#include "live/promo/orbisk_spotlight.h"
#include "testing/scratch_settings.h"

namespace tandra::orbisk {
namespace {

ThemeHooks hooksOf(const QHash<QString, QColor>& tokens) {
    return {[tokens](const QString& name) { return tokens.value(name); }, [](const QString&) { return 6; }};
}

const QHash<QString, QColor> kDark{{"color.window", QColor(20, 20, 24)},
                                   {"color.surface.overlay", QColor(30, 30, 36)},
                                   {"color.text", QColor(240, 240, 240)},
                                   {"color.text.secondary", QColor(180, 180, 185)},
                                   {"color.accent.strong", QColor(120, 170, 255)}};
const QHash<QString, QColor> kLight{{"color.window", QColor(250, 250, 250)},
                                    {"color.surface.overlay", QColor(255, 255, 255)},
                                    {"color.text", QColor(20, 20, 20)},
                                    {"color.text.secondary", QColor(200, 200, 200)},
                                    {"color.accent.strong", QColor(20, 60, 160)}};

TEST(OrbiskCards, ColoursFollowTheThemeWithReadableText) {
    const struct {
        QHash<QString, QColor> tokens;
        double fillAlpha, borderAlpha;
    } rows[] = {{kDark, 0.075, 0.42}, {kLight, 0.085, 0.6}};
    for (const auto& row : rows) {
        const CardColors colors = cardColors(hooksOf(row.tokens), "color.surface.overlay");
        QColor gold = brandGold();
        gold.setAlphaF(row.fillAlpha);
        EXPECT_EQ(colors.fill, over(gold, colors.base));
        gold.setAlphaF(row.borderAlpha);
        EXPECT_EQ(colors.border, over(gold, colors.base));
        EXPECT_EQ(colors.text, row.tokens.value("color.text"));
    }
    // The light theme's secondary grey is too faint on the gold tints: the text colour stands in.
    EXPECT_EQ(cardColors(hooksOf(kLight), "color.surface.overlay").secondary, kLight.value("color.text"));
    EXPECT_EQ(cardColors(hooksOf(kDark), "color.surface.overlay").secondary, kDark.value("color.text.secondary"));
    // Neither candidate reaches the minimum: the better worst case wins.
    EXPECT_EQ(pickReadable({QColor(90, 90, 90), QColor(60, 60, 60)}, {QColor(0, 0, 0)}, 21), QColor(90, 90, 90));
    EXPECT_FALSE(pickReadable({QColor()}, {Qt::black}, 1).isValid());
    const CardColors bare = cardColors({}, "color.surface.overlay");
    EXPECT_EQ(bare.base, QColor(Qt::black)) << "no theme: black";
    EXPECT_EQ(bare.focus, bare.link);
    EXPECT_EQ(rgbaCss(QColor(1, 2, 3, 128)), "rgba(1, 2, 3, 0.502)");
}

TEST(OrbiskCards, TheNudgeIsOfferedUntilDismissed) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    QSettings settings;
    const struct {
        bool signedIn, others, offered;
    } rows[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(shouldNudge(settings, row.signedIn, row.others), row.offered);
    }
    dismissNudge(settings);
    EXPECT_FALSE(shouldNudge(settings, false, true));
    settings.clear();
}

TEST(OrbiskCards, LinksGoThroughTheOpenerAndTheCardsSayWhatIsConnected) {
    QList<QUrl> opened;
    setUrlOpener([&opened](const QUrl& url) { opened.append(url); });
    MenuCard card(hooksOf(kDark));
    QSignalSpy linked(&card, &Card::linkOpened);
    auto* link = card.findChild<QLabel*>("OrbiskLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->text().contains(siteUrl().host()));
    link->linkActivated(siteUrl().toString());
    EXPECT_EQ(opened, QList<QUrl>{siteUrl()});
    EXPECT_EQ(linked.count(), 1);
    setUrlOpener({});

    card.setConnected("ann", true);
    EXPECT_EQ(card.findChild<QLabel*>("OrbiskStatus")->text(), "Connected over Quillet  ·  @ann");
    EXPECT_TRUE(card.findChild<QLabel*>("OrbiskAbout")->isHidden());
    card.setConnected("ann", false);
    EXPECT_EQ(card.findChild<QLabel*>("OrbiskStatus")->text(), "Connected  ·  @ann");
    card.setDisconnected();
    EXPECT_TRUE(card.findChild<QLabel*>("OrbiskStatus")->isHidden());
    EXPECT_EQ(card.findChild<QLabel*>("OrbiskMark")->width(), 30);

    Spotlight spotlight(hooksOf(kLight));
    QSignalSpy asked(&spotlight, &Spotlight::connectRequested);
    spotlight.findChild<QPushButton*>("OrbiskConnect")->click();
    EXPECT_EQ(asked.count(), 1);
    spotlight.setConnected("ann");
    EXPECT_EQ(spotlight.findChild<QLabel*>("OrbiskConnected")->text(), "Connected ✓\n@ann");
    EXPECT_EQ(spotlight.findChild<QLabel*>("OrbiskTitle")->text(), "Orbisk is connected");
    EXPECT_TRUE(spotlight.findChild<QPushButton*>("OrbiskConnect")->isHidden());

    Nudge nudge(hooksOf(kDark));
    QSignalSpy add(&nudge, &Nudge::addRequested);
    QSignalSpy dismissed(&nudge, &Nudge::dismissed);
    nudge.findChild<QPushButton*>("OrbiskNudgeAdd")->click();
    nudge.findChild<QToolButton*>("OrbiskNudgeDismiss")->click();
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(dismissed.count(), 1);
}

}  // namespace
}  // namespace tandra::orbisk
