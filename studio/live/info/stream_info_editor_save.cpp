// Saving the stream info editor's form: the category match, the question it may ask, the save
// itself and the results shown under the platform logos.

#include <QDebug>
#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "core/core_jobs.h"
#include "live/info/category_match.h"
#include "live/info/chip_input.h"
#include "live/info/stream_info_editor.h"
#include "live/info/stream_info_request.h"

namespace tandra {

void StreamInfoEditor::apply(std::function<void(const QJsonObject&)> done) {
    const QJsonObject record = currentRecord();
    QStringList toMatch = litPlatforms();
    toMatch.removeAll(QStringLiteral("owncast"));
    const QString argument = jsonArgument(QJsonObject{{"category", record.value(QStringLiteral("category"))},
                                                      {"platforms", QJsonArray::fromStringList(toMatch)},
                                                      {"region", regionCode()}});
    offThread(this, nullptr, [argument] { return streamInfoRequest(QStringLiteral("match"), argument); },
              [this, record, done = std::move(done)](const QJsonObject& answer) {
                  matched(record, answer, done);
              });
}

void StreamInfoEditor::matched(const QJsonObject& record, const QJsonObject& answer,
                               std::function<void(const QJsonObject&)> done) {
    QJsonObject asks;
    for (auto it = answer.begin(); it != answer.end(); ++it) {
        const QJsonObject platform = it.value().toObject();
        if (platform.contains(QStringLiteral("ask"))) {
            asks.insert(it.key(), platform.value(QStringLiteral("ask")));
        }
    }
    QJsonObject choices;
    if (!asks.isEmpty()) {
        bool accepted = false;
        QPointer<StreamInfoEditor> self(this);
        choices = matchCategoryDialog(
            this, record.value(QStringLiteral("category")).toObject().value(QStringLiteral("name")).toString(),
            asks, names_, accepted);
        if (!self) {
            return;
        }
        if (!accepted) {
            done(QJsonObject{{"cancelled", true}});
            return;
        }
    }
    send(record, choices, std::move(done));
}

void StreamInfoEditor::send(const QJsonObject& record, const QJsonObject& choices,
                            std::function<void(const QJsonObject&)> done) {
    QJsonArray sessionTags;
    for (const QString& chip : tags_->chips()) {
        const QString tag = tags_->isOption(chip) ? chip : tagSlug(chip);
        // A tag of punctuation only has no slug: nothing is sent for it.
        if (!tag.isEmpty()) {
            sessionTags.append(tag);
        }
    }
    const QJsonArray languages = QJsonArray::fromStringList(languages_->chips());
    const QString description = description_->toPlainText().trimmed();
    const bool extrasChanged =
        languages != storedExtras_.value(QStringLiteral("languages")).toArray() ||
        description != storedExtras_.value(QStringLiteral("description")).toString().trimmed();
    const QJsonObject request{{"record", record},
                              {"platforms", QJsonArray::fromStringList(litPlatforms())},
                              {"choices", choices},
                              {"orbisk", QJsonObject{{"languages", languages},
                                                     {"description", description},
                                                     {"sessionTags", sessionTags},
                                                     {"extras_changed", extrasChanged}}}};
    const QString argument = jsonArgument(request);
    offThread(this, nullptr, [argument] { return streamInfoRequest(QStringLiteral("set"), argument); },
              [this, done = std::move(done)](const QJsonObject& answer) {
                  const QJsonObject stored =
                      answer.value(QStringLiteral("orbisk")).toObject().value(QStringLiteral("stored")).toObject();
                  if (!stored.isEmpty()) {
                      storedExtras_ = stored;
                  }
                  // A platform that refused still lacks what the form shows: it stays unsaved.
                  bool refused = answer.contains(QStringLiteral("error"));
                  for (auto it = answer.begin(); it != answer.end(); ++it) {
                      refused = refused || it.value().toObject().contains(QStringLiteral("error"));
                  }
                  dirty_ = refused;
                  banner_->hide();
                  useTheirs_->hide();
                  theirRecord_ = {};
                  showResults(answer);
                  done(answer);
              });
}

void StreamInfoEditor::showResults(const QJsonObject& answer) {
    for (auto it = results_.cbegin(); it != results_.cend(); ++it) {
        QLabel* label = it.value();
        if (!answer.contains(it.key())) {
            label->hide();
            continue;
        }
        const QJsonObject result = answer.value(it.key()).toObject();
        QStringList notes;
        for (const QJsonValue& note : result.value(QStringLiteral("notes")).toArray()) {
            notes.append(note.toString());
        }
        if (result.contains(QStringLiteral("error"))) {
            label->setText(tr("didn't take it"));
            label->setToolTip(result.value(QStringLiteral("error")).toString());
        } else {
            label->setText(notes == QStringList{QStringLiteral("already set")} ? tr("already set") : tr("updated"));
            label->setToolTip(notes.join(QLatin1Char('\n')));
        }
        label->setStyleSheet(QStringLiteral("color:%1").arg(platformColor(it.key()).name()));
        label->show();
    }
}

}  // namespace tandra
