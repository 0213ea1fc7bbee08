// The Submit and My submissions tabs: checking a file, submitting it, and following and
// withdrawing submissions.

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>

#include "library/developer/developer_dialog.h"
#include "library/developer/developer_texts.h"
#include "library/developer/developer_widgets.h"

namespace tandra {

void DeveloperDialog::chooseFile() {
    const QString caption = tr("Submit to the gallery");
    const QString filter = tr("Tandra gallery files (*.tandratheme *.tandrapreset *.tandraplugin)");
    const QString path = services_.chooseFile ? services_.chooseFile(this, caption, filter)
                                              : QFileDialog::getOpenFileName(this, caption, QString(), filter);
    if (!path.isEmpty()) {
        file_->setText(path);
    }
}

void DeveloperDialog::pickCategoryForFile() {
    const QString suffix = QFileInfo(file_->text()).suffix().toLower();
    const QString category = suffix == QLatin1String("tandraplugin")   ? QStringLiteral("plugins")
                             : suffix == QLatin1String("tandrapreset") ? QStringLiteral("presets")
                                                                        : QStringLiteral("themes");
    const int index = category_->findData(category, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        category_->setCurrentIndex(index);
    }
    invalidate();
}

void DeveloperDialog::normalizeVersionField() {
    const QString normal = developer::normalizeVersion(version_->text());
    if (!normal.isEmpty() && normal != version_->text()) {
        version_->setText(normal);
    }
}

void DeveloperDialog::prepare() {
    normalizeVersionField();
    const bool picked = listedId_->currentIndex() >= 0 &&
                        listedId_->currentText() == listedId_->itemText(listedId_->currentIndex());
    const QString listed = (picked ? listedId_->currentData().toString() : listedId_->currentText()).trimmed();
    const QString path = file_->text();
    QJsonObject request{{"op", "prepare"},
                        {"path", path},
                        {"category", category_->currentData().toString()},
                        {"version", version_->text().trimmed()},
                        {"notes", notes_->toPlainText()},
                        {"listed_id", listed}};
    if (QFileInfo(path).suffix().compare(QLatin1String("tandratheme"), Qt::CaseInsensitive) == 0) {
        const QJsonObject design = services_.checkTheme ? services_.checkTheme(path)
                                                        : QJsonObject{{"ok", false},
                                                                      {"error", tr("This theme couldn't be read.")}};
        if (design.contains("error")) {
            status(design.value("error").toString());
            return;
        }
        request.insert("design", design);
        request.insert("design_sha256", design.value("sha256"));
    }
    invalidate();
    status(tr("Checking every file, its contents, design, permissions, and version\u2026"));
    run(request, [this](const QJsonObject& reply) { applyPrepared(reply); });
}

void DeveloperDialog::applyPrepared(const QJsonObject& reply) {
    localReport_->setPlainText(developer::checksText(reply.value("report").toObject()));
    preparedToken_ = reply.value("passed").toBool() ? reply.value("prepared").toString() : QString();
    setDeveloperKey(reply.value("key").toObject().value("fingerprint").toString());
    if (preparedToken_.isEmpty()) {
        status(tr("Fix the issues above, then check the file again."));
    } else if (publisherName_.isEmpty()) {
        status(tr("Local checks passed. Add the name you publish under in Account and save your profile, then "
                  "submit."));
    } else {
        status(tr("Local checks passed. Warnings go to the reviewer. Ready to submit."));
    }
    refreshState();
}

void DeveloperDialog::submit() {
    status(tr("Checking \u2192 sending to Tandra Connect\u2026"));
    run(QJsonObject{{"op", "submit"}, {"prepared", preparedToken_}}, [this](const QJsonObject& reply) {
        currentSubmissionId_ = reply.value("id").toString();
        showSubmission(reply);
        tabs_->setCurrentIndex(2);
        history();
    });
}

void DeveloperDialog::withdraw() {
    run(QJsonObject{{"op", "withdraw"}, {"id", currentSubmissionId_}}, [this](const QJsonObject& reply) {
        showSubmission(reply);
        history();
    });
}

void DeveloperDialog::fetchSubmission() {
    if (currentSubmissionId_.isEmpty()) {
        return;
    }
    run(QJsonObject{{"op", "submission"}, {"id", currentSubmissionId_}},
        [this](const QJsonObject& reply) { showSubmission(reply); });
}

void DeveloperDialog::showSubmission(const QJsonObject& submission) {
    currentSubmission_ = submission;
    const QString state = submission.value("status").toString();
    submissionStatus_->setText(developer::submissionStatusText(state));
    submissionStatus_->setProperty("tone", developer::submissionTone(state));
    submissionStatus_->style()->unpolish(submissionStatus_);
    submissionStatus_->style()->polish(submissionStatus_);
    submissionStatus_->show();
    submissionDetails_->setPlainText(developer::submissionText(submission));
    submissionDetails_->setProperty("submissionStatus", state);
    status(developer::submissionStatusText(state));
    refreshState();
}

void DeveloperDialog::submissionChanged(QListWidgetItem* item) {
    if (item == nullptr) {
        currentSubmissionId_.clear();
        currentSubmission_ = {};
        refreshState();
        return;
    }
    const QJsonObject record = item->data(Qt::UserRole).toJsonObject();
    currentSubmissionId_ = record.value("id").toString();
    showSubmission(record);
    refreshState();
}

void DeveloperDialog::history() {
    if (!signedIn_) {
        return;
    }
    const QString captured = currentSubmissionId_;
    run(QJsonObject{{"op", "submissions"}},
        [this, captured](const QJsonObject& reply) { fillSubmissions(captured, reply); });
}

void DeveloperDialog::fillSubmissions(const QString& captured, const QJsonObject& reply) {
    submissions_->clear();
    for (const QJsonValue& value : reply.value("submissions").toArray()) {
        const QJsonObject record = value.toObject();
        const QString id = record.value("item_id").isString() ? record.value("item_id").toString()
                                                              : record.value("listed_id").toString();
        if (record.value("status").toString() == QLatin1String("listed") && !id.isEmpty() &&
            listedId_->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
            listedId_->addItem(record.value("name").isString() ? record.value("name").toString() : id, id);
        }
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 \u00B7 %2 \u00B7 %3")
                .arg(developer::submissionStatusText(record.value("status").toString()),
                     record.value("version").toString(),
                     record.value("name").isString() ? record.value("name").toString()
                                                     : record.value("file_name").toString()),
            submissions_);
        item->setData(Qt::UserRole, record);
        if (record.value("id").toString() == captured) {
            submissions_->setCurrentItem(item);
        }
    }
    if (submissions_->count() == 0) {
        submissionStatus_->hide();
        submissionDetails_->setPlainText(tr("Your submissions will appear here with their checks and review notes."));
    }
}

void DeveloperDialog::setDeveloperKey(const QString& fingerprint) {
    fingerprint_->setText(fingerprint.isEmpty()
                              ? tr("Studio creates your developer key when you first check a submission.")
                              : tr("Developer key: %1").arg(developer::shownFingerprint(fingerprint)));
    fingerprint_->setToolTip(fingerprint);
}

}  // namespace tandra
