// Settings files with which the fuzz target (tools/fuzz) found faults, each the program's
// settings file at a start, a closing and the next start: a file the program cannot write back
// as it reads it is told at start and never written over; what is written reads back the same.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "MainWindowUnderTest.h"
#include "app/main/FMain.h"
#include "core/Parameters.h"
#include "platform/posix/IniFile.h"

#include <QFile>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class SettingsFuzzFindings : public ::testing::Test {
protected:
    // Puts the finding in place of the settings file.
    QByteArray Use(const char* name) const
    {
        const QByteArray octets = ReadAll(QStringLiteral(TZ_SOURCE_DIR "/tests/app/data/fuzz_findings/") + name);
        EXPECT_FALSE(octets.isEmpty()) << name;
        QFile file(folders.SettingsFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(octets);
        return octets;
    }
    std::unique_ptr<TfmMain> Start()
    {
        auto window = std::make_unique<TMainWindowUnderTest>(QStringList{"Tavik_zuzid"}, modal);
        window->show();
        return window;
    }

    TAppFolders folders;
    TScriptedModal modal;
};

} // namespace

// "Обрыв" holding a carriage return, or a NUL, inside its value: read, it could not be written
// back, and the writing stopped there. Such a line is no INI line, so the file is not taken.
TEST_F(SettingsFuzzFindings, AValueWithACarriageReturnOrNulIsToldAtStartAndNeverWrittenOver)
{
    for (const char* name : {"settings-value-with-a-lone-carriage-return.ini", "settings-value-with-a-nul.ini"}) {
        SCOPED_TRACE(name);
        const QByteArray octets = Use(name);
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
        EXPECT_EQ(ReadAll(folders.SettingsFile()), octets);
        QFile::remove(folders.HomeFile("Tavik_zuzid.unsaved.INI"));
    }
}

// One empty procedure line: read as an empty procedure, it was written as no lines and the next
// start brought the built-in procedure back.
TEST_F(SettingsFuzzFindings, AnEmptyProcedureComesBackEmpty)
{
    Use("settings-empty-procedure.ini");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto window = Start();
        EXPECT_TRUE(modal.questions.empty());
        EXPECT_EQ(window->Settings.CalcProc, QString());
        window->close();
        EXPECT_FALSE(window->isVisible());
        const IniFile written(folders.SettingsFile().toStdString());
        EXPECT_EQ(written.ReadString("Конфигурация", "Cтрок в процедуре", "?"), "1");
        EXPECT_EQ(written.ReadString("Конфигурация", "Процедура0", "?"), ".");
    }
}
