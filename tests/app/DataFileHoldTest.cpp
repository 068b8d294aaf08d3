// One program per data file. A second copy started on a data file the first one holds (from the
// same folder, or reaching the file another way) says so at start, naming the file and the other
// process, and never reads or writes it: its readings stay in memory and go to a file of their
// own at its end. Opening or saving onto the held file is refused; another file beside it is
// not. A copy that died holds nothing.
#include "AppTestEnvironment.h"
#include "MainWindowUnderTest.h"
#include "ProgramProcess.h"
#include "ScriptedModal.h"

#include "app/files/DataFileActions.h"
#include "app/files/DataFileHold.h"
#include "app/files/RescuedReadings.h"
#include "app/main/FMain.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/HardConfig.h"
#include "core/Parameters.h"
#include "platform/posix/FileHold.h"
#include "support/ReadOnlyMount.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>

#include <chrono>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& octets)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(octets);
}

// How many points the window's sensors hold.
int PointsHeld(const TfmMain& window)
{
    int points = 0;
    const THardConfig& tree = *window.HardConfig;
    for (int b = 0; b < tree.MBCount(); ++b)
        for (int s = 0; s < tree.SilosPerMB(); ++s)
            for (int t = 0; t < tree.TITPerSilos(); ++t)
                points += tree.GetMB(b)->GetSilos(s)->GetTIT(t)->PointCount();
    return points;
}

class DataFileHoldTest : public ::testing::Test {
protected:
    ~DataFileHoldTest() override
    {
        if (second) {
            second->Modified = false;
            second->close();
        }
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(30000);
        }
    }
    QString FirstData() const { return firstFolders.Home("demo.dxml"); }
    // The first copy: the program itself on its demonstration configuration, its data file
    // holding two readings of one sensor; it has taken the file once its note names it.
    void StartFirstCopy()
    {
        THardConfig tree(2, 6, 6);
        std::vector<TTITPoint> points(2);
        for (int i = 0; i < 2; ++i) {
            points[i].SetTime(45400.25 + i);
            points[i].Value = 12.5 + i;
        }
        tree.GetMB(0)->GetSilos(0)->GetTIT(0)->AssignPoints(points);
        SaveDataFile(tree, FirstData());
        firstData = ReadAll(FirstData());
        ASSERT_NO_FATAL_FAILURE(firstFolders.StartOnly(first));
        const QByteArray note = QByteArray::number(first.processId()) + ' ' + QByteArray::fromStdString(ThisHost()) + '\n';
        ASSERT_TRUE(WaitFor([&] { return ReadAll(LockFile()) == note; }, std::chrono::seconds(60)))
            << "the first copy never took its data file";
    }
    QString LockFile() const { return QString::fromStdString(FileHold::LockFilePath(FirstData().toStdString())); }
    // The second copy, in a folder of its own with the first one's configuration, its data
    // file named as `dataFile`.
    TfmMain& StartSecondCopy(const QString& dataFile)
    {
        for (const char* name : {"SiloBins.xml", "nocom.log"})
            QFile::copy(firstFolders.Home(name), secondFolders.HomeFile(name));
        QByteArray settings = ReadAll(firstFolders.Home("Tavik_zuzid.INI"));
        const QByteArray named = "Данные=" + FirstData().toUtf8() + "\n";
        EXPECT_TRUE(settings.contains(named)) << settings.toStdString();
        settings.replace(named, "Данные=" + dataFile.toUtf8() + "\n");
        WriteAll(secondFolders.SettingsFile(), settings);
        second = std::make_unique<TMainWindowUnderTest>(QStringList{"/opt/Tavik_zuzid/Tavik_zuzid", "no_com"}, modal);
        second->show();
        QCoreApplication::processEvents();
        second->aList.UpdateAll();
        return *second;
    }
    bool Settled() const
    {
        return WaitFor([this] { return second->DataFileActions->AtRest(); });
    }
    QString HeldText(const QString& path) const
    {
        return QStringLiteral("Файл данных \"%1\" занят другой копией программы (процесс %2).\r\n"
                              "Эта копия программы не читает и не записывает его: показания её опросов хранятся только "
                              "в памяти. При завершении программы они будут записаны в отдельный файл, и при следующем "
                              "запуске программа предложит загрузить их; «Сохранить  данные как...» сохранит их в "
                              "другой файл.")
            .arg(path)
            .arg(first.processId());
    }

    TProgramFolders firstFolders;
    QProcess first;
    QByteArray firstData;
    TAppFolders secondFolders;
    TScriptedModal modal;
    std::unique_ptr<TfmMain> second;
};

} // namespace

// Before, the second copy loaded the same file, and each copy wrote its own history over it at
// every save.
TEST_F(DataFileHoldTest, ASecondCopyIsToldWhoHoldsTheDataFileAndNeverWritesIt)
{
    ASSERT_NO_FATAL_FAILURE(StartFirstCopy());
    const QString linkedFolder = secondFolders.HomeFile("linked folder");
    const QString linkedFile = secondFolders.HomeFile("linked.dxml");
    ASSERT_TRUE(QFile::link(firstFolders.Home(), linkedFolder));
    ASSERT_TRUE(QFile::link(FirstData(), linkedFile));
    // The last copy stays for what follows.
    const struct {
        const char* way;
        QString path;
    } ways[] = {
        {"through a link to its folder", linkedFolder + "/demo.dxml"},
        {"through a link to the file", linkedFile},
        {"started from the same folder's settings", FirstData()},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        modal.questions.clear();
        modal.ThenAnswer(QMessageBox::Ok);
        TfmMain& copy = StartSecondCopy(w.path);
        ASSERT_TRUE(Settled());
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_EQ(modal.questions[0], HeldText(w.path));
        EXPECT_EQ(modal.icons[0], QMessageBox::Warning);
        EXPECT_TRUE(copy.DataFileActions->DataFileUnread());
        EXPECT_EQ(PointsHeld(copy), 0) << "nothing of the held file is read";
        if (&w != &ways[std::size(ways) - 1]) {
            second->close();
            second.reset();
        }
    }
    TfmMain& copy = *second;
    const QString why = QStringLiteral("файл данных \"%1\" не прочитан: при загрузке он был занят другой копией "
                                       "программы (процесс %2)")
                            .arg(FirstData())
                            .arg(first.processId());

    // A pass: its readings stay in memory, told in the error list.
    ASSERT_TRUE(copy.Execute(copy.acFullExchg));
    ASSERT_TRUE(WaitFor([&] { return copy.SendTH() == nullptr; }));
    ASSERT_TRUE(Settled());
    EXPECT_GT(PointsHeld(copy), 0);
    EXPECT_TRUE(copy.Modified);
    EXPECT_EQ(ErrorLines(copy).filter(QStringLiteral("Показания опроса не сохранены")),
              QStringList{QStringLiteral("Показания опроса не сохранены: %1. Они есть только в памяти и при завершении "
                                         "программы будут записаны в отдельный файл")
                              .arg(why)});

    // "Сохранить данные", and "Сохранить  данные как..." and "Открыть данные..." onto the held
    // file by another path, are refused.
    modal.questions.clear();
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(copy.Execute(copy.acSaveDAT));
    ASSERT_TRUE(Settled());
    modal.ThenFile(linkedFile);
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(copy.Execute(copy.acSaveAsDAT));
    ASSERT_TRUE(Settled());
    // The export after a save keeps its list beside the data file: not in this copy.
    copy.Settings.DBAutoExport = true;
    copy.Settings.DBConnection = "Provider=SQLite;Data Source=" + secondFolders.HomeFile("readings.db");
    copy.Settings.DBTable = "Readings";
    modal.ThenAnswer(QMessageBox::Yes);   // save the readings first?
    modal.ThenFile(secondFolders.HomeFile("kept.dxml"));   // they have no data file to go to: elsewhere
    modal.ThenFile(linkedFile);
    modal.ThenAnswer(QMessageBox::Ok);
    ASSERT_TRUE(copy.Execute(copy.acOpenDAT));
    ASSERT_TRUE(Settled());
    const QString holder = QStringLiteral("занят другой копией программы (процесс %1)").arg(first.processId());
    EXPECT_EQ(modal.questions,
              (std::vector<QString>{
                  QStringLiteral("Показания не сохранены: %1").arg(why),
                  QStringLiteral("Показания не сохранены: файл \"%1\" %2").arg(linkedFile, holder),
                  QStringLiteral("Результаты измерений не сохранены в архивном файле!\r\n\r\nСохранить?"),
                  QStringLiteral("Данные не открыты: файл \"%1\" %2.").arg(linkedFile, holder),
              }));
    EXPECT_EQ(copy.Settings.DataFile, FirstData());
    // Saved elsewhere as for a copy without a data file, they count as saved.
    EXPECT_TRUE(ReadAll(secondFolders.HomeFile("kept.dxml")).contains("<point "));
    EXPECT_FALSE(copy.Modified);
    EXPECT_FALSE(QFile::exists(FirstData() + ".autoexport"));
    EXPECT_EQ(ErrorLines(copy).filter(QStringLiteral("автоматический экспорт")),
              QStringList{QStringLiteral("Показания сохранены в \"%1\", но автоматический экспорт не выполнен: %2")
                              .arg(secondFolders.HomeFile("kept.dxml"), why)});
    EXPECT_EQ(ReadAll(FirstData()), firstData);

    // At the end the readings go to a file of their own, not into the held file.
    copy.Modified = true;
    ASSERT_TRUE(CloseFromOutsideAndWait(copy));
    second.reset();
    const QStringList rescued = RescueFiles({secondFolders.Home()});
    ASSERT_EQ(rescued.size(), 1);
    EXPECT_TRUE(ReadAll(rescued[0]).contains("<point "));
    EXPECT_EQ(ReadAll(FirstData()), firstData);
    EXPECT_EQ(ReadAll(LockFile()),
              QByteArray::number(first.processId()) + ' ' + QByteArray::fromStdString(ThisHost()) + '\n');
}

// Another data file in the same folder is not held: it opens and saves.
TEST_F(DataFileHoldTest, AnotherFileBesideTheHeldOneOpensAndSaves)
{
    ASSERT_NO_FATAL_FAILURE(StartFirstCopy());
    const QString other = firstFolders.Home("other.dxml");
    TfmMain& copy = StartSecondCopy(other);
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_FALSE(copy.DataFileActions->DataFileUnread());
    ASSERT_TRUE(copy.Execute(copy.acFullExchg));
    ASSERT_TRUE(WaitFor([&] { return copy.SendTH() == nullptr; }));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(copy.Modified);
    EXPECT_TRUE(ReadAll(other).contains("<point "));
    EXPECT_EQ(ReadAll(FirstData()), firstData);
}

// A copy killed keeps its lock file, but not the lock: the next copy reads and writes the file.
TEST_F(DataFileHoldTest, ACopyThatDiedHoldsNothing)
{
    ASSERT_NO_FATAL_FAILURE(StartFirstCopy());
    const qint64 died = first.processId();
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    ASSERT_EQ(ReadAll(LockFile()), QByteArray::number(died) + ' ' + QByteArray::fromStdString(ThisHost()) + '\n')
        << "its lock file is left";

    TfmMain& copy = StartSecondCopy(FirstData());
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(modal.questions.empty());
    EXPECT_FALSE(copy.DataFileActions->DataFileUnread());
    EXPECT_EQ(PointsHeld(copy), 2);
    ASSERT_TRUE(copy.Execute(copy.acFullExchg));
    ASSERT_TRUE(WaitFor([&] { return copy.SendTH() == nullptr; }));
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(copy.Modified);
    EXPECT_NE(ReadAll(FirstData()), firstData);
    EXPECT_EQ(ReadAll(LockFile()), QByteArray::number(QCoreApplication::applicationPid()) + ' ' +
                                       QByteArray::fromStdString(ThisHost()) + '\n');
}

// Where no lock can be made the file is used all the same: in a folder nobody may write in, no
// copy can write it either, and nothing is said; any other failure is told, since another copy
// could then write the file unseen.
TEST(DataFileHold, AFileThatCannotBeLockedIsUsedAndToldOnlyWhereOthersCouldWriteIt)
{
    QTemporaryDir dir;
    ReadOnlyMount mount;
    if (!mount.Mounted() || !mount.MakeReadOnly())
        GTEST_SKIP() << "mounting a file system needs the superuser's right";
    const QString linked = dir.filePath("linked.dxml");
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), dir.filePath(".linked.dxml.lock")));
    const struct {
        const char* what;
        QString path;
        QString told;
    } cases[] = {
        {"a read-only file system", QString::fromStdString(mount.Path()) + "/demo.dxml", {}},
        {"a folder that is not there", dir.filePath("missing/demo.dxml"), {}},
        {"a lock file that is a link", linked,
         QStringLiteral("Файл данных \"%1\" не закреплён за этой копией программы: Слишком много уровней символьных "
                        "ссылок. Другая копия, открывшая тот же файл, не будет об этом знать")
             .arg(linked)},
        {"a folder that may be written", dir.filePath("demo.dxml"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TDataFileHold hold;
        QStringList told;
        EXPECT_EQ(hold.Take(c.path, [&](const QString& failure) { told << failure; }), QString());
        EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList{c.told});
    }
}
