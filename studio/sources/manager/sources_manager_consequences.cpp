// The confirmation of every removal, deletion and merge of the sources window: the plan lines,
// then what the core's dry run says changes, one row each.

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "sources/manager/impact_texts.h"
#include "sources/manager/sources_manager.h"
#include "theme/theme_manager.h"

namespace tandra {

QDialog* SourcesManager::consequencesDialog(const QString& title, const QString& introduction,
                                            const QJsonObject& impact, const QString& primaryText,
                                            const QString& keeper, const QStringList& planLines,
                                            const QStringList& keptNames,
                                            const QString& secondaryText) {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setMinimumWidth(600);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 16);
    layout->setSpacing(10);
    auto* intro = new QLabel(introduction);
    intro->setObjectName(QStringLiteral("Introduction"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* rowsWidget = new QWidget;
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(8);
    int count = 0;
    const auto addRow = [&](const QString& text, Qt::TextFormat format) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* bullet = new QLabel(QStringLiteral("\u2022"));
        row->addWidget(bullet, 0, Qt::AlignTop);
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("ConsequenceRow"));
        label->setTextFormat(format);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(label, 1);
        rows->addLayout(row);
        ++count;
    };
    for (const QString& line : planLines) {
        addRow(line, Qt::RichText);
    }
    for (const QString& line :
         consequenceRows(impact, keeper, keptNames, static_cast<int>(planLines.size()), index_)) {
        addRow(line, Qt::PlainText);
    }
    rows->addStretch();
    scroll->setWidget(rowsWidget);
    scroll->setMinimumHeight(rowsMinimumHeight(count));
    layout->addWidget(scroll, 1);
    auto* undo = new QLabel(tr("One undo puts all of it back."));
    undo->setObjectName(QStringLiteral("Muted"));
    layout->addWidget(undo);

    auto* box = new QDialogButtonBox(QDialogButtonBox::Cancel);
    if (!secondaryText.isEmpty()) {
        QPushButton* second = box->addButton(secondaryText, QDialogButtonBox::ActionRole);
        second->setObjectName(QStringLiteral("Secondary"));
        second->setIcon(ThemeManager::instance().icon(QStringLiteral("trash-2")));
        connect(second, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
    }
    QPushButton* primary = box->addButton(primaryText, QDialogButtonBox::AcceptRole);
    primary->setObjectName(primaryButtonName(keeper, primaryText));
    primary->setDefault(true);
    connect(box, &QDialogButtonBox::accepted, dialog, [dialog] { dialog->done(1); });
    connect(box, &QDialogButtonBox::rejected, dialog, [dialog] { dialog->done(0); });
    layout->addWidget(box);
    return dialog;
}

}  // namespace tandra
