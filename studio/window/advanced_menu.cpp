#include "window/advanced_menu.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

#include "preview/presentation/present_policy.h"
#include "preview/widget/preview_widget.h"

namespace tandra::advancedmenu {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::HeaderBar", text);
}

struct Choice {
    const char* text;
    const char* tip;
};

// One exclusive group of checkable entries in a submenu that shows their tooltips; `chosen`
// runs with the entry's index, also when the entry already checked is chosen again.
template <typename Chosen>
void addChoices(QMenu* parent, const QString& title, std::initializer_list<Choice> choices,
                int checked, Chosen chosen) {
    QMenu* menu = parent->addMenu(title);
    menu->setToolTipsVisible(true);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    int index = 0;
    for (const Choice& choice : choices) {
        QAction* action = menu->addAction(tr(choice.text));
        action->setToolTip(tr(choice.tip));
        action->setCheckable(true);
        action->setChecked(index == checked);
        group->addAction(action);
        QObject::connect(action, &QAction::triggered, menu, [chosen, index] { chosen(index); });
        ++index;
    }
}

}  // namespace

void addPreviewEntries(QMenu* advanced) {
    addChoices(advanced, tr("Preview drawing"),
               {{"Automatic",
                 "The preview goes straight from the graphics card to the screen: lighter on your "
                 "computer, the same picture. If your computer can't, Studio draws it the "
                 "compatible way by itself and remembers that."},
                {"Legacy (compatibility)",
                 "Always draws the preview the way Studio did before: through memory, painted by "
                 "the window. Try this if the preview looks wrong or flickers."}},
               presentPolicy::legacyMode() ? 1 : 0, [](int mode) {
                   presentPolicy::setMode(mode);
                   PreviewWidget::resetSurfaces();
               });
    addChoices(advanced, tr("Graphics priority"),
               {{"Balanced (recommended)",
                 "Off air, Studio shares your graphics card like any other program. On air, it "
                 "asks for its turn first, as OBS does, and goes ahead of everything only while a "
                 "game is keeping your stream from its frames. Your games, the Start menu and "
                 "other programs stay quick."},
                {"Stream first",
                 "Studio always goes first on the graphics card and the CPU, live or not. For a "
                 "computer that does nothing but stream; other programs can feel slower."},
                {"Let the system decide",
                 "Studio asks for nothing: your system shares the graphics card and the CPU as "
                 "it sees fit. A game that fills the card can make the stream drop frames."}},
               PreviewWidget::gpuPriority(),
               [](int priority) { PreviewWidget::setGpuPriority(priority); });
}

}  // namespace tandra::advancedmenu
