// The program coming up and going down with its settings file: first start, users and login at
// start-up, a load that fails part-way, the demonstration configuration, the procedure editor.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "app/dialogs/FExecProc.h"
#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "app/widgets/VSBPro.h"
#include "app/users/FPasswordDlg.h"
#include "app/dialogs/PascalHighlighter.h"
#include "app/users/UserStorage.h"
#include "app/users/User.h"
#include "comm/ExchangeLog.h"
#include "core/Device/HardConfig.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"
#include "core/Device/TIT.h"
#include "core/Parameters.h"
#include "platform/posix/IniFile.h"

#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>

#include "DataPipe.h"
#include "app/files/DataFileActions.h"
#include "app/widgets/VSBPro.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Device.h"
#include "support/WaitFor.h"

#include <fstream>

namespace {

class StartupTest : public ::testing::Test {
protected:
    // Every window in these tests is built here with "Tavik_zuzid" put before the test's own
    // words, so Start({"no_com"}) passes {"Tavik_zuzid", "no_com"}. Dialogs and answers queued on
    // modal before this call are used during construction and show(), which is where the login
    // runs.
    std::unique_ptr<TfmMain> Start(QStringList words = {})
    {
        words.prepend("Tavik_zuzid");
        auto window = std::make_unique<TMainWindowUnderTest>(words, modal);
        window->show();
        return window;
    }
    // Replaces the whole settings file with the given text before a start reads it. The temporary
    // stream is closed at the end of the statement, so the file is complete when Start runs;
    // binary mode keeps each "\n" as written.
    void WriteSettings(const std::string& text) const
    {
        std::ofstream(folders.SettingsFile().toStdString(), std::ios::binary) << text;
    }
    // Reads the file again on every call, so it shows what close() or a start has written so far.
    // The "<missing>" default tells an absent key apart from an empty value, such as "Данные"
    // after a first start, which reads as "".
    std::string Stored(const char* section, const char* key) const
    {
        return IniFile(folders.SettingsFile().toStdString()).ReadString(section, key, "<missing>");
    }
    // Builds the two lines of one user for the [Пользователи] section, with both values enciphered
    // as the program stores them. Index 1 gives "Name1=…\nPsw1=…\n". These tests give the
    // administrator a second value starting with 1 and other users one starting with 0.
    static std::string User(const char* name, const char* flagged, int index)
    {
        const std::string i = std::to_string(index);
        return "Name" + i + "=" + EncipherForSettings(QString::fromUtf8(name)) + "\nPsw" + i + "=" +
               EncipherForSettings(QString::fromUtf8(flagged)) + "\n";
    }

    // Supplies the settings file and home-folder paths that both the window and these checks use.
    TAppFolders folders;
    // Holds the queued dialog scripts and message-box answers, and records what was shown:
    // dialogs, question texts, icons and standing windows.
    TScriptedModal modal;
};

TEST_F(StartupTest, AFirstStartLogsAdminInWithoutADialogAndWritesTheDefaultsOnClosing)
{
    // No settings file is written first, so this is the program's first start.
    auto window = Start();
    ASSERT_NE(window->CurrentUser, nullptr);
    EXPECT_EQ(window->CurrentUser->UserName, "Admin");
    EXPECT_TRUE(window->IsAdmin());
    EXPECT_TRUE(modal.shownDialogs.empty());
    EXPECT_EQ(window->Settings.CalcProc, BuiltInCalcProc());
    EXPECT_EQ(window->Settings.SiloBinsFile, folders.HomeFile("SiloBins.xml"));
    EXPECT_EQ(window->Settings.SiloBinCount, 0);
    ASSERT_NE(window->HardConfig, nullptr);
    EXPECT_EQ(window->HardConfig->MBCount(), 12);
    EXPECT_EQ(window->HardConfig->SilosPerMB(), 12);
    EXPECT_EQ(window->HardConfig->TITPerSilos(), 6);
    // The air-temperature panel text is checked only after the idle handler has run.
    window->AppEvents1Idle();
    EXPECT_EQ(window->sbAirTempPanels[1]->Text(), "не контроллируется");

    // Closing the window is what writes the settings; before this, the file holds nothing to
    // check.
    window->close();
    EXPECT_FALSE(window->isVisible());
    const struct {
        const char* section;
        const char* key;
        std::string value;
    } keys[] = {
        {"Общие", "Тмах", "30"},
        {"Общие", "ColorX", "8421504"},
        {"Общие", "КЗ", "КЗ"},
        {"Общие", "Обрыв", "X"},
        {"Общие", "Данные", ""},
        {"Общие", "Последний бэкап", "1899-12-30 00:00:00"},
        {"Конфигурация", "Силкорпусов", "0"},
        {"Конфигурация", "Блоков", "12"},
        {"Конфигурация", "ТУРов", "12"},
        {"Конфигурация", "ТД в ТУР", "6"},
        {"Конфигурация", "Cтрок в процедуре", "17"},
        {"Конфигурация", "Резистор", "51"},
        {"Конфигурация", "файл конфигурации силкорпусов", folders.HomeFile("SiloBins.xml").toStdString()},
        {"Конфигурация", "SortReport", "1"},
        {"Пользователи", "Count", "1"},
        {"Контроль уставок", "Реле длительность", "1"},
        {"TfmMain", "Port.Number", "1"},
        {"TfmMain", "Port.Param.BaudRate", "19200"},
        {"TfmMain", "Port.Param.Flags", "16"},
        {"TfmMain", "acShowErr.Checked", "0"},
    };
    // Each mismatch reports its section and key, so one run shows every wrong default.
    for (const auto& k : keys)
        EXPECT_EQ(Stored(k.section, k.key), k.value) << k.section << " / " << k.key;
    // The user's name and password are stored enciphered, so they are compared after deciphering.
    EXPECT_EQ(DecipherFromSettings(Stored("Пользователи", "Name0")), "Admin");
    EXPECT_EQ(DecipherFromSettings(Stored("Пользователи", "Psw0")), "1");
}

TEST_F(StartupTest, UsersWithPasswordsMeetTheLoginDialogAndTheRightsFollowTheUser)
{
    // Two users, one of whom has a value starting with 1. The login dialog is therefore shown, and
    // no built-in Admin is added.
    WriteSettings("[Пользователи]\nCount=2\n" + User("Главный", "1секрет", 0) + User("Оператор", "0", 1));
    modal.ThenDialog([](QDialog& d) {
        auto& login = dynamic_cast<TfmPasswordDlg&>(d);
        EXPECT_EQ(login.cbName->count(), 2);
        EXPECT_EQ(login.cbName->itemText(0), "Главный");
        // Index 1 chooses "Оператор", whose rights are checked after the start.
        login.cbName->setCurrentIndex(1);
        return TScriptedModal::Press(login, login.btnOK);
    });
    auto window = Start();
    ASSERT_NE(window->CurrentUser, nullptr);
    EXPECT_EQ(window->CurrentUser->UserName, "Оператор");
    EXPECT_EQ(window->Users.size(), 2u);   // an administrator exists: no "Admin"
    // The enabled state of the actions is recomputed for the logged-in user before it is checked.
    window->aList.UpdateAll();
    EXPECT_FALSE(window->acHardCnfg->isEnabled());
    EXPECT_FALSE(window->acExecProc->isEnabled());
    bool editorOpened = false;
    // The action's work is replaced by a flag, so the check below shows that Execute on a disabled
    // action neither runs it nor reports success.
    window->aList.SetWork(window->acHardCnfg, [&] { editorOpened = true; });
    EXPECT_FALSE(window->Execute(window->acHardCnfg));
    EXPECT_FALSE(editorOpened);

    // The choice is remembered in the dialog's section.
    window->close();
    // The chosen user's index, 1, is saved under the dialog's own section when the window closes.
    EXPECT_EQ(Stored("TfmPasswordDlg", "ItemIndex"), "1");
}

TEST_F(StartupTest, UsersWithoutAnAdministratorGetAdminBesideThem)
{
    WriteSettings("[Пользователи]\nCount=1\n" + User("Оператор", "0пароль", 0));
    modal.ThenDialog([](QDialog& d) {
        auto& login = dynamic_cast<TfmPasswordDlg&>(d);
        // With no administrator among the stored users, Admin is listed after them, at index 1.
        EXPECT_EQ(login.cbName->itemText(1), "Admin");
        login.cbName->setCurrentIndex(1);
        // The password box is emptied, and the login still succeeds as Admin.
        login.edPassword->clear();
        return TScriptedModal::Press(login, login.btnOK);
    });
    auto window = Start();
    ASSERT_NE(window->CurrentUser, nullptr);
    EXPECT_EQ(window->CurrentUser->UserName, "Admin");
    EXPECT_TRUE(window->IsAdmin());
}

TEST_F(StartupTest, RefusingTheLoginClosesTheProgramAndStillSavesTheSettings)
{
    WriteSettings("[Пользователи]\nCount=2\n" + User("Главный", "1a", 0) + User("Оператор", "0b", 1));
    modal.ThenDialog([](QDialog& d) {
        // Cancelling the login leads to the retry question, which the No queued below answers.
        d.reject();
        return d.result();
    });
    modal.ThenAnswer(QMessageBox::No);
    auto window = Start();
    EXPECT_EQ(window->CurrentUser, nullptr);
    EXPECT_EQ(modal.questions, std::vector<QString>{"Пароль отказались вводить\r\nПопробовать ещё раз?"});
    // The window closes through the event loop, so events are processed before its visibility is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    // The settings are still written after a refused login: the stored users are kept, and
    // defaults such as Тмах appear.
    EXPECT_EQ(Stored("Пользователи", "Count"), "2");
    EXPECT_EQ(Stored("Общие", "Тмах"), "30");
}

// A hardware tree that cannot be made: the load stops there.
class TBrokenTreeWindow : public TfmMain {
public:
    using TfmMain::TfmMain;

protected:
    // Fails the step that builds the hardware tree from the stored counts, part-way through
    // reading the settings.
    void RebuildHardConfig(const THardwareCounts&) override { throw Exception("Нет памяти для конфигурации"); }
};

TEST_F(StartupTest, ALoadThatFailsPartWayOverwritesNothingItDidNotRead)
{
    // Each section holds keys that the load either reads before the failure or never reaches, so
    // the checks after close can tell the two apart.
    WriteSettings("[Общие]\nТмах=41\n[Конфигурация]\nБлоков=5\nОпросов в измерении=3\n"
                  "[Пользователи]\nCount=2\n" + User("Главный", "1a", 0) + User("Оператор", "0b", 1) +
                  "[Контроль уставок]\nУставка 3=1\n");
    // The window is built directly rather than through Start so that the failing subclass is used,
    // so it needs its own monitor and report context.
    TMonitor monitor;
    TrpRunContext reportContext;
    // Answers the critical box that reports the interrupted start.
    modal.ThenAnswer(QMessageBox::Ok);
    TBrokenTreeWindow window(monitor, reportContext, modal.Interaction, QStringList{"Tavik_zuzid"});
    window.show();
    // The failure is told with the steps left undone; the login did not run; the window is shown.
    EXPECT_EQ(modal.questions,
              std::vector<QString>{"Запуск программы прерван на шаге «чтение настроек»: Нет памяти для конфигурации\r\n"
                                   "Не выполнены шаги: загрузка расписания, открытие порта, построение доски силкорпусов "
                                   "и загрузка данных, настройка графиков, вход пользователя."});
    EXPECT_EQ(modal.icons, std::vector<QMessageBox::Icon>{QMessageBox::Critical});
    EXPECT_TRUE(modal.shownDialogs.empty());
    EXPECT_EQ(window.CurrentUser, nullptr);
    EXPECT_TRUE(window.isVisible());
    // Тмах was read before the failure, so its stored value, 41, is in force.
    EXPECT_EQ(window.Settings.MaxT, 41);

    window.close();
    EXPECT_EQ(Stored("Общие", "Тмах"), "41");
    // [Общие] was read in full before the failure, so its unstored keys get written with their
    // defaults.
    EXPECT_NE(Stored("Общие", "ColorX"), "<missing>");   // read whole, so written
    EXPECT_EQ(Stored("Конфигурация", "Блоков"), "5");
    EXPECT_EQ(Stored("Конфигурация", "Опросов в измерении"), "3");
    // The tree was never built, so its counts are not written, while the stored Блоков and the
    // unknown key "Опросов в измерении" are left as they were.
    EXPECT_EQ(Stored("Конфигурация", "ТУРов"), "<missing>");
    EXPECT_EQ(Stored("Пользователи", "Count"), "2");
    EXPECT_EQ(Stored("Контроль уставок", "Уставка 3"), "1");
    // [Контроль уставок] was not read, so only its stored line survives and no default key is
    // added.
    EXPECT_EQ(Stored("Контроль уставок", "Уставка 1"), "<missing>");
}

TEST_F(StartupTest, WithoutAPortAndWithoutSettingsADemonstrationConfigurationIsMade)
{
    // With "no_com" and no settings file, a two-block demonstration board with its own data file
    // is made.
    auto window = Start({"no_com"});
    EXPECT_EQ(window->Settings.SiloBinCount, 2);
    EXPECT_EQ(window->Settings.DataFile, folders.HomeFile("demo.dxml"));
    EXPECT_FALSE(window->Settings.Elevator.Elevator.isEmpty());
    EXPECT_EQ(window->CurrentUser->UserName, "Admin");
    window->close();
    EXPECT_EQ(Stored("Конфигурация", "Блоков"), "2");
    EXPECT_EQ(Stored("Конфигурация", "ТУРов"), "6");

    // An existing settings file is never replaced by it.
    WriteSettings("[Конфигурация]\nСилкорпусов=5\n");
    // A settings file exists now, so the demonstration is not made. The file is checked before
    // this window closes, which shows that the start wrote nothing to it.
    auto again = Start({"NO_COM"});
    EXPECT_EQ(again->Settings.SiloBinCount, 5);
    EXPECT_EQ(Stored("Конфигурация", "Блоков"), "<missing>");
}

TEST_F(StartupTest, TheHardwareTreeIsMadeFromTheStoredCountsAndWrittenBackFromTheTree)
{
    WriteSettings("[Конфигурация]\nБлоков=3\nТУРов=4\nТД в ТУР=5\nПериод=100\n"
                  "Местный блок датчика температуры воздуха=2\nПодвеска датчика температуры воздуха=3\n"
                  "Датчик температуры воздуха=4\n");
    auto window = Start();
    ASSERT_NE(window->HardConfig, nullptr);
    EXPECT_EQ(window->HardConfig->MBCount(), 3);
    EXPECT_EQ(window->HardConfig->SilosPerMB(), 4);
    EXPECT_EQ(window->HardConfig->TITPerSilos(), 5);
    EXPECT_EQ(window->HardConfig->Period, 100);
    ASSERT_NE(window->HardConfig->GetAirTIT(), nullptr);

    // The new tree has its own counts and no air sensor, so closing writes 7, 2, 1 and -1 rather
    // than the stored values.
    window->HardConfig = std::make_unique<THardConfig>(7, 2, 1);   // as a configuration dialog would
    window->close();
    EXPECT_EQ(Stored("Конфигурация", "Блоков"), "7");
    EXPECT_EQ(Stored("Конфигурация", "ТУРов"), "2");
    EXPECT_EQ(Stored("Конфигурация", "ТД в ТУР"), "1");
    EXPECT_EQ(Stored("Конфигурация", "Датчик температуры воздуха"), "-1");
}

// The data file is read beside the window, its progress in the status bar: the window answers
// while it is read, and what needs the readings (a pass, a save, closing, the backup offer, which
// tells whether the file was read whole) waits for them, then runs in the order it was asked for.
// The data file is a pipe here, which the test fills only once it has seen the window answer.
TEST_F(StartupTest, TheDataFileIsReadBesideTheWindowAndWhatNeedsTheReadingsWaitsForThem)
{
    const QString path = folders.HomeFile("demo.dxml");
    const TDateTime stored = EncodeDateTime(2024, 3, 1, 10, 0, 0, 0);
    // The pipe holds back its content until Release, so the window comes up while the file is
    // still being read.
    TDataPipe pipe(path, "<?xml version=\"1.0\"?>\n<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
                         "<point time=\"2024-03-01T10:00:00.000\" value=\"12.5\"/></tit></device></devices>\n");
    modal.standingShown.clear();
    auto window = std::make_unique<TMainWindowUnderTest>(QStringList{"Tavik_zuzid", "no_com"}, modal, false);
    window->show();
    // Every state is taken into a local before Release, so each shows the window while loading;
    // the checks run afterwards so that the pipe is released whatever they find.
    const bool loading = window->DataFileActions->Loading();
    const QString shown = window->sBarPanels[3]->Text();
    window->aList.UpdateAll();
    // The && skips the save when the pass is not accepted.
    const bool ran = window->Execute(window->acFullExchg) && window->Execute(window->acSaveDAT);
    const bool closed = window->close();
    const bool passBegun = window->SendTH() != nullptr;
    const bool saving = window->DataFileActions->Saving();
    const std::vector<QString> offered = modal.standingShown;
    pipe.Release();

    EXPECT_TRUE(loading) << "the window waited for the data file";
    EXPECT_EQ(shown, QStringLiteral("Загрузка файла данных \"%1\": 0%").arg(path));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(passBegun);
    EXPECT_FALSE(saving);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(offered.empty()) << "the backup offer came before the readings";

    // The file is read; the pass runs and is saved, then the menu's save, then the window closes.
    ASSERT_TRUE(WaitFor([&] { return !window->isVisible(); }));
    // The backup offer comes only once the readings are in, and only once.
    EXPECT_EQ(modal.standingShown, std::vector<QString>{QStringLiteral("fmBackup")});
    EXPECT_TRUE(modal.questions.empty());
    // A fresh tree of the same counts reads back the file written by the pass and the save.
    THardConfig saved(window->HardConfig->MBCount(), window->HardConfig->SilosPerMB(), window->HardConfig->TITPerSilos());
    ASSERT_EQ(LoadDataFile(saved, path).result, TDataFileLoad::Result::Complete);
    const TTIT& first = *saved.GetMB(0)->GetSilos(0)->GetTIT(0);
    ASSERT_EQ(first.PointCount(), 2) << "the pipe's point and the pass's";
    EXPECT_EQ(first.GetPoint(0)->Time, stored);
    EXPECT_EQ(first.GetPoint(0)->Value, 12.5);
}

// Asked to end from outside while the data file is still read at start, the program asks nothing
// once the readings are in: neither the rescued readings (their file stays for the next start) nor
// the backup are offered before the window closes.
TEST_F(StartupTest, AnEndingFromOutsideDuringTheLoadAsksNothingOnceTheReadingsAreIn)
{
    TDataPipe pipe(folders.HomeFile("demo.dxml"), "<?xml version=\"1.0\"?>\n<devices/>\n");
    // A file of rescued readings is put beside the data file, to be offered once the load ends.
    const QString rescue = folders.HomeFile("Несохранённые показания 2026-01-02 03.04.05.dxml");
    std::ofstream(rescue.toStdString(), std::ios::binary)
        << "<devices><device Addr=\"0\" No=\"0\"><tit No=\"0\">"
           "<point time=\"01.03.2024 10:00:00\" value=\"12.5\"/></tit></device></devices>";
    modal.standingShown.clear();
    auto window = std::make_unique<TMainWindowUnderTest>(QStringList{"Tavik_zuzid", "no_com"}, modal, false);
    window->show();
    ASSERT_TRUE(window->DataFileActions->Loading());
    bool closed = false;
    // The callback runs when the window has closed, which the wait below polls for.
    window->CloseFromOutside([&closed] { closed = true; });
    pipe.Release();

    ASSERT_TRUE(WaitFor([&] { return closed; }));
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_TRUE(modal.standingShown.empty()) << "the backup was offered";
    EXPECT_TRUE(QFile::exists(rescue)) << "kept for the next start";
}

TEST_F(StartupTest, TheProcedureEditorChangesTheProcedureOnlyOnOk)
{
    auto window = Start();
    ASSERT_TRUE(window->IsAdmin());
    modal.ThenDialog([](QDialog& d) {
        auto& editor = dynamic_cast<TfmExecProc&>(d);
        EXPECT_EQ(editor.windowTitle(), "Процедура расчета температуры");
        // The editor shows the stored procedure with its "\r\n" line ends as "\n".
        EXPECT_EQ(editor.Memo->toPlainText(), BuiltInCalcProc().replace("\r\n", "\n"));
        // Key words are coloured, comments too.
        const QTextBlock begin = editor.Memo->document()->findBlockByNumber(2);
        const auto formats = begin.layout()->formats();
        EXPECT_TRUE(std::any_of(formats.begin(), formats.end(),
            [&](const QTextLayout::FormatRange& r) { return r.start == 0 && r.length == 5 && r.format.fontWeight() == QFont::Bold; }));
        const auto comment = editor.Memo->document()->findBlockByNumber(0).layout()->formats();
        EXPECT_FALSE(comment.isEmpty());
        // The text is changed and then the dialog is cancelled, so the stored procedure must stay
        // the built-in one.
        editor.Memo->setPlainText("begin\n  Result:=1;\nend;");
        d.reject();
        return d.result();
    });
    window->Execute(window->acExecProc);
    EXPECT_EQ(window->Settings.CalcProc, BuiltInCalcProc());

    modal.ThenDialog([](QDialog& d) {
        auto& editor = dynamic_cast<TfmExecProc&>(d);
        editor.Memo->setPlainText("begin\n  Result:=1;\nend;");
        return TScriptedModal::Press(editor, editor.btnOK);
    });
    window->Execute(window->acExecProc);
    // Accepted text is stored with "\r\n" line ends.
    EXPECT_EQ(window->Settings.CalcProc, "begin\r\n  Result:=1;\r\nend;");
    window->close();
    EXPECT_EQ(Stored("Конфигурация", "Cтрок в процедуре"), "3");
    // After close, the line count is 3, and the second line is stored under Процедура1 with a "."
    // before it.
    EXPECT_EQ(Stored("Конфигурация", "Процедура1"), ".  Result:=1;");
    // The editor's size is saved under its own section.
    EXPECT_NE(Stored("TfmExecProc", "Width"), "<missing>");
}

} // namespace
