// Appearance's links to other windows, pressed in the dialog the main window opens: each closes
// Appearance and opens its window.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QPushButton>

#include "core/core_client.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "theme/appearance/appearance_dialog.h"
#include "window/main_window.h"

namespace tandra {
namespace {

// The visible top-level window of that class, if one is open.
QWidget* openWindowOf(const char* className) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->inherits(className)) {
            return top;
        }
    }
    return nullptr;
}

TEST(MainWindowAppearance, GalleryAndDeveloperOpenTheirWindows) {
    const struct {
        const char* button;
        const char* window;
    } cases[] = {
        {"Gallery…", "tandra::GalleryDialog"},
        {"Developer…", "tandra::DeveloperDialog"},
    };
    CoreClient client;
    testing_support::openTwoScenes(client);
    MainWindow window(client, "Test", QString());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_EQ(openWindowOf(c.window), nullptr);
        bool pressed = false;
        testing_support::whenModal([&](QDialog* dialog) {
            ASSERT_NE(qobject_cast<AppearanceDialog*>(dialog), nullptr);
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QString::fromUtf8(c.button)) {
                    pressed = true;
                    button->click();
                    return;
                }
            }
            dialog->reject();
        });
        window.showAppearance();
        EXPECT_TRUE(pressed);
        QWidget* opened = openWindowOf(c.window);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(openWindowOf("tandra::AppearanceDialog"), nullptr);
        opened->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace tandra
