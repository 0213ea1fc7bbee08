#include "selftest/hooks/sources/sources_manager_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <memory>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "selftest/harness/picture_variants.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "selftest/hooks/gallery/gallery_hook.h"
#include "sources/manager/sources_manager.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace manager_checks {

constexpr int kChecksFailed = 4;
// Only a hang waits this long for the window's report after a change.
constexpr int kReportCatchUpMs = 20000;
constexpr int kCatchUpSliceMs = 20;
constexpr int kGroupKindRole = Qt::UserRole + 1;
constexpr int kGroupIndexRole = Qt::UserRole + 2;
const QString kServicePage = QStringLiteral("orbisk.tv");
const QString kPageCopy = QStringLiteral("Alerts, sounds and stickers");
const QString kKeeper = QStringLiteral("Desktop audio 5");
const QString kAudioPrefix = QStringLiteral("Desktop audio");

// After a change: the window's report of the collection now, applied.
void catchUp(SourcesManager& manager) {
    flushEvents();
    manager.refresh();
    waitForCondition([&manager] { return manager.settled(); }, kReportCatchUpMs, kCatchUpSliceMs);
    flushEvents();
}

QJsonArray sourcesOf(const CoreClient& client) {
    return client.readers().collection().value(QStringLiteral("sources")).toArray();
}

QString sourceIdNamed(const CoreClient& client, const QString& name) {
    for (const QJsonValue& source : sourcesOf(client)) {
        if (source.toObject().value(QStringLiteral("name")).toString() == name) {
            return source.toObject().value(QStringLiteral("id")).toString();
        }
    }
    return {};
}

QString ruleStepSource(const CoreClient& client, const QString& ruleId) {
    for (const QJsonValue& rule : client.readers().collection().value(QStringLiteral("rules")).toArray()) {
        if (rule.toObject().value(QStringLiteral("id")).toString() == ruleId) {
            return rule.toObject().value(QStringLiteral("steps")).toArray().at(0).toObject().value(QStringLiteral("source")).toString();
        }
    }
    return {};
}

QString ruleIdNamed(const CoreClient& client, const QString& name) {
    for (const QJsonValue& rule : client.readers().collection().value(QStringLiteral("rules")).toArray()) {
        if (rule.toObject().value(QStringLiteral("name")).toString() == name) {
            return rule.toObject().value(QStringLiteral("id")).toString();
        }
    }
    return {};
}

bool routedInMixer(const CoreClient& client, const QString& sourceId) {
    const QJsonArray routes = client.audioRouting(false).value(QStringLiteral("routes")).toArray();
    return std::any_of(routes.begin(), routes.end(), [&sourceId](const QJsonValue& route) {
        return route.toObject().value(QStringLiteral("source")).toString() == sourceId;
    });
}

QTableWidget* sourcesTable(SourcesManager& manager) {
    return manager.findChild<QTableWidget*>(QStringLiteral("SourcesTable"));
}

// The last group row whose title holds the text; null when none does.
QTreeWidgetItem* groupTitled(QTreeWidget* tree, const QString& text) {
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
        if ((*it)->data(0, kGroupKindRole).toString() == QLatin1String("same") && (*it)->text(0).contains(text)) {
            found = *it;
        }
    }
    return found;
}

// Answers the window's confirmations from queues: each sheet pictured under the next name,
// its labels and choices kept as text, then closed with the next answer.
struct SheetAnswers {
    QString base;
    QStringList names;
    QList<int> answers;
    QString lastSheet;
    QString lastChooser;

    int answer(QDialog* sheet) {
        sheet->show();
        sheet->adjustSize();
        flushEvents();
        const QString path = base + QStringLiteral("-") + (names.isEmpty() ? QStringLiteral("sheet") : names.takeFirst()) +
                             QStringLiteral(".png");
        savePicture(sheet, path);
        QStringList lines;
        for (const QLabel* label : sheet->findChildren<QLabel*>()) {
            lines << label->text();
        }
        const QList<QRadioButton*> choices = sheet->findChildren<QRadioButton*>();
        for (const QRadioButton* choice : choices) {
            lines << (choice->isChecked() ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + choice->text();
        }
        lastSheet = lines.join(QLatin1Char('\n'));
        if (!choices.isEmpty()) {
            lastChooser = lastSheet;
        }
        reportLine(QStringLiteral("sources-manager dup-check: sheet %1\n   %2")
                       .arg(path, QString(lastSheet).replace(QLatin1Char('\n'), QStringLiteral("\n   "))));
        const int given = answers.isEmpty() ? 0 : answers.takeFirst();
        sheet->close();
        return given;
    }
};

class DuplicatesScript {
  public:
    DuplicatesScript(CoreClient& client, SourcesManager& manager, const QString& base)
        : client_(client), manager_(manager) {
        sheets_->base = base;
    }

    bool run() {
        if (auto* tabs = manager_.findChild<QTabWidget*>()) {
            tabs->setCurrentIndex(2);
        }
        manager_.show();
        catchUp(manager_);
        tree_ = manager_.findChild<QTreeWidget*>(QStringLiteral("DuplicatesTree"));
        QWidget* hint = manager_.findChild<QWidget*>(QStringLiteral("DuplicatesHint"));
        QPushButton* mergeInto = manager_.findChild<QPushButton*>(QStringLiteral("MergeInto"));
        QPushButton* deleteCopies = manager_.findChild<QPushButton*>(QStringLiteral("DeleteUnusedCopies"));
        if (tree_ != nullptr) {
            tree_->clearSelection();
            tree_->setCurrentItem(nullptr);
        }
        flushEvents();
        check(hint != nullptr && hint->isVisible(), QStringLiteral("hint shows with nothing picked"));
        for (QPushButton* button : {mergeInto, deleteCopies}) {
            check(button != nullptr && !button->isEnabled() && !button->toolTip().isEmpty(),
                  QStringLiteral("%1 is grey and says why: %2")
                      .arg(button == mergeInto ? QStringLiteral("Merge into…") : QStringLiteral("Delete unused copies…"),
                           button != nullptr ? button->toolTip() : QString()));
        }
        savePicture(&manager_, sheets_->base + QStringLiteral("-hint.png"));
        QTreeWidgetItem* audio = audioGroup();
        QTreeWidgetItem* page = pageGroup();
        if (!check(audio != nullptr && page != nullptr, QStringLiteral("both groups listed"))) {
            return false;
        }
        check(audio->text(2).contains(QLatin1String("Audio")), QStringLiteral("audio group differs in: ") + audio->text(2));
        check(page->text(2) == QCoreApplication::translate("tandra::SourcesManager", "Only the name"),
              QStringLiteral("page group differs in: ") + page->text(2));
        check(manager_.suggestedKeeper(audio->data(0, kGroupIndexRole).toInt()) == sourceIdNamed(client_, kKeeper),
              QStringLiteral("suggested keeper is the one on a scene (Desktop audio 5)"));
        check(manager_.suggestedKeeper(page->data(0, kGroupIndexRole).toInt()) == sourceIdNamed(client_, kServicePage),
              QStringLiteral("suggested page keeper is ") + kServicePage);
        tree_->setCurrentItem(audio);
        flushEvents();
        check(hint != nullptr && !hint->isVisible() && mergeInto != nullptr && mergeInto->isEnabled() &&
                  deleteCopies != nullptr && deleteCopies->isEnabled(),
              QStringLiteral("a group picked: hint gone, its actions on"));
        savePicture(&manager_, sheets_->base + QStringLiteral("-group-picked.png"));

        std::shared_ptr<SheetAnswers> sheets = sheets_;
        manager_.dialogRunner = [sheets](QDialog* sheet) { return sheets->answer(sheet); };
        deleteUnusedCopies(deleteCopies);
        mergeAllInto();
        mergeIntoPicked();
        manager_.dialogRunner = {};
        reportLine(QStringLiteral("sources-manager dup-check: %1").arg(ok_ ? QStringLiteral("PASS") : QStringLiteral("FAIL")));
        return ok_;
    }

  private:
    bool check(bool holds, const QString& label) {
        reportLine(QStringLiteral("sources-manager dup-check: %1 %2").arg(holds ? QStringLiteral("ok  ") : QStringLiteral("FAIL"), label));
        ok_ = ok_ && holds;
        return holds;
    }

    QTreeWidgetItem* audioGroup() const { return tree_ != nullptr ? groupTitled(tree_, QStringLiteral("Audio output")) : nullptr; }
    QTreeWidgetItem* pageGroup() const {
        return tree_ != nullptr ? groupTitled(tree_, kServicePage + QStringLiteral("/overlay")) : nullptr;
    }
    QStringList audioNames() const { return sourceNamesStartingWith(sourcesOf(client_), kAudioPrefix); }

    void undoInOne() {
        check(client_.undo(), QStringLiteral("undo"));
        catchUp(manager_);
    }

    void deleteUnusedCopies(QPushButton* deleteCopies) {
        const QString second = sourceIdNamed(client_, QStringLiteral("Desktop audio 2"));
        rule_ = ruleIdNamed(client_, QStringLiteral("Mute desktop"));
        names_ = audioNames();
        sheets_->names = {QStringLiteral("delete-unused")};
        sheets_->answers = {1};
        if (QTreeWidgetItem* audio = audioGroup()) {
            tree_->setCurrentItem(audio);
        }
        if (deleteCopies != nullptr) {
            deleteCopies->click();
        }
        catchUp(manager_);
        check(sheets_->lastSheet.contains(QLatin1String("Deletes")) &&
                  sheets_->lastSheet.contains(QLatin1String("Merges into Desktop audio 5")) &&
                  sheets_->lastSheet.contains(QLatin1String("Desktop audio 2")),
              QStringLiteral("the sheet says what's deleted and what's merged"));
        check(audioNames() == QStringList{kKeeper},
              QStringLiteral("only Desktop audio 5 is left: ") + audioNames().join(QStringLiteral(", ")));
        check(ruleStepSource(client_, rule_) == sourceIdNamed(client_, kKeeper), QStringLiteral("the automation now runs Desktop audio 5"));
        undoInOne();
        check(audioNames() == names_ && ruleStepSource(client_, rule_) == second,
              QStringLiteral("one undo brings back all five and the automation's source"));
        second_ = second;
    }

    void mergeAllInto() {
        QTreeWidgetItem* audio = audioGroup();
        QWidget* actions = audio != nullptr ? tree_->itemWidget(audio, 3) : nullptr;
        auto* mergeAll = actions != nullptr ? actions->findChild<QAbstractButton*>(QStringLiteral("MergeAllInto")) : nullptr;
        check(mergeAll != nullptr, QStringLiteral("the group row has Merge all into…"));
        sheets_->names = {QStringLiteral("merge-all-pick"), QStringLiteral("merge-all-confirm")};
        sheets_->answers = {1, 1};
        if (mergeAll != nullptr) {
            mergeAll->click();
        }
        catchUp(manager_);
        check(sheets_->lastChooser.contains(QLatin1String("[x] Desktop audio 5")), QStringLiteral("the chooser preselects Desktop audio 5"));
        check(sheets_->lastSheet.contains(QLatin1String("Desktop audio 5's settings win")) &&
                  sheets_->lastSheet.contains(QLatin1String("Dropped, Desktop audio 3")) &&
                  sheets_->lastSheet.contains(QLatin1String("Volume")),
              QStringLiteral("the confirm says whose settings win and lists what differs per copy"));
        check(audioNames() == QStringList{kKeeper} && ruleStepSource(client_, rule_) == sourceIdNamed(client_, kKeeper),
              QStringLiteral("merged into Desktop audio 5, the automation with it"));
        undoInOne();
        check(audioNames() == names_ && ruleStepSource(client_, rule_) == second_, QStringLiteral("one undo brings back all five"));
    }

    void mergeIntoPicked() {
        QTreeWidgetItem* page = pageGroup();
        QTreeWidgetItem* child = nullptr;
        for (int i = 0; page != nullptr && i < page->childCount(); ++i) {
            if (page->child(i)->text(0) == kServicePage) {
                child = page->child(i);
            }
        }
        if (!check(child != nullptr, kServicePage + QStringLiteral(" listed"))) {
            return;
        }
        sheets_->names = {QStringLiteral("merge-into-this")};
        sheets_->answers = {1};
        tree_->setCurrentItem(child);
        flushEvents();
        auto* mergeInto = manager_.findChild<QPushButton*>(QStringLiteral("MergeInto"));
        check(mergeInto != nullptr && mergeInto->text().contains(kServicePage),
              QStringLiteral("the button names the pick: ") + (mergeInto != nullptr ? mergeInto->text() : QString()));
        emit tree_->itemDoubleClicked(child, 0);
        catchUp(manager_);
        check(sheets_->lastSheet.contains(QLatin1String("only the names differ")) && sheets_->lastSheet.contains(kPageCopy),
              QStringLiteral("the sheet says only the names differ"));
        check(sourceIdNamed(client_, kPageCopy).isEmpty() && !sourceIdNamed(client_, kServicePage).isEmpty(),
              QStringLiteral("merged into ") + kServicePage);
        undoInOne();
        check(!sourceIdNamed(client_, kPageCopy).isEmpty(), QStringLiteral("one undo brings it back"));
    }

    CoreClient& client_;
    SourcesManager& manager_;
    std::shared_ptr<SheetAnswers> sheets_ = std::make_shared<SheetAnswers>();
    QTreeWidget* tree_ = nullptr;
    QString rule_;
    QString second_;
    QStringList names_;
    bool ok_ = true;
};

bool liveCheck(CoreClient& client, SourcesManager& manager, const QString& focus) {
    QTableWidget* table = sourcesTable(manager);
    const QTableWidgetItem* first = table != nullptr ? table->item(0, 0) : nullptr;
    const int rows = table != nullptr ? table->rowCount() : 0;
    const int before = tableLayerCount(table, focus);
    client.transact(QStringLiteral("live check"),
                    QJsonArray{QJsonObject{{"cmd", "remove_source_everywhere"}, {"source", focus}, {"delete", false}}});
    catchUp(manager);
    const int after = tableLayerCount(table, focus);
    const bool inPlace = table != nullptr && table->item(0, 0) == first && table->rowCount() == rows &&
                         !table->selectedItems().isEmpty();
    client.undo();
    catchUp(manager);
    const int undone = tableLayerCount(table, focus);
    const bool pass = before >= 1 && after == 0 && undone == before && inPlace && table != nullptr && table->item(0, 0) == first;
    reportLine(QStringLiteral("sources-manager live-check: %1 layers %2->%3->%4 | rows kept in place %5")
                   .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"))
                   .arg(before)
                   .arg(after)
                   .arg(undone)
                   .arg(trueOrFalse(inPlace)));
    return pass;
}

QStringList itemsShowing(const CoreClient& client, const QString& sourceId) {
    QStringList items;
    for (const QJsonValue& scene : client.readers().collection().value(QStringLiteral("scenes")).toArray()) {
        for (const QJsonValue& layout : scene.toObject().value(QStringLiteral("layouts")).toObject()) {
            for (const QJsonValue& item : layout.toObject().value(QStringLiteral("items")).toArray()) {
                const QJsonObject content = item.toObject().value(QStringLiteral("content")).toObject();
                if (content.value(QStringLiteral("source")).toString() == sourceId) {
                    items << item.toObject().value(QStringLiteral("id")).toString();
                }
            }
        }
    }
    return items;
}

bool releaseCheck(CoreClient& client, SourcesManager& manager, const QString& name) {
    const QString id = sourceIdNamed(client, name);
    const QStringList items = itemsShowing(client, id);
    const bool before = !id.isEmpty() && !items.isEmpty() && tableLayerCount(sourcesTable(manager), id) >= 0 && routedInMixer(client, id);
    client.transact(QStringLiteral("Remove layer"), client.removeItemCommands(items));
    catchUp(manager);
    const bool gone = client.readers().source(id).isEmpty() && tableLayerCount(sourcesTable(manager), id) < 0 && !routedInMixer(client, id);
    bool copies = true;
    for (const QJsonValue& source : sourcesOf(client)) {
        const QString other = source.toObject().value(QStringLiteral("name")).toString();
        if (other.startsWith(kAudioPrefix) && other != name &&
            routedInMixer(client, source.toObject().value(QStringLiteral("id")).toString())) {
            copies = false;
        }
    }
    const bool pass = before && gone && copies;
    reportLine(QStringLiteral("sources-manager release-check: %1 placed, listed, in the mixer before %2 | gone from collection, "
                              "list and mixer %3 | copies on no scene not in the mixer %4")
                   .arg(pass ? QStringLiteral("PASS") : QStringLiteral("FAIL"), trueOrFalse(before), trueOrFalse(gone),
                        trueOrFalse(copies)));
    return pass;
}

bool expectGone(const CoreClient& client, const QString& name) {
    const bool back = !sourceIdNamed(client, name).isEmpty();
    reportLine(QStringLiteral("sources-manager expect-gone: %1 %2 %3")
                   .arg(back ? QStringLiteral("FAIL") : QStringLiteral("PASS"), name,
                        back ? QStringLiteral("is back after reopening") : QStringLiteral("stayed gone after save and reopen")));
    return !back;
}

}  // namespace manager_checks
}  // namespace

bool sourcesChecksAsked(const QStringList& arguments) {
    return hasSwitch(arguments, QStringLiteral("--sources-live-check")) || hasSwitch(arguments, QStringLiteral("--sources-dup-check")) ||
           !switchValue(arguments, QStringLiteral("--sources-release-check")).isEmpty() ||
           !switchValue(arguments, QStringLiteral("--sources-expect-gone")).isEmpty();
}

int tableLayerCount(const QTableWidget* table, const QString& sourceId) {
    for (int row = 0; table != nullptr && row < table->rowCount(); ++row) {
        const QTableWidgetItem* id = table->item(row, 0);
        if (id != nullptr && id->data(Qt::UserRole).toString() == sourceId) {
            const QTableWidgetItem* count = table->item(row, 4);
            return count != nullptr ? count->data(Qt::DisplayRole).toInt() : 0;
        }
    }
    return -1;
}

QStringList sourceNamesStartingWith(const QJsonArray& sources, const QString& prefix) {
    QStringList names;
    for (const QJsonValue& source : sources) {
        const QString name = source.toObject().value(QStringLiteral("name")).toString();
        if (name.startsWith(prefix)) {
            names << name;
        }
    }
    names.sort();
    return names;
}

int runSourcesManagerChecks(CoreClient& client, SourcesManager& manager, const QStringList& arguments,
                            const QString& picturePath, const QString& focusId) {
    using namespace manager_checks;
    catchUp(manager);
    if (hasSwitch(arguments, QStringLiteral("--sources-live-check")) && !focusId.isEmpty() && !liveCheck(client, manager, focusId)) {
        return kChecksFailed;
    }
    if (hasSwitch(arguments, QStringLiteral("--sources-dup-check")) &&
        !DuplicatesScript(client, manager, pictureBase(picturePath)).run()) {
        return kChecksFailed;
    }
    if (const QString name = switchValue(arguments, QStringLiteral("--sources-release-check"));
        !name.isEmpty() && !releaseCheck(client, manager, name)) {
        return kChecksFailed;
    }
    if (const QString name = switchValue(arguments, QStringLiteral("--sources-expect-gone"));
        !name.isEmpty() && !expectGone(client, name)) {
        return kChecksFailed;
    }
    return 0;
}

}  // namespace tandra::selftest
