// The layouts dialog on the offscreen platform, answered through its own buttons, and the
// ".tandralayout" files it writes and reads.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "testing/file_dialog_choice.h"
#include "window/dock_layer.h"
#include "window/main_window.h"
#include "window/toast.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

using testing_support::whenModal;

QStringList rows(QDialog* dialog) {
    QStringList texts;
    auto* list = dialog->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text() + (i == list->currentRow() ? " <" : "");
    }
    return texts;
}

QPushButton* button(QDialog* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == text) {
            return b;
        }
    }
    return nullptr;
}

void selectRow(QDialog* dialog, const QString& name) {
    auto* list = dialog->findChild<QListWidget*>();
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toString() == name) {
            list->setCurrentRow(i);
        }
    }
}

// Clicks the dialog's button after the next modal box has been set up to answer `act`.
void clickAnswering(QDialog* dialog, const QString& text, std::function<void(QDialog*)> act) {
    whenModal(std::move(act));
    button(dialog, text)->click();
}

class LayoutsDialog : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings.path());
        testing_support::openTwoScenes(client);
        window = std::make_unique<MainWindow>(client, "Test", data.path());
        window->show();
        ASSERT_TRUE(testing_support::exposed(window.get()));
        window->applyLayout("Compact");
        window->addUserLayout("Show", window->docks()->saveArrangement());
        window->applyLayout("Show");
    }
    // Runs the dialog; `act` works in it and closes it.
    void inDialog(std::function<void(QDialog*)> act) {
        whenModal(std::move(act));
        window->manageLayouts();
    }

    QTemporaryDir settings;
    QTemporaryDir data;
    CoreClient client;
    std::unique_ptr<MainWindow> window;
};

TEST_F(LayoutsDialog, TheListMarksBuiltInAndInUseLayoutsAndTheButtonsFollowTheRow) {
    inDialog([](QDialog* dialog) {
        EXPECT_EQ(rows(dialog), (QStringList{"Streaming  ·  built-in", "Compact  ·  built-in",
                                             "Show  ·  in use <"}));
        EXPECT_TRUE(button(dialog, "Rename…")->isEnabled());
        EXPECT_TRUE(button(dialog, "Export…")->isEnabled());
        selectRow(dialog, "Streaming");
        EXPECT_FALSE(button(dialog, "Rename…")->isEnabled());
        EXPECT_FALSE(button(dialog, "Delete")->isEnabled());
        EXPECT_EQ(button(dialog, "Delete")->toolTip(),
                  "Built-in layouts stay; save a copy to change it");
        // A built-in layout exports only while it is the one in use.
        EXPECT_FALSE(button(dialog, "Export…")->isEnabled());
        dialog->reject();
    });
    EXPECT_EQ(window->currentLayout(), "Show");

    // "Use" applies the selected row.
    inDialog([](QDialog* dialog) {
        selectRow(dialog, "Streaming");
        button(dialog, "Use")->click();
    });
    EXPECT_EQ(window->currentLayout(), "Streaming");
}

TEST_F(LayoutsDialog, RenameAndDeleteCarryTheCurrentAndRecentNames) {
    inDialog([](QDialog* dialog) {
        clickAnswering(dialog, "Rename…", [](QDialog* box) {
            qobject_cast<QInputDialog*>(box)->setTextValue(" Talk ");
            box->accept();
        });
        EXPECT_EQ(rows(dialog), (QStringList{"Streaming  ·  built-in", "Compact  ·  built-in",
                                             "Talk  ·  in use <"}));
        // A taken name is refused in a box and nothing changes.
        QString refusal;
        whenModal([&refusal](QDialog* box) {
            qobject_cast<QInputDialog*>(box)->setTextValue("Compact");
            whenModal([&refusal](QDialog* info) {
                refusal = qobject_cast<QMessageBox*>(info)->text();
                info->accept();
            });
            box->accept();
        });
        button(dialog, "Rename…")->click();
        EXPECT_EQ(refusal, "There's already a layout called “Compact”.");
        dialog->reject();
    });
    EXPECT_EQ(window->currentLayout(), "Talk");
    EXPECT_EQ(window->recentLayouts(), (QStringList{"Talk", "Compact"}));
    EXPECT_EQ(readWindowLayout(windowLayoutPath(data.path()))->userLayouts.keys(),
              QStringList{"Talk"});

    inDialog([](QDialog* dialog) {
        clickAnswering(dialog, "Delete", [](QDialog* box) {
            qobject_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        // Deleting the layout in use falls back on "Streaming" and selects the first row.
        EXPECT_EQ(rows(dialog),
                  (QStringList{"Streaming  ·  built-in  ·  in use <", "Compact  ·  built-in"}));
        dialog->reject();
    });
    EXPECT_EQ(window->currentLayout(), "Streaming");
    EXPECT_TRUE(window->userLayouts().isEmpty());
    EXPECT_EQ(window->recentLayouts(), (QStringList{"Streaming", "Compact"}));
}

TEST_F(LayoutsDialog, AnExportedLayoutImportsBackUnderAFreeName) {
    QTemporaryDir files;
    const QString path = files.filePath("Show.tandralayout");
    inDialog([&](QDialog* dialog) {
        clickAnswering(dialog, "Export…", [&](QDialog* box) {
            testing_support::chooseFile(qobject_cast<QFileDialog*>(box), path);
            box->accept();
        });
        clickAnswering(dialog, "Import…", [&](QDialog* box) {
            testing_support::chooseFile(qobject_cast<QFileDialog*>(box), path);
            box->accept();
        });
        EXPECT_EQ(rows(dialog).last(), "Show 2 <");
        dialog->reject();
    });
    EXPECT_EQ(window->toast()->text(), "Exported “Show”.");
    EXPECT_EQ(window->userLayouts().value("Show 2"), window->userLayouts().value("Show"));
    // Imported, not applied.
    EXPECT_EQ(window->currentLayout(), "Show");
}

TEST_F(LayoutsDialog, TheTitleBarCountIsChosenInTheDialog) {
    inDialog([](QDialog* dialog) {
        auto* count = dialog->findChild<QComboBox*>();
        EXPECT_EQ(count->currentText(), "Up to 3 layouts");
        count->setCurrentIndex(0);
        emit count->activated(0);
        dialog->reject();
    });
    EXPECT_EQ(window->titleBarCount(), 1);
    EXPECT_EQ(window->titleBarLayouts(), QStringList{"Show"});
    EXPECT_EQ(readWindowLayout(windowLayoutPath(data.path()))->titleBarCount, 1);
}

TEST(LayoutFiles, OnlyALayoutOfThisVersionIsTaken) {
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    };
    using Refusal = LayoutFile::Refusal;
    const struct {
        QString path;
        Refusal refusal;
        QString name;
    } cases[] = {
        {write("a.tandralayout",
               R"({"format":"tandra.layout","version":1,"name":"Talk","docks":"AAEC"})"),
         Refusal::None, "Talk"},
        {write("Talk show.final.tandralayout",
               R"({"format":"tandra.layout","version":1,"docks":"AAEC"})"),
         Refusal::None, "Talk show.final"},
        {write("b.tandralayout",
               R"({"format":"tandra.layout","version":1,"name":"","docks":"AAEC"})"),
         Refusal::None, ""},
        {write("c.tandralayout", R"({"format":"tandra.layout","version":1,"docks":""})"),
         Refusal::NotALayout, ""},
        {write("d.tandralayout", R"({"format":"other","version":1,"docks":"AAEC"})"),
         Refusal::NotALayout, ""},
        {write("e.tandralayout", "not json"), Refusal::NotALayout, ""},
        {dir.filePath("missing.tandralayout"), Refusal::NotALayout, ""},
        {write("f.tandralayout", R"({"format":"tandra.layout","version":"1","docks":"AAEC"})"),
         Refusal::OtherVersion, ""},
        {write("g.tandralayout", R"({"format":"tandra.layout","version":2,"docks":"AAEC"})"),
         Refusal::OtherVersion, ""},
    };
    for (const auto& c : cases) {
        const LayoutFile file = readLayoutFile(c.path);
        EXPECT_EQ(file.refusal, c.refusal) << c.path.toStdString();
        EXPECT_EQ(file.name, c.name) << c.path.toStdString();
    }
    EXPECT_EQ(readLayoutFile(cases[0].path).docks, QByteArray::fromHex("000102"));
}

}  // namespace
}  // namespace tandra
