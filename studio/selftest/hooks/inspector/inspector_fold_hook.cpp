#include "selftest/hooks/inspector/inspector_fold_hook.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "inspector/inspector_panel.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "theme/fold_header.h"
#include "theme/fold_sections.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kFoldCheckMs = 2500;

const QStringList& foldableSections() {
    static const QStringList names{"layout", "framings", "layer", "show-hide", "source", "look", "effects", "filters"};
    return names;
}

// Every event posted so far delivered, five times over.
void settleFiveTimes() {
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

struct FoldRun {
    QWidget* window = nullptr;
    MainWindow* main = nullptr;
    InspectorPanel* panel = nullptr;
    QString folder;
    QString name;
    QStringList failures;

    fold::FoldSections& folds() const { return *panel->foldSections(); }
    bool folded(const QString& key) const { return folds().isFolded(key); }
    bool contentShows(const QString& key) const {
        const QWidget* content = folds().content(key);
        return content != nullptr && content->isVisibleTo(panel);
    }
    void picture(const QString& name) const { savePicture(window, folder + name); }

    QStringList effectTileTexts() const {
        QStringList texts;
        for (const QToolButton* tile : window->findChildren<QToolButton*>(QStringLiteral("EffectTile"))) {
            if (tile->isVisibleTo(panel)) {
                texts << QString(tile->text()).replace(QStringLiteral("&&"), QStringLiteral("&"));
            }
        }
        return texts;
    }
    int filterCardCount() const {
        const QWidget* content = folds().content(QStringLiteral("filters"));
        int cards = 0;
        if (content != nullptr) {
            for (const QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                cards += child->isVisibleTo(panel) ? 1 : 0;
            }
        }
        return cards;
    }
};

void press(QWidget* widget, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    settleFiveTimes();
}

void afterRelaunch(FoldRun& run) {
    if (!run.folded("filters")) {
        run.failures << QStringLiteral("Filters came back unfolded after a relaunch");
    }
    if (!run.folded("effects")) {
        run.failures << QStringLiteral("Effects came back unfolded after a relaunch");
    }
    if (run.folded("layout")) {
        run.failures << QStringLiteral("Layout came back folded");
    }
    if (run.contentShows("filters")) {
        run.failures << QStringLiteral("folded Filters still shows its cards");
    }
    run.picture(QStringLiteral("/again.png"));
}

void firstRun(FoldRun& run) {
    if (!run.folded("effects")) {
        run.failures << QStringLiteral("Effects didn't start folded");
    }
    if (run.folded("filters") || run.folded("layout")) {
        run.failures << QStringLiteral("a section other than Effects started folded");
    }
    if (const QStringList tiles = run.effectTileTexts(); !tiles.isEmpty()) {
        run.failures << QStringLiteral("folded Effects shows tiles ") + tiles.join(QLatin1Char(','));
    }
    run.picture(QStringLiteral("/first-start.png"));
    for (QToolButton* tile : run.window->findChildren<QToolButton*>(QStringLiteral("EffectTile"))) {
        if (tile->text() == QLatin1String("VHS")) {
            tile->click();
        }
    }
    settleFiveTimes();
    const QStringList tiles = run.effectTileTexts();
    if (tiles != QStringList{QStringLiteral("VHS")}) {
        run.failures << QStringLiteral("with VHS on and Effects folded the gallery shows [%1], not just VHS")
                            .arg(tiles.join(QLatin1Char(',')));
    }
    const fold::Header* effects = run.folds().header(QStringLiteral("effects"));
    if (effects == nullptr || effects->caption() != QLatin1String("VHS")) {
        run.failures << QStringLiteral("folded Effects says '%1'").arg(effects != nullptr ? effects->caption() : QString());
    }
    const int cards = run.filterCardCount();
    qInfo().noquote() << "inspector-fold: VHS on, Effects folded shows" << "[" + tiles.join(QLatin1Char(',')) + "]"
                      << "| Filters shows" << cards << "card(s)";
    if (cards < 1) {
        run.failures << QStringLiteral("the applied effect's card isn't in Filters");
    }
    run.picture(QStringLiteral("/first-effect.png"));
    fold::Header* filters = run.folds().header(QStringLiteral("filters"));
    if (filters != nullptr) {
        filters->setFocus(Qt::TabFocusReason);
        press(filters, Qt::Key_Space, QStringLiteral(" "));
    }
    if (!run.folded("filters") || run.contentShows("filters")) {
        run.failures << QStringLiteral("Space on Filters' heading didn't fold it");
    }
    filters = run.folds().header(QStringLiteral("filters"));
    if (filters == nullptr || filters->caption() != QLatin1String("(1)")) {
        run.failures << QStringLiteral("folded Filters says '%1', not (1)").arg(filters != nullptr ? filters->caption() : QString());
    }
    if (filters == nullptr || !filters->isVisibleTo(run.panel)) {
        run.failures << QStringLiteral("folded Filters' heading went too");
    }
    if (filters != nullptr) {
        press(filters, Qt::Key_Return, QString());
    }
    if (run.folded("filters") || !run.contentShows("filters")) {
        run.failures << QStringLiteral("Enter on Filters' heading didn't unfold it");
    }
    if (fold::Header* again = run.folds().header(QStringLiteral("filters"))) {
        press(again, Qt::Key_Space, QStringLiteral(" "));
    }
    if (run.main == nullptr || !run.main->selectLayerNamed(QStringLiteral("Card"))) {
        run.failures << QStringLiteral("no Card layer");
    }
    settleFiveTimes();
    if (!run.folded("filters") || !run.folded("effects")) {
        run.failures << QStringLiteral("the fold didn't follow to another layer");
    }
    if (run.contentShows("filters")) {
        run.failures << QStringLiteral("Card's Filters shows while folded");
    }
    run.picture(QStringLiteral("/first-other-layer.png"));
    run.panel->revealSection();
    settleFiveTimes();
    if (run.folded("filters") || !run.contentShows("filters")) {
        run.failures << QStringLiteral("revealFilters left Filters folded");
    }
    run.folds().foldAll(true);
    settleFiveTimes();
    for (const fold::Header* header : run.folds().headers()) {
        if (header->isVisibleTo(run.panel) && !header->isFolded()) {
            run.failures << QStringLiteral("Fold all left %1 open").arg(header->key());
        }
    }
    run.picture(QStringLiteral("/first-fold-all.png"));
    run.folds().foldAll(false);
    settleFiveTimes();
    for (const fold::Header* header : run.folds().headers()) {
        if (header->isVisibleTo(run.panel) && header->isFolded()) {
            run.failures << QStringLiteral("Unfold all left %1 folded").arg(header->key());
        }
    }
    run.folds().setFolded(QStringLiteral("filters"), true);
    run.folds().setFolded(QStringLiteral("effects"), true);
    settleFiveTimes();
}

void checkFolds(FoldRun& run) {
    run.panel = run.window->findChild<InspectorPanel*>();
    if (run.panel == nullptr || run.panel->foldSections() == nullptr || run.main == nullptr ||
        !run.main->selectLayerNamed(QStringLiteral("Backdrop"))) {
        run.failures << QStringLiteral("no Inspector, or no Backdrop layer");
        return;
    }
    settleFiveTimes();
    QStringList shown;
    for (const fold::Header* header : run.folds().headers()) {
        if (header->isVisibleTo(run.panel) && !shown.contains(header->key())) {
            shown << header->key();
        }
    }
    qInfo().noquote() << "inspector-fold:" << run.name << "sections" << shown.join(QLatin1Char(','));
    for (const QString& name : foldableSections()) {
        if (!shown.contains(name)) {
            run.failures << QStringLiteral("no foldable %1 section").arg(name);
        }
    }
    if (run.folds().header(QStringLiteral("effects")) == nullptr || run.folds().header(QStringLiteral("filters")) == nullptr) {
        return;
    }
    if (run.name == QLatin1String("again")) {
        afterRelaunch(run);
    } else {
        firstRun(run);
    }
}

}  // namespace

QString inspectorFoldVerdict(const QString& run, const QStringList& failures) {
    if (failures.isEmpty()) {
        return QStringLiteral("inspector-fold: %1 ok").arg(run);
    }
    return QStringLiteral("inspector-fold: FAIL %1 %2").arg(run, failures.join(QStringLiteral("; ")));
}

HookRow inspectorFoldHook() {
    HookRow row;
    row.name = QStringLiteral("--inspector-fold-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    // The folder (or name) after its value is read too.
    row.followingValues = 1;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 2, 8};
    row.arm = [](HookFrame& frame, const QString& folder) {
        const qsizetype at = frame.arguments.indexOf(QStringLiteral("--inspector-fold-check"));
        const QString name = at >= 0 && at + 2 < frame.arguments.size() ? frame.arguments.at(at + 2) : QString();
        if (name.isEmpty()) {
            QTimer::singleShot(0, frame.app, [] { endRun(2); });
            return;
        }
        auto run = std::make_shared<FoldRun>();
        run->window = frame.window;
        run->main = frame.main;
        run->folder = folder;
        run->name = name;
        QDir().mkpath(folder);
        QTimer::singleShot(kFoldCheckMs, frame.window, [run] {
            checkFolds(*run);
            qInfo().noquote() << inspectorFoldVerdict(run->name, run->failures);
            endRun(run->failures.isEmpty() ? 0 : 8);
        });
    };
    return row;
}

}  // namespace tandra::selftest
