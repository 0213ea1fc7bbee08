#include "library/developer/gallery_text_editor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "library/developer/developer_texts.h"
#include "library/gallery/gallery_versions.h"

namespace tandra::developer {
namespace {

// The editor's words belong with the developer dialog's.
QString editorText(const char* text) {
    return QCoreApplication::translate("DeveloperDialog", text);
}

}  // namespace

GalleryTextEditor::GalleryTextEditor(QWidget* parent, const QString& title, const QString& intro,
                                     const QString& okText, const QJsonObject& record, std::optional<bool> beta,
                                     const QString& version)
    : QDialog(parent), givenBeta_(beta) {
    setWindowTitle(title);
    setModal(true);
    resize(520, 360);
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    summary_ = new QLineEdit(record.value("summary").toString());
    summary_->setObjectName(QStringLiteral("galleryListingSummary"));
    summary_->setMaxLength(140);
    summary_->setPlaceholderText(editorText("One line under the name"));
    summary_->setAccessibleName(editorText("Summary"));
    form->addRow(editorText("&Summary"), summary_);
    description_ = new QPlainTextEdit(record.value("description").toString());
    description_->setObjectName(QStringLiteral("galleryListingDescription"));
    description_->setAccessibleName(editorText("Description"));
    form->addRow(editorText("&Description"), description_);
    QStringList tags;
    for (const QJsonValue& tag : record.value("tags").toArray()) {
        tags.append(tag.toString());
    }
    tags_ = new QLineEdit(tags.join(QStringLiteral(", ")));
    tags_->setObjectName(QStringLiteral("galleryListingTags"));
    tags_->setPlaceholderText(editorText("Separated by commas, up to 10"));
    tags_->setAccessibleName(editorText("Tags"));
    form->addRow(editorText("&Tags"), tags_);
    if (beta) {
        const bool byNumber = gallery::isBetaVersion(version);
        beta_ = new QCheckBox(editorText("Show a &Beta badge on this version"));
        beta_->setObjectName(QStringLiteral("galleryListingBeta"));
        beta_->setChecked(byNumber || *beta);
        beta_->setEnabled(!byNumber);
        beta_->setToolTip(byNumber ? editorText("Version %1 shows the Beta badge by its number (0.x, or -beta, -rc and the "
                                        "like).")
                                         .arg(version)
                                   : editorText("For a 1.0-or-later version that isn't finished. Studio never updates "
                                        "someone's finished version to a beta."));
        form->addRow(beta_);
    }
    column->addLayout(form);
    auto* introLabel = new QLabel(intro);
    introLabel->setWordWrap(true);
    column->addWidget(introLabel);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    ok_ = buttons->addButton(okText, QDialogButtonBox::AcceptRole);
    ok_->setProperty("variant", QStringLiteral("primary"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addWidget(buttons);
    const auto checkSummary = [this] { ok_->setEnabled(!summary_->text().trimmed().isEmpty()); };
    connect(summary_, &QLineEdit::textChanged, this, checkSummary);
    checkSummary();
}

QJsonObject GalleryTextEditor::record() const {
    return {{"summary", summary_->text().trimmed()},
            {"description", description_->toPlainText().trimmed()},
            {"tags", QJsonArray::fromStringList(splitTags(tags_->text()))}};
}

std::optional<bool> GalleryTextEditor::beta() const {
    if (beta_ && beta_->isEnabled()) {
        return beta_->isChecked();
    }
    return givenBeta_;
}

bool editGalleryText(QWidget* parent, const QString& title, const QString& intro, const QString& okText,
                     QJsonObject& record, std::optional<bool>* beta, const QString& version,
                     const std::function<int(QDialog&)>& exec) {
    GalleryTextEditor editor(parent, title, intro, okText, record, beta ? *beta : std::optional<bool>(), version);
    const int result = exec ? exec(editor) : editor.exec();
    if (result != QDialog::Accepted) {
        return false;
    }
    record = editor.record();
    if (beta) {
        *beta = editor.beta();
    }
    return true;
}

}  // namespace tandra::developer
