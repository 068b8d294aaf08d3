#include "app/files/DataFileActions.h"

#include "app/files/RescuedReadings.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "app/widgets/FileDialog.h"
#include "app/widgets/VSBPro.h"
#include "base/Exception.h"
#include "core/DataFile/DataFile.h"
#include "core/Device/Silos.h"
#include "core/Monitor.h"
#include "platform/posix/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace {

bool SamePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

// Where readings that the data file could not take are written: the program's folder, else the
// user's home folder.
QStringList RescueFolders()
{
    return {QString::fromStdString(ProgramFolder()), QDir::homePath()};
}

} // namespace

QString AskDataFile(QWidget* parent, bool forSaving)
{
    return AskFileName(parent, forSaving ? QStringLiteral("SaveDataDialog") : QStringLiteral("OpenDataDialog"),
                       forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                       {QStringLiteral("Файлы данных (*.dxml)"), QStringLiteral("Все файлы (*)")}, QStringLiteral("dxml"));
}

TDataFileActions::TDataFileActions(TMonitor& monitor, TDataFileWindow window)
    : window_(std::move(window)), Settings(monitor.Settings), HardConfig(monitor.HardConfig), Log(monitor.Log)
{
    QObject::connect(&saver_, &TDataFileSaver::Ended, &saver_, [this] { SaveEnded(); });
}

TDataFileLoad TDataFileActions::LoadDataFile()
{
    WaitForSave();
    window_.PathPanel->SetText(Settings.DataFile);
    partlyRead_.clear();
    KeepRescueFiles();
    TDataFileLoad load;
    if (HardConfig)
        HardConfig->ClearReadings();   // no sensor keeps readings of another file or of memory
    if (HardConfig && !Settings.DataFile.isEmpty()) {
        load = ::LoadDataFile(*HardConfig, Settings.DataFile, Settings.AveragePeriod, Log.Sink());
        if (load.IsPartial())
            partlyRead_ = Settings.DataFile;
    }
    window_.RebuildHistory();
    *window_.Modified = false;
    return load;
}

// The red line alone would leave the operator believing the board shows the whole archive until
// the save after the next pass is refused.
void TDataFileActions::TellPartialLoad(const QString& path, const TDataFileLoad& load) const
{
    if (!load.IsPartial())
        return;
    AskUser(window_.Parent, QMessageBox::Warning,
            QStringLiteral("Файл данных \"%1\" прочитан не полностью: %2\r\n"
                           "Загружено то, что стоит в файле до этого места: показаний — %3, датчиков — %4.\r\n\r\n"
                           "Файл не будет перезаписан, пока вы не решите, что с ним делать: показания новых опросов "
                           "в него не сохраняются. «Сохранить данные» спросит, записать ли в него загруженные "
                           "показания (непрочитанная часть файла будет потеряна); «Сохранить  данные как...» "
                           "сохранит их в другой файл.")
                .arg(path, load.error)
                .arg(load.read.points)
                .arg(load.read.sensors));
}

bool TDataFileActions::MayOverwrite(const QString& path, bool interactive)
{
    if (!SamePath(path, partlyRead_))
        return true;
    if (!interactive) {
        window_.TellUnsaved(QStringLiteral("Файл данных \"%1\" был прочитан не полностью и не перезаписан: "
                                           "сохраните показания командой «Сохранить данные»")
                                .arg(path));
        return false;
    }
    return AskUser(window_.Parent, QMessageBox::Warning,
               QStringLiteral("Файл данных \"%1\" был прочитан не полностью.\r\n"
                              "Если сохранить показания в него, непрочитанные показания будут потеряны.\r\n\r\n"
                              "Сохранить?")
                   .arg(path),
               QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// The one synchronous save; only the telling of a failure is the caller's.
bool TDataFileActions::Save(const QString& path, bool interactive, const std::function<void(const QString&)>& fail)
{
    WaitForSave();
    if (!HardConfig || !MayOverwrite(path, interactive))
        return false;
    try {
        ::SaveDataFile(*HardConfig, path);
    } catch (const std::exception& e) {
        if (!fail)
            throw;
        fail(QString::fromUtf8(e.what()));
        return false;
    }
    Saved(path, true);
    return true;
}

bool TDataFileActions::SaveDataFile(const QString& path, bool interactive)
{
    return Save(path, interactive, {});
}

void TDataFileActions::SaveAfterPass()
{
    if (!HardConfig)
        return;
    if (Settings.DataFile.isEmpty()) {
        window_.TellUnsaved(QStringLiteral("Показания опроса есть только в памяти: файл данных не задан. "
                                           "Сохраните их командой «Сохранить  данные как...»"));
        return;
    }
    StartSave(Settings.DataFile);
}

void TDataFileActions::StartSave(const QString& path)
{
    WaitForSave();
    if (!HardConfig || !MayOverwrite(path, false))
        return;
    if (Settings.DataFile.isEmpty() || SamePath(path, Settings.DataFile))
        *window_.Modified = false;
    savingPath_ = path;
    saver_.Start(*HardConfig, path);
}

// Said in the status bar, where the path is, drawn at once: the window answers nothing meanwhile.
void TDataFileActions::WaitForSave()
{
    if (!saver_.Running())
        return;
    const QString text = QStringLiteral("Ожидание окончания записи файла данных \"%1\"").arg(savingPath_);
    Log.Post(text, kLogSent);
    if (window_.PathPanel) {
        window_.PathPanel->SetText(text);
        window_.PathPanel->Bar()->repaint();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveEnded();
    QApplication::restoreOverrideCursor();
    if (window_.PathPanel)
        window_.PathPanel->SetText(Settings.DataFile);
}

void TDataFileActions::SaveEnded()
{
    if (saver_.Running())
        RunUnattended(window_.Parent, [this] { TakeSave(); });
}

// The save after a pass ran by itself: its failure goes to the error list.
void TDataFileActions::TakeSave()
{
    const TDataFileSaver::TResult result = saver_.Finish();
    if (result.error) {
        *window_.Modified = true;
        window_.TellUnsaved(QStringLiteral("Показания опроса не сохранены: %1")
                                .arg(QString::fromStdString(ExceptionMessage(result.error))));
        return;
    }
    // The readings were marked saved at its start: a change made since stays unsaved.
    Saved(result.path, false);
}

// What follows a save that wrote the whole file: the readings count as saved when it is the
// main data file (or there is none) and markSaved, and the automatic export runs.
void TDataFileActions::Saved(const QString& path, bool markSaved)
{
    if (SamePath(path, partlyRead_))
        partlyRead_.clear();
    const bool mainFile = Settings.DataFile.isEmpty() || SamePath(path, Settings.DataFile);
    if (mainFile) {
        if (markSaved)
            *window_.Modified = false;
        ForgetRescued();
    } else if (*window_.Modified) {
        Log.Post(QStringLiteral("Показания сохранены в \"%1\"; файл данных \"%2\" ещё не содержит их")
                            .arg(path, Settings.DataFile),
            kLogSent);
    }
    if (Settings.DBAutoExport)
        window_.ExportAfterSave();
}

bool TDataFileActions::SaveForOperator(const QString& path)
{
    return Save(path, true, [this](const QString& why) {
        AskUser(window_.Parent, QMessageBox::Warning, QStringLiteral("Показания не сохранены: %1").arg(why));
    });
}

void TDataFileActions::SaveAtEnding()
{
    WaitForSave();
    if (!*window_.Modified || !HardConfig)
        return;
    QString why;
    if (Settings.DataFile.isEmpty())
        why = QStringLiteral("файл данных не задан");
    else if (SamePath(Settings.DataFile, partlyRead_))
        why = QStringLiteral("файл данных \"%1\" был прочитан не полностью").arg(Settings.DataFile);
    else if (Save(Settings.DataFile, false, [&why](const QString& reason) { why = reason; }))
        return;
    window_.TellUnsaved(QStringLiteral("Результаты измерений не сохранены: %1").arg(why));
    try {
        WriteRescueFile();
    } catch (const std::exception& e) {
        window_.TellUnsaved(QStringLiteral("Результаты измерений потеряны: отдельный файл для них не записан: %1")
                                .arg(QString::fromUtf8(e.what())));
    }
}

QString TDataFileActions::WriteRescueFile()
{
    WaitForSave();
    if (!HardConfig)
        throw Exception("Нет конфигурации оборудования");
    const QString path = ::WriteRescueFile(*HardConfig, RescueFolders(), QDateTime::currentDateTime());
    window_.TellUnsaved(QStringLiteral("Результаты измерений записаны в отдельный файл \"%1\"").arg(path));
    return path;
}

void TDataFileActions::OfferRescuedReadings()
{
    const QStringList files = RescueFiles(RescueFolders());
    if (files.isEmpty() || !HardConfig)
        return;
    const QString question =
        QStringLiteral("При прошлом завершении программы показания не удалось сохранить в файл данных; "
                       "они записаны в отдельные файлы:\r\n%1\r\n\r\n"
                       "Загрузить их сейчас? Они будут сохранены в файл данных при следующем сохранении, "
                       "а эти файлы удалены. «Нет» оставит файлы до следующего запуска.")
            .arg(files.join(QStringLiteral("\r\n")));
    if (AskUser(window_.Parent, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // A file read only in part is kept: it still holds what was not read.
    QStringList partial;
    for (const QString& file : files) {
        const QString error = MergeRescueFile(*HardConfig, file, Settings.AveragePeriod, Log.Sink());
        if (error.isEmpty())
            rescued_ << file;
        else
            partial << QStringLiteral("%1: %2").arg(file, error);
    }
    *window_.Modified = true;
    window_.RebuildHistory();
    if (!partial.isEmpty())
        AskUser(window_.Parent, QMessageBox::Warning,
                QStringLiteral("Файлы прочитаны не полностью и оставлены; прочитанные показания загружены:\r\n%1")
                    .arg(partial.join(QStringLiteral("\r\n"))));
}

void TDataFileActions::KeepRescueFiles()
{
    rescued_.clear();
}

void TDataFileActions::ForgetRescued()
{
    for (const QString& file : std::as_const(rescued_))
        if (!QFile::remove(file))
            Log.Post(QStringLiteral("Файл \"%1\" не удалён; его показания уже в файле данных").arg(file), kLogError);
    rescued_.clear();
}

void TDataFileActions::acOpenDATExecute()
{
    const QString path = AskDataFile(window_.Parent, false);
    if (path.isEmpty())
        return;
    Settings.DataFile = path;
    TellPartialLoad(path, LoadDataFile());
}

void TDataFileActions::acSaveDATExecute()
{
    SaveForOperator(Settings.DataFile);
}

void TDataFileActions::acSaveAsDATExecute()
{
    const QString path = AskDataFile(window_.Parent, true);
    if (!path.isEmpty())
        SaveForOperator(path);
}

// No question is asked: the data file changes only when it is saved next.
void TDataFileActions::acClearRetroExecute()
{
    WaitForSave();
    for (TSilos* silos : window_.Suspensions())
        for (int i = 0; i < silos->TITCount(); ++i)
            silos->GetTIT(i)->ClearPoints();
    *window_.Modified = true;
    window_.RebuildHistory();
}
