#include "selftest/hooks/live/category_search_hook.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include <memory>

#include "live/info/category_match.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"

namespace tandra::selftest {
namespace {

const QString kCategorySearchSwitch = QStringLiteral("--snapshot-category-search");

QJsonObject sampleAsks() {
    return QJsonObject{{"kick", QJsonArray{QJsonObject{{"id", "5"}, {"name", "Just Chatting"}},
                                           QJsonObject{{"id", "6"}, {"name", "Grand Theft Auto V"}}}},
                       {"youtube", QJsonArray{}}};
}

// Pictures the question and rejects it; nothing when no dialog is up (the flag stays clear).
void saveCategorySearchDialog(const QStringList& arguments, bool& reached) {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
        return;
    }
    reached = true;
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    savePicture(dialog, switchValue(arguments, kCategorySearchSwitch));
    dialog->reject();
}

int runCategorySearch(const Launch& launch) {
    auto reached = std::make_shared<bool>(false);
    QTimer::singleShot(0, qApp, [reached, arguments = launch.arguments] { saveCategorySearchDialog(arguments, *reached); });
    const QHash<QString, QString> names{{QStringLiteral("kick"), QStringLiteral("Kick")},
                                        {QStringLiteral("youtube"), QStringLiteral("YouTube")}};
    bool accepted = false;
    matchCategoryDialog(nullptr, QStringLiteral("Love Locks"), sampleAsks(), names, accepted);
    if (*reached) {
        return 0;
    }
    const QString line = QStringLiteral("category-search-check: the dialog never showed");
    launch.report ? launch.report(line) : reportLine(line);
    return 4;
}

}  // namespace

HookRow categorySearchHook() {
    HookRow row;
    row.name = kCategorySearchSwitch;
    row.value = ValueKind::Path;
    row.run = RunKind::Early;
    row.exitCodes = {0, 4};
    row.runEarly = [](const Launch& launch, const QString&) { return runCategorySearch(launch); };
    return row;
}

}  // namespace tandra::selftest
