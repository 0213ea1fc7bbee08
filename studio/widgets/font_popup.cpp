#include "widgets/font_popup.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

#include "theme/theme_manager.h"
#include "widgets/font_catalog.h"
#include "widgets/font_delegate.h"
#include "widgets/font_list_model.h"

namespace tandra {

FontPopup::FontPopup(const QString& current, QWidget* parent)
    : QFrame(parent, Qt::Popup), current_(current) {
    setObjectName("FontPopup");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 10, 8, 8);
    root->setSpacing(8);
    search_ = new QLineEdit(this);
    search_->setObjectName("FontSearch");
    search_->setPlaceholderText(tr("Search fonts"));
    search_->setClearButtonEnabled(true);
    search_->addAction(ThemeManager::instance().icon(QStringLiteral("search"), false),
                       QLineEdit::LeadingPosition);
    root->addWidget(search_, 0);
    list_ = new QListView(this);
    list_->setObjectName("FontList");
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setUniformItemSizes(false);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    model_ = new FontListModel(this);
    list_->setModel(model_);
    list_->setItemDelegate(new FontDelegate(current_, list_));
    root->addWidget(list_, 1);
    connect(search_, &QLineEdit::textChanged, this, &FontPopup::rebuild);
    connect(list_, &QListView::clicked, this, &FontPopup::choose);
    connect(list_, &QListView::activated, this, &FontPopup::choose);
    connect(&FontCatalog::instance(), &FontCatalog::loaded, this, &FontPopup::rebuild);
    search_->installEventFilter(this);
    rebuild();
}

FontPopup::~FontPopup() = default;

void FontPopup::rebuild() {
    const FontCatalog& catalog = FontCatalog::instance();
    const QString query = search_->text();
    const QList<FontRow> rows =
        fontRows(catalog.isReady(), catalog.families(), FontCatalog::recentFamilies(), query);
    model_->setRows(rows);
    if (!catalog.isReady()) {
        return;
    }
    const int row = currentFontRow(rows, query, current_);
    if (row >= 0) {
        const QModelIndex index = model_->index(row);
        list_->setCurrentIndex(index);
        list_->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
}

void FontPopup::choose(const QModelIndex& index) {
    if (!index.isValid() || index.data(Qt::UserRole).toBool()) {
        return;
    }
    const QString family = index.data(Qt::DisplayRole).toString();
    FontCatalog::rememberRecent(family);
    emit chosen(family);
    close();
}

void FontPopup::step(int steps) {
    const QList<FontRow>& rows = model_->rows();
    if (rows.isEmpty()) {
        return;
    }
    const int direction = steps < 0 ? -1 : 1;
    int row = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
    int left = std::abs(steps);
    const int last = static_cast<int>(rows.size()) - 1;
    while (left > 0) {
        row += direction;
        if (row < 0) {
            row = 0;
            break;
        }
        if (row > last) {
            row = last;
            break;
        }
        if (!rows.at(row).header) {
            --left;
        }
    }
    if (!rows.at(row).header) {
        const QModelIndex index = model_->index(row);
        list_->setCurrentIndex(index);
        list_->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
}

bool FontPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Down:
                step(1);
                return true;
            case Qt::Key_Up:
                step(-1);
                return true;
            case Qt::Key_PageDown:
                step(8);
                return true;
            case Qt::Key_PageUp:
                step(-8);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                choose(list_->currentIndex());
                return true;
            default:
                break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace tandra
