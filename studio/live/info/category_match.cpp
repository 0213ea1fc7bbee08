#include "live/info/category_match.h"

#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "core/core_jobs.h"
#include "live/info/stream_info_request.h"

namespace tandra {

void fillCategoryCombo(QComboBox* combo, const QJsonArray& categories, bool fromSearch) {
    const QString typed = combo->lineEdit() ? combo->lineEdit()->text() : QString();
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const QJsonValue& one : categories) {
        const QJsonObject category = one.toObject();
        combo->addItem(category.value(QStringLiteral("name")).toString(), category);
    }
    combo->addItem(QObject::tr("Leave it as it is on %1").arg(combo->property("leaveName").toString()),
                   QJsonObject());
    if (fromSearch) {
        combo->setCurrentIndex(categories.isEmpty() ? combo->count() - 1 : -1);
        if (combo->lineEdit()) {
            combo->lineEdit()->setText(typed);
        }
    } else if (categories.isEmpty()) {
        combo->setCurrentIndex(combo->count() - 1);
        if (combo->lineEdit()) {
            combo->lineEdit()->clear();
        }
    } else {
        combo->setCurrentIndex(0);
    }
}

QComboBox* askRow(QWidget* parent, const QString& platform, const QJsonArray& candidates,
                  const QString& platformName, const QString& region) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setProperty("leaveName", platformName);
    fillCategoryCombo(combo, candidates, false);
    if (candidates.isEmpty()) {
        combo->lineEdit()->setPlaceholderText(QObject::tr("Search %1's categories…").arg(platformName));
    }
    auto* delay = new QTimer(combo);
    delay->setSingleShot(true);
    delay->setInterval(250);
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, delay, qOverload<>(&QTimer::start));
    auto searches = std::make_shared<int>(0);
    QObject::connect(delay, &QTimer::timeout, combo, [combo, platform, region, searches] {
        const QString query = combo->lineEdit()->text().trimmed();
        if (query.size() < 2) {
            return;
        }
        const int token = ++*searches;
        const QString argument =
            jsonArgument(QJsonObject{{"platform", platform}, {"query", query}, {"region", region}});
        offThread(combo, nullptr, [argument] { return streamInfoRequest(QStringLiteral("search_one"), argument); },
                  [combo, searches, token](const QJsonObject& answer) {
                      // A newer search started: its answer is the one to show.
                      if (token != *searches || answer.contains(QStringLiteral("error"))) {
                          return;
                      }
                      fillCategoryCombo(combo, answer.value(QStringLiteral("categories")).toArray(), true);
                  });
    });
    return combo;
}

QJsonObject matchCategoryDialog(QWidget* parent, const QString& categoryName, const QJsonObject& asks,
                                const QHash<QString, QString>& names, bool& accepted) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Match the category"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(QObject::tr("These platforms have no category named exactly “%1”. Pick theirs, "
                                         "or search; Studio remembers it.")
                                 .arg(categoryName));
    intro->setWordWrap(true);
    intro->setTextFormat(Qt::PlainText);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    QHash<QString, QComboBox*> rows;
    const QString region = regionCode();
    for (auto it = asks.begin(); it != asks.end(); ++it) {
        const QString name = names.value(it.key(), it.key());
        QComboBox* row = askRow(&dialog, it.key(), it.value().toArray(), name, region);
        row->setObjectName(QStringLiteral("MatchCategory"));
        rows.insert(it.key(), row);
        form->addRow(name, row);
    }
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QObject::tr("Cancel"));
    auto* use = new QPushButton(QObject::tr("Use these"));
    use->setObjectName(QStringLiteral("Primary"));
    use->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(use);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(use, &QPushButton::clicked, &dialog, &QDialog::accept);
    accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted) {
        return {};
    }
    QJsonObject choices;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        const QJsonObject chosen = it.value()->currentData().toJsonObject();
        if (!chosen.isEmpty()) {
            choices.insert(it.key(), QJsonObject{{"id", chosen.value(QStringLiteral("id"))},
                                                 {"name", chosen.value(QStringLiteral("name"))}});
        }
    }
    return choices;
}

}  // namespace tandra
