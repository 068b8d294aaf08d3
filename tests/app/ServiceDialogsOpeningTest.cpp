// The main window opens the controllers dialog on its own line and the local-block dialog that
// the main block created for the whole run.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "app/dialogs/FControllers.h"
#include "app/dialogs/FMBDrive.h"
#include "app/dialogs/FSelectTable.h"
#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/main/LongLivedWindows.h"
#include "app/users/User.h"
#include "core/Monitor.h"
#include "core/Parameters.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

namespace {

class ServiceDialogsOpeningTest : public ::testing::Test {
protected:
    ServiceDialogsOpeningTest()
    {
        // The window is built around modal, so every dialog and message box it runs goes to the
        // script. Because folders and modal are declared before window, they are constructed first
        // and destroyed last.
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid"}, modal);
    }
    ~ServiceDialogsOpeningTest() override
    {
        // This runs in the destructor body, before any member is destroyed. The window is
        // therefore torn down while admin and modal, which it may still refer to, are alive.
        // CurrentUser is cleared first so that the window no longer points at the fixture's user.
        if (window)
            window->CurrentUser = nullptr;
        window.reset();
    }

    TAppFolders folders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> window;
    // A user for tests that need a logged-in operator. The third test shows that without one
    // acSelExportDB does not run.
    TUser admin{"Admin", "1"};
};

} // namespace

TEST_F(ServiceDialogsOpeningTest, ControllersDialogUsesTheMainWindowsPort)
{
    // PollRepeats starts at 3 so the script can see that the dialog opens with the window's value.
    // The script then sets 8 and presses Save. Press returns Rejected if the dialog refuses to
    // close, so the final check on PollRepeats only passes when saving went through.
    window->CurrentUser = &admin;
    window->Settings.PollRepeats = 3;
    modal.ThenDialog([this](QDialog& shown) {
        auto& dialog = static_cast<TfmControllers&>(shown);
        EXPECT_EQ(dialog.Line, &window->Monitor.SharedCommPort);
        EXPECT_EQ(dialog.edCount->value(), 3);
        dialog.edCount->setValue(8);
        return TScriptedModal::Press(dialog, dialog.btSave);
    });
    EXPECT_TRUE(window->Execute(window->acControllers));
    // shownDialogs records object names only for dialogs taken from the script queue, so this also
    // proves that exactly one scripted dialog opened.
    EXPECT_EQ(modal.shownDialogs, std::vector<QString>{"TfmControllers"});
    EXPECT_EQ(window->Settings.PollRepeats, 8);
}

TEST_F(ServiceDialogsOpeningTest, LocalBlockDialogLivesAsLongAsTheMainWindow)
{
    // MBDrive stays null until CreateLongLivedWindows makes it, with the main window as its
    // parent.
    EXPECT_EQ(window->MBDrive, nullptr);
    CreateLongLivedWindows(*window);
    // The QPointer becomes null once the dialog is deleted, which is what the last check relies
    // on.
    const QPointer<TfmMBDrive> drive = window->MBDrive;
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->parent(), window.get());

    window->Settings.NoCom = true;   // the action needs an open port or none at all
    // A stale result is put in the label so the script can check that the action clears it before
    // the dialog is shown.
    drive->lbResult->setText(QStringLiteral("МБ включить - успешно"));
    modal.ThenDialog([&](QDialog& shown) {
        EXPECT_EQ(&shown, drive.data());
        EXPECT_TRUE(drive->lbResult->text().isEmpty());
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(window->Execute(window->acMB));
    EXPECT_EQ(modal.shownDialogs, std::vector<QString>{"TfmMBDrive"});

    // Destroying the window deletes the dialog along with it as its child, which nulls drive.
    window.reset();
    EXPECT_EQ(drive, nullptr);
}

// The table dialog is for administrators; it opens telling, in itself, that it cannot connect.
TEST_F(ServiceDialogsOpeningTest, DatabaseTableDialogIsForAdministrators)
{
    // The connection points into a folder that does not exist. With no user logged in, Execute
    // returns false and shows nothing; a dialog here would find the script empty and fail the
    // test.
    window->Settings.DBConnection = "Provider=SQLite;Data Source=" + folders.HomeFile("missing/readings.db");
    EXPECT_FALSE(window->Execute(window->acSelExportDB));
    window->CurrentUser = &admin;
    modal.ThenDialog([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Выбор таблицы"));
        const auto& dialog = static_cast<TfmSelectTable&>(shown);
        EXPECT_FALSE(dialog.lbConnection->isHidden());
        EXPECT_TRUE(dialog.lbConnection->text().startsWith(QStringLiteral("Не установлена связь с БД: ")));
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(window->Execute(window->acSelExportDB));
    // The failed connection is reported inside the dialog's own label, never through a message
    // box.
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_EQ(modal.shownDialogs, std::vector<QString>{"TfmSelectTable"});
}
