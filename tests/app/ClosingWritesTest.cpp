// What the program keeps besides the readings (the settings with the schedule plan, the
// silo-block layout) is written at closing while the window can still tell a failure and stay
// open; what cannot be written is kept in a file of its own and the operator told where. A
// settings file that cannot be read is told at start, and the layout files the operator opens
// and saves are told when they fail, nothing switched.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/board/BoardHost.h"
#include "app/board/FrameSiloBin.h"
#include "app/main/FMain.h"
#include "app/schedule/FTimerParam.h"
#include "app/users/User.h"
#include "app/users/UserStorage.h"
#include "core/Parameters.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

namespace {

class ClosingWritesTest : public ::testing::Test {
protected:
    std::unique_ptr<TfmMain> Start()
    {
        auto window = std::make_unique<TMainWindowUnderTest>(QStringList{"Tavik_zuzid"}, modal);
        window->show();
        return window;
    }
    static void Write(const QString& path, const QByteArray& octets)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(octets);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    // Something that cannot be read, by the superuser either, stands at the file's name now.
    static void MakeUnreadable(const QString& path)
    {
        QFile::remove(path);
        ASSERT_TRUE(QDir().mkpath(path));
    }
    QString Kept(const QString& name) const
    {
        return QStringLiteral("Несохранённый текст записан в файл \"%1\".").arg(folders.HomeFile(name));
    }

    TAppFolders folders;
    TScriptedModal modal;
};

// Before, the close went on and the session's settings and plan were gone without a word.
TEST_F(ClosingWritesTest, SettingsThatCannotBeWrittenAreKeptBesideAndTheOperatorMayStay)
{
    // The once entry, long past, leaves the plan in the schedule's first round.
    Write(folders.SettingsFile(), "[Общие]\nТмах=41\n[Расписание]\n0_period=3600\n1_once=1700000000\n");
    auto window = Start();
    ASSERT_TRUE(WaitFor([&] { return window->ScheduleWindow()->Plan().Count() == 1; }));
    window->Settings.MaxT = 45;
    MakeUnreadable(folders.SettingsFile());

    modal.ThenAnswer(QMessageBox::No);
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(modal.questions.size(), 1u);
    const QString told = modal.questions[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("Файл настроек \"%1\" не читается (").arg(folders.SettingsFile())))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(QStringLiteral("и он не будет перезаписан\r\n") + Kept("Tavik_zuzid.unsaved.INI") +
                              QStringLiteral("\r\n\r\nЗакрыть программу?")))
        << told.toStdString();
    EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
    const QString kept = QString::fromUtf8(Read(folders.HomeFile("Tavik_zuzid.unsaved.INI")));
    EXPECT_TRUE(kept.contains(QStringLiteral("Тмах=45"))) << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("[Расписание]\n0_period=3600\n"))) << kept.toStdString();

    // Closing again, the operator chooses to go.
    modal.ThenAnswer(QMessageBox::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(QFileInfo(folders.SettingsFile()).isDir());
}

// The session ends without questions: the failure goes to the error list, whatever its switch.
TEST_F(ClosingWritesTest, ClosingFromOutsideTellsTheFailureInTheErrorList)
{
    auto window = Start();
    window->Settings.MaxT = 46;
    MakeUnreadable(folders.SettingsFile());
    ASSERT_FALSE(window->acShowErr->isChecked());
    ASSERT_TRUE(CloseFromOutsideAndWait(*window));
    EXPECT_TRUE(modal.questions.empty());
    QStringList lines;
    for (int i = 0; i < window->lbErr->count(); ++i)
        lines << window->lbErr->item(i)->text();
    const auto told = [&](const QString& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.endsWith(" : " + text); });
    };
    EXPECT_TRUE(told(Kept("Tavik_zuzid.unsaved.INI"))) << lines.join("|").toStdString();
    EXPECT_TRUE(Read(folders.HomeFile("Tavik_zuzid.unsaved.INI")).contains("Тмах=46"));
}

// After a refused login the program ends whatever failed: told, with no choice to stay.
TEST_F(ClosingWritesTest, ARefusedLoginClosesAfterTellingTheFailure)
{
    Write(folders.SettingsFile(), "[Пользователи]\nCount=1\nName0=" +
                                      QByteArray::fromStdString(EncipherForSettings(QStringLiteral("Главный"))) +
                                      "\nPsw0=" + QByteArray::fromStdString(EncipherForSettings(QStringLiteral("1пароль"))) +
                                      "\n");
    modal.ThenDialog([this](QDialog& dialog) {
        MakeUnreadable(folders.SettingsFile());
        dialog.reject();
        return dialog.result();
    });
    modal.ThenAnswer(QMessageBox::No);   // "Попробовать ещё раз?"
    modal.ThenAnswer(QMessageBox::Ok);   // the settings not written
    auto window = Start();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(modal.questions.size(), 2u);
    EXPECT_TRUE(modal.questions[1].endsWith(Kept("Tavik_zuzid.unsaved.INI"))) << modal.questions[1].toStdString();
    EXPECT_EQ(window->CurrentUser, nullptr);
}

// The layout's folder is gone, a file in its place: its text goes to the program's folder.
TEST_F(ClosingWritesTest, ALayoutThatCannotBeWrittenIsKeptInTheProgramsFolder)
{
    const QString folder = folders.HomeFile("layouts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString layout = folder + "/SiloBins.xml";
    Write(folders.SettingsFile(),
          "[Конфигурация]\nСилкорпусов=1\nфайл конфигурации силкорпусов=" + layout.toUtf8() + "\n");
    auto window = Start();
    ASSERT_EQ(window->Board->SiloBinCount(), 1);
    window->Board->GetSiloBin(0)->SetCaption(QStringLiteral("Южный"));
    ASSERT_TRUE(QDir(folder).removeRecursively());
    Write(folder, "a file where the folder was");

    modal.ThenAnswer(QMessageBox::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(modal.questions.size(), 1u);
    const QString told = modal.questions[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("Не удалось записать файл конфигурации силкорпусов \"%1\": ").arg(layout)))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(Kept("SiloBins.unsaved.xml") + QStringLiteral("\r\n\r\nЗакрыть программу?")))
        << told.toStdString();
    EXPECT_TRUE(QString::fromUtf8(Read(folders.HomeFile("SiloBins.unsaved.xml"))).contains(QStringLiteral("Южный")));
    // The settings were written all the same.
    EXPECT_TRUE(Read(folders.SettingsFile()).contains("Силкорпусов=1"));
}

// Written whole, nothing is asked and no other file is made.
TEST_F(ClosingWritesTest, WhatIsWrittenWholeLeavesNoOtherFile)
{
    Write(folders.SettingsFile(), "[Конфигурация]\nСилкорпусов=1\n");
    auto window = Start();
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_TRUE(QFileInfo(folders.HomeFile("SiloBins.xml")).isFile());
    EXPECT_EQ(QDir(folders.Home()).entryList({"*.unsaved*"}, QDir::AllEntries | QDir::Hidden), QStringList());
}

// Before, the program ran on the defaults with a password-less "Admin" and said nothing.
TEST_F(ClosingWritesTest, ASettingsFileThatCannotBeReadIsToldAtStartAndNeverWrittenOver)
{
    MakeUnreadable(folders.SettingsFile());
    modal.ThenAnswer(QMessageBox::Ok);
    auto window = Start();
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_TRUE(modal.questions[0].startsWith(QStringLiteral("Файл настроек \"%1\" не читается: ").arg(folders.SettingsFile())))
        << modal.questions[0].toStdString();
    EXPECT_TRUE(modal.questions[0].contains(QStringLiteral("пользователем \"Admin\" без пароля")));
    ASSERT_NE(window->CurrentUser, nullptr);
    EXPECT_EQ(window->CurrentUser->UserName, "Admin");

    modal.ThenAnswer(QMessageBox::Yes);
    window->close();
    EXPECT_EQ(modal.questions.size(), 2u);
    EXPECT_TRUE(QFileInfo(folders.SettingsFile()).isDir());
    EXPECT_TRUE(Read(folders.HomeFile("Tavik_zuzid.unsaved.INI")).contains("[Общие]"));
}

// "Сохранить конфигурацию..." into a file that cannot be written, "Открыть конфигурацию..." of
// a file that cannot be read: told, and the layout file and the frames stay as they were.
TEST_F(ClosingWritesTest, ALayoutFileThatFailsToSaveOrOpenSwitchesNothing)
{
    Write(folders.SettingsFile(), "[Конфигурация]\nСилкорпусов=1\n");
    auto window = Start();
    const QString layout = window->Settings.SiloBinsFile;
    const QString title = window->windowTitle();
    TfrSiLoBin& frame = *window->Board->GetSiloBin(0);
    frame.SetCaption(QStringLiteral("Южный"));
    const int columns = frame.ColCount();
    Write(folders.HomeFile("plain"), "a file where a folder is expected");
    Write(folders.HomeFile("cut.xml"), "<silobins><silobin binname=\"Северный\" rows=\"3\"");
    const QString unwritable = folders.HomeFile("plain/other.xml");
    const struct {
        QAction* action;
        QString chosen;
        QString told;
    } cases[] = {
        {window->acSaveCnf, unwritable,
         QStringLiteral("Не удалось записать файл конфигурации силкорпусов \"%1\": ").arg(unwritable)},
        {window->acOpenCnf, folders.HomeFile("cut.xml"),
         QStringLiteral("Файл конфигурации силкорпусов \"%1\" не прочитан: ").arg(folders.HomeFile("cut.xml"))},
    };
    for (const auto& c : cases) {
        modal.questions.clear();
        modal.ThenDialog([&](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(c.chosen);
            return int(QDialog::Accepted);
        });
        modal.ThenAnswer(QMessageBox::Ok);
        ASSERT_TRUE(window->Execute(c.action));
        ASSERT_EQ(modal.questions.size(), 1u) << c.chosen.toStdString();
        EXPECT_TRUE(modal.questions[0].startsWith(c.told)) << modal.questions[0].toStdString();
        EXPECT_EQ(window->Settings.SiloBinsFile, layout);
        EXPECT_EQ(window->windowTitle(), title);
        EXPECT_EQ(frame.GetCaption(), QStringLiteral("Южный"));
        EXPECT_EQ(frame.ColCount(), columns);
    }
    window->close();
    EXPECT_TRUE(QString::fromUtf8(Read(layout)).contains(QStringLiteral("Южный")));
}

} // namespace
