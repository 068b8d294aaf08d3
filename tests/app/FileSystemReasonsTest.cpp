// What keeps the program's writer from writing a file is told in the system's words, in Russian,
// in the whole sentence the operator reads: a read-only file system, a file where a folder is
// expected, a folder where the file is. Before, the writer's own words and the reason were
// English ("create a temporary file in …: Read-only file system").
#include "AppTestEnvironment.h"
#include "MainWindowUnderTest.h"
#include "ScriptedModal.h"

#include "app/board/BoardHost.h"
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "core/Parameters.h"
#include "support/ReadOnlyMount.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>

namespace {

class FileSystemReasonsTest : public ::testing::Test {
protected:
    ~FileSystemReasonsTest() override
    {
        if (window) {
            window->Modified = false;
            window->close();
        }
    }
    TfmMain& StartDemo()
    {
        window = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        window->show();
        QCoreApplication::processEvents();
        window->aList.UpdateAll();
        return *window;
    }
    bool Settled() const
    {
        return WaitFor([this] { return window->DataFileActions->AtRest(); });
    }
    void ThenFile(const QString& path)
    {
        modal.ThenDialog([path](QDialog& dialog) {
            static_cast<QFileDialog&>(dialog).selectFile(path);
            return int(QDialog::Accepted);
        });
    }
    // The newest line of the error list, without its time stamp.
    QString LastErrorLine() const
    {
        return window->lbErr->count() ? window->lbErr->item(0)->text().section(QStringLiteral(" : "), 1, -1) : QString();
    }

    TAppFolders folders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> window;
};

} // namespace

TEST_F(FileSystemReasonsTest, EachWriterTellsWhatTheSystemRefusedInRussian)
{
    ReadOnlyMount mount;
    if (!mount.Mounted() || !mount.MakeReadOnly())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const QString readOnly = QString::fromStdString(mount.Path());
    {
        QFile plain(folders.HomeFile("plain"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("папка.dxml")));
    ASSERT_TRUE(QDir().mkpath(folders.HomeFile("папка.xml")));
    const struct {
        const char* place;
        QString data;      // a data file there
        QString layout;    // a layout file there
        QString told;      // the writer's words and the system's reason, %1 the file
    } places[] = {
        {"a read-only file system", readOnly + "/новый.dxml", readOnly + "/SiloBins.xml",
         QStringLiteral("\"%1\": Файловая система доступна только для чтения")},
        {"a file where a folder is expected", folders.HomeFile("plain/новый.dxml"), folders.HomeFile("plain/SiloBins.xml"),
         QStringLiteral("\"%1\": Это не каталог")},
        {"a folder where the file is expected", folders.HomeFile("папка.dxml"), folders.HomeFile("папка.xml"),
         QStringLiteral("\"%1\": Это каталог")},
    };
    TfmMain& main = StartDemo();
    const QString dataFile = main.Settings.DataFile;
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        // A folder where the file is lets the new text be made beside it, but it cannot take the name.
        const QString made = &p == &places[2] ? QStringLiteral("не удаётся записать файл ") : QStringLiteral("не удаётся создать файл ");

        // The save after a pass, to the error list.
        main.Settings.DataFile = p.data;
        main.DataFileActions->SaveAfterPass();
        ASSERT_TRUE(Settled());
        EXPECT_EQ(LastErrorLine(), QStringLiteral("Показания опроса не сохранены: ") + made + p.told.arg(p.data));
        main.Settings.DataFile = dataFile;

        // "Сохранить  данные как...", in a box.
        modal.questions.clear();
        ThenFile(p.data);
        modal.ThenAnswer(QMessageBox::Ok);
        ASSERT_TRUE(main.Execute(main.acSaveAsDAT));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(modal.questions, std::vector<QString>{QStringLiteral("Показания не сохранены: ") + made + p.told.arg(p.data)});

        // "Сохранить конфигурацию...", in a box.
        modal.questions.clear();
        ThenFile(p.layout);
        modal.ThenAnswer(QMessageBox::Ok);
        ASSERT_TRUE(main.Execute(main.acSaveCnf));
        EXPECT_EQ(modal.questions,
                  std::vector<QString>{QStringLiteral("Не удалось записать файл конфигурации силкорпусов ") + p.told.arg(p.layout) +
                                       QStringLiteral("\r\nФайлом конфигурации силкорпусов остаётся \"%1\".")
                                           .arg(folders.HomeFile("SiloBins.xml"))});
    }
    EXPECT_TRUE(QFileInfo(folders.HomeFile("папка.dxml")).isDir());
    EXPECT_EQ(QDir(folders.Home()).entryList({QStringLiteral(".*Tavik_zuzid-*")}, QDir::Files | QDir::Hidden), QStringList())
        << "no temporary file is left beside the folder";
}
