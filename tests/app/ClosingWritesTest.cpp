// What the program keeps besides the readings (the settings with the schedule plan, the
// silo-block layout) is written at closing while the window can still tell a failure and stay
// open; what cannot be written is kept in a file of its own and the operator told where. A
// settings file that cannot be read, or that is not the program's, is told at start, and the
// layout files the operator opens and saves are told when they fail, nothing switched.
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
#include "platform/posix/IniFile.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>

#include <algorithm>
#include <random>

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
    // The reason in the system's words, in Russian.
    EXPECT_EQ(told, QStringLiteral("Файл настроек \"%1\" не читается (Это каталог), и он не будет перезаписан\r\n")
                            .arg(folders.SettingsFile()) +
                        Kept("Tavik_zuzid.unsaved.INI") + QStringLiteral("\r\n\r\nЗакрыть программу?"));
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

// Before, random bytes were taken for settings: the program ran on the defaults with a
// password-less "Admin" and wrote the file over at closing. A file that is not INI, or holds none
// of the program's sections, is told as an unreadable one is, and stays as it was.
TEST_F(ClosingWritesTest, ASettingsFileThatIsNotTheProgramsIsToldAtStartAndNeverWrittenOver)
{
    QByteArray noise(4096, '\0');
    std::mt19937 random(46);
    for (char& octet : noise)
        octet = static_cast<char>(random() & 0xFF);
    const struct {
        const char* what;
        QByteArray octets;
        QString reason;   // its start
    } cases[] = {
        {"random bytes", noise, QStringLiteral("строка ")},
        {"lines of text", "Список дел\nзаменить датчик 3-2\n", QStringLiteral("строка 1 не является строкой INI-файла")},
        {"a section of another program", "[Network]\nHost=silo\n", QStringLiteral("в нём нет ни одного раздела настроек программы")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(folders.SettingsFile(), c.octets);
        modal.questions.clear();
        modal.ThenAnswer(QMessageBox::Ok);
        auto window = Start();
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_TRUE(modal.questions[0].startsWith(
            QStringLiteral("Файл настроек \"%1\" не читается: %2").arg(folders.SettingsFile(), c.reason)))
            << modal.questions[0].toStdString();
        ASSERT_NE(window->CurrentUser, nullptr);
        EXPECT_EQ(window->CurrentUser->UserName, "Admin");

        modal.ThenAnswer(QMessageBox::Yes);   // the settings not written: close all the same
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(modal.questions.size(), 2u);
        EXPECT_EQ(Read(folders.SettingsFile()), c.octets);
        EXPECT_TRUE(Read(folders.HomeFile("Tavik_zuzid.unsaved.INI")).contains("[Общие]"));
        QFile::remove(folders.HomeFile("Tavik_zuzid.unsaved.INI"));
    }
}

// What a person or another program may add to the program's own file keeps it the program's.
TEST_F(ClosingWritesTest, ASettingsFileWithLinesTheProgramDoesNotReadIsTaken)
{
    const QByteArray cases[] = {
        "[Общие]\nТмах=41\n[Чужой раздел]\nключ=значение\n",
        "; настройки элеватора\r\n\r\n# изменено вручную\r\n[Общие]\r\n\r\nТмах=41\r\n",
        "[Общие]\nТмах=41",
        "\xEF\xBB\xBF[общие]\nтмах = 41\n",
    };
    for (const QByteArray& octets : cases) {
        SCOPED_TRACE(octets.toStdString());
        Write(folders.SettingsFile(), octets);
        modal.questions.clear();
        auto window = Start();
        EXPECT_TRUE(modal.questions.empty()) << (modal.questions.empty() ? "" : modal.questions[0].toStdString());
        EXPECT_EQ(window->Settings.MaxT, 41);
        window->Settings.MaxT = 42;
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(IniFile(folders.SettingsFile().toStdString()).ReadInteger("Общие", "Тмах", 0), 42);
        EXPECT_TRUE(Read(folders.SettingsFile()).contains("[Контроль уставок]"));
    }
}

// Before, writing stopped at such a value: the keys after it ("Реквизиты", "Конфигурация", the
// users, the set-points...) were never written. Now only its own key keeps what the file had,
// and the operator is told which.
TEST_F(ClosingWritesTest, AValueTheSettingsFileCannotHoldCostsOnlyItsOwnKey)
{
    Write(folders.SettingsFile(), "[Общие]\nТмах=41\nОбрыв=X\n[Реквизиты]\nГород=Старый\n");
    auto window = Start();
    window->Settings.MaxT = 45;
    window->Settings.TextBreak = QStringLiteral("Об\rрыв");
    window->Settings.Elevator.Town = QStringLiteral("Новый\nгород");
    window->Settings.Elevator.Elevator = QStringLiteral("Северный");
    window->Settings.Alarms[3].Enabled = true;

    modal.ThenAnswer(QMessageBox::Yes);
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(modal.questions.size(), 1u);
    EXPECT_EQ(modal.questions[0],
              QStringLiteral("В файл настроек \"%1\" не записаны значения, которые он не может хранить; у этих ключей в "
                             "файле осталось прежнее значение:\r\n"
                             "Значение ключа \"Обрыв\" раздела \"Общие\" содержит перевод строки, возврат каретки или "
                             "нулевой символ\r\n"
                             "Значение ключа \"Город\" раздела \"Реквизиты\" содержит перевод строки, возврат каретки или "
                             "нулевой символ\r\n\r\nЗакрыть программу?")
                  .arg(folders.SettingsFile()));
    const QByteArray written = Read(folders.SettingsFile());
    for (const char* line : {"Тмах=45\n", "Обрыв=X\n", "Город=Старый\n", "Элеватор=Северный\n", "Уставка 3=1\n",
                             "[Пользователи]\n", "[TfmMain]\n"})
        EXPECT_TRUE(written.contains(line)) << line << " in\n" << written.toStdString();
    EXPECT_FALSE(QFile::exists(folders.HomeFile("Tavik_zuzid.unsaved.INI")));
}

// Settings files with which the fuzz target (tools/fuzz) found faults, in data/fuzz_findings:
// "Обрыв" holding a carriage return, or a NUL, inside its value. Read, such a value could not be
// written back, and the writing stopped there. Such a line is no INI line, so the file is told at
// start and never written over.
TEST_F(ClosingWritesTest, FuzzFindingsWithACarriageReturnOrNulInAValueAreToldAndNeverWrittenOver)
{
    for (const char* name : {"settings-value-with-a-lone-carriage-return.ini", "settings-value-with-a-nul.ini"}) {
        SCOPED_TRACE(name);
        const QByteArray octets = Read(QStringLiteral(TZ_SOURCE_DIR "/tests/app/data/fuzz_findings/") + name);
        Write(folders.SettingsFile(), octets);
        modal.questions.clear();
        modal.ThenAnswer(QMessageBox::Ok);
        auto window = Start();
        ASSERT_EQ(modal.questions.size(), 1u);
        // Line 1 is "[Общие]", line 2 the value.
        EXPECT_TRUE(modal.questions[0].startsWith(
            QStringLiteral("Файл настроек \"%1\" не читается: строка 2 не является строкой INI-файла\r\n")
                .arg(folders.SettingsFile())))
            << modal.questions[0].toStdString();
        EXPECT_EQ(window->Settings.TextBreak, "X");
        modal.ThenAnswer(QMessageBox::Yes);
        window->close();
        EXPECT_EQ(Read(folders.SettingsFile()), octets);
        QFile::remove(folders.HomeFile("Tavik_zuzid.unsaved.INI"));
    }
}

// The fuzz targets' procedures, each through two closings and starts: one empty line, read as an
// empty procedure, was written as no lines and the next start brought the built-in procedure
// back; 17 lines none of which is stored, read as 16 line breaks, lost one at every writing.
TEST_F(ClosingWritesTest, TheFuzzFindingsProceduresComeBackAsTheyWere)
{
    const struct {
        const char* file;
        QString procedure;
        const char* count;   // "Cтрок в процедуре" as written
    } cases[] = {
        {"settings-empty-procedure.ini", QString(), "1"},
        {"settings-procedure-of-17-lines-never-stored.ini", QStringLiteral("\r\n").repeated(16), "17"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Write(folders.SettingsFile(), Read(QStringLiteral(TZ_SOURCE_DIR "/tests/app/data/fuzz_findings/") + c.file));
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start);
            auto window = Start();
            EXPECT_TRUE(modal.questions.empty());
            EXPECT_EQ(window->Settings.CalcProc, c.procedure);
            window->close();
            EXPECT_FALSE(window->isVisible());
            const IniFile written(folders.SettingsFile().toStdString());
            EXPECT_EQ(written.ReadString("Конфигурация", "Cтрок в процедуре", "?"), c.count);
            EXPECT_EQ(written.ReadString("Конфигурация", "Процедура0", "?"), ".");
        }
    }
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
