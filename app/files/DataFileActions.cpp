#include "app/files/DataFileActions.h"

#include "app/files/RescuedReadings.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "app/widgets/FileDialog.h"
#include "app/widgets/VSBPro.h"
#include "base/Exception.h"
#include "core/Device/Silos.h"
#include "core/Monitor.h"
#include "platform/posix/ProgramFolder.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <algorithm>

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

// What the sensors hold: what a load that ended in an escaping error had read, the tree having
// been emptied before it.
TPointsRead ReadingsHeld(const std::vector<TSilos*>& suspensions)
{
    TPointsRead held;
    for (const TSilos* silos : suspensions)
        for (int i = 0; i < silos->TITCount(); ++i)
            if (const int points = silos->GetTIT(i)->PointCount(); points > 0) {
                ++held.sensors;
                held.points += points;
            }
    return held;
}

QString SaveWaitText(const QString& path)
{
    return QStringLiteral("Ожидание окончания записи файла данных \"%1\"").arg(path);
}

} // namespace

QString AskDataFile(QWidget* parent, bool forSaving)
{
    return AskFileName(parent, forSaving ? QStringLiteral("SaveDataDialog") : QStringLiteral("OpenDataDialog"),
                       forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen,
                       {QStringLiteral("Файлы данных (*.dxml)"), QStringLiteral("Все файлы (*)")}, QStringLiteral("dxml"));
}

TDataFileActions::TDataFileActions(TMonitor& monitor, TDataFileWindow window)
    : window_(std::move(window)),
      Settings(monitor.Settings),
      HardConfig(monitor.HardConfig),
      Log(monitor.Log),
      thread_(window_.Parent, [this] { return window_.PassRunning && window_.PassRunning(); })
{
    QObject::connect(&thread_, &TDataFileThread::Changed, &thread_, [this] { ShowState(); });
    QObject::connect(&thread_, &TDataFileThread::Progress, &thread_, [this](int percent) { ShowLoadProgress(percent); },
                     Qt::QueuedConnection);
}

// The first thing to wait for a save says so in the log too, where the operator finds why a
// pass or his command started late.
void TDataFileActions::WhenIdle(std::function<void()> next)
{
    if (Saving() && !thread_.Waiting())
        Log.Post(waitText_, kLogSent);
    thread_.WhenIdle(std::move(next));
}

// The load's own progress is shown while it runs.
void TDataFileActions::ShowState()
{
    if (!window_.PathPanel || Loading())
        return;
    window_.PathPanel->SetText(Busy() && thread_.Waiting() ? waitText_ : Settings.DataFile);
}

void TDataFileActions::ShowLoadProgress(int percent)
{
    if (window_.PathPanel)
        window_.PathPanel->SetText(QStringLiteral("Загрузка файла данных \"%1\": %2%").arg(workPath_).arg(percent));
}

// A file that does not exist is no work: nothing is read and the history is rebuilt at once.
void TDataFileActions::LoadDataFile()
{
    WhenIdle([this] {
        partlyRead_.clear();
        unread_.clear();
        KeepRescueFiles();
        workPath_ = Settings.DataFile;
        if (!HardConfig)
            return LoadEnded({});
        const QString holder =
            hold_.Take(workPath_, [this](const QString& failure) { Log.Post(failure, kLogError); });
        if (!holder.isEmpty())
            return LeaveUnread(holder);
        if (workPath_.isEmpty() || !QFileInfo::exists(workPath_)) {
            HardConfig->ClearReadings();   // no sensor keeps readings of another file or of memory
            return LoadEnded({});
        }
        StartLoad();
    });
}

// The window hears each whole percent once.
void TDataFileActions::StartLoad()
{
    const THardConfig& config = *HardConfig;
    const QString path = workPath_;
    const int averagePeriod = Settings.AveragePeriod;
    const ExchangeLogSink log = Log.Sink();
    const qint64 size = QFileInfo(path).size();
    const auto result = std::make_shared<TDataFileLoad>();
    const auto history = HistoryBeside();
    loading_ = true;
    if (window_.EmptyHistory)
        window_.EmptyHistory();
    waitText_ = QStringLiteral("Ожидание окончания загрузки файла данных \"%1\"").arg(path);
    ShowLoadProgress(0);
    thread_.Start(
        [this, &config, path, averagePeriod, log, size, result, history] {
            config.ClearReadings();   // no sensor keeps readings of another file or of memory
            int shown = 0;
            *result = ::LoadDataFile(config, path, averagePeriod, log, [&](qint64 read) {
                const int percent = size > 0 ? static_cast<int>(std::min<qint64>(100, read * 100 / size)) : 100;
                if (percent == shown)
                    return;
                shown = percent;
                emit thread_.Progress(percent);
            });
            BuildHistory(history);
        },
        [this, result, history](std::exception_ptr error) {
            loading_ = false;
            // What the reader did not catch (memory ran out, say) leaves the file read in part.
            if (error) {
                *result = {TDataFileLoad::Result::Partial, QString::fromStdString(ExceptionMessage(error)),
                           window_.Suspensions ? ReadingsHeld(window_.Suspensions()) : TPointsRead{}};
                ReportUnhandledException(window_.Parent, error, TFailureChannel::Unattended);
            }
            LoadEnded(*result, history);
        });
}

std::shared_ptr<TDataFileActions::THistoryBeside> TDataFileActions::HistoryBeside() const
{
    if (!window_.TakeHistory || !window_.Suspensions)
        return nullptr;
    auto history = std::make_shared<THistoryBeside>();
    history->Suspensions = window_.Suspensions();
    return history;
}

void TDataFileActions::BuildHistory(const std::shared_ptr<THistoryBeside>& history)
{
    if (history)
        history->Rows = THistoryRows::Built(history->Suspensions);
}

void TDataFileActions::HistoryChanged(const std::shared_ptr<THistoryBeside>& history)
{
    if (history && history->Rows)
        window_.TakeHistory(std::move(*history->Rows));
    else
        window_.RebuildHistory();
}

void TDataFileActions::LoadEnded(const TDataFileLoad& load, const std::shared_ptr<THistoryBeside>& history)
{
    if (load.IsPartial())
        partlyRead_ = workPath_;
    if (window_.PathPanel)
        window_.PathPanel->SetText(Settings.DataFile);
    HistoryChanged(history);
    *window_.Modified = false;
    TellPartialLoad(workPath_, load);
}

// The box holds scheduled polls, as the box of a file read in part does.
void TDataFileActions::LeaveUnread(const QString& holder)
{
    hold_.Release();   // the file held before is no longer the data file
    HardConfig->ClearReadings();
    unread_ = workPath_;
    unreadWhy_ = QStringLiteral("файл данных \"%1\" не прочитан: при загрузке он был занят %2").arg(workPath_, holder);
    LoadEnded({});
    const std::shared_ptr<void> held = window_.HoldPolls ? window_.HoldPolls() : nullptr;
    AskUser(window_.Parent, QMessageBox::Warning,
            QStringLiteral("Файл данных \"%1\" занят %2.\r\n"
                           "Эта копия программы не читает и не записывает его: показания её опросов хранятся только "
                           "в памяти. При завершении программы они будут записаны в отдельный файл, и при следующем "
                           "запуске программа предложит загрузить их; «Сохранить  данные как...» сохранит их в "
                           "другой файл.")
                .arg(unread_, holder));
}

bool TDataFileActions::DataFileUnread() const
{
    return SamePath(unread_, Settings.DataFile);
}

// The red line alone would leave the operator believing the board shows the whole archive until
// the save after the next pass is refused.
void TDataFileActions::TellPartialLoad(const QString& path, const TDataFileLoad& load) const
{
    if (!load.IsPartial())
        return;
    // No pass may start from the board before the operator has read what it lacks.
    const std::shared_ptr<void> held = window_.HoldPolls ? window_.HoldPolls() : nullptr;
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
    if (SamePath(path, unread_)) {
        if (interactive)
            AskUser(window_.Parent, QMessageBox::Warning, QStringLiteral("Показания не сохранены: %1").arg(unreadWhy_));
        else
            window_.TellUnsaved(QStringLiteral("Показания опроса не сохранены: %1. Они есть только в памяти и при "
                                               "завершении программы будут записаны в отдельный файл")
                                    .arg(unreadWhy_));
        return false;
    }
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

// The one save; only the telling of its end is the caller's. Rescued readings taken back before
// it began are in what it writes: only their files may go when it has written the data file.
void TDataFileActions::Save(const QString& path, bool interactive, TSaveEnded ended)
{
    WhenIdle([this, path, interactive, ended = std::move(ended)] {
        if (!HardConfig || !MayOverwrite(path, interactive))
            return ended(false, {});
        // The question's modal loop may have let other work begin.
        WhenIdle([this, path, ended] { Write(path, ended); });
    });
}

// The readings are at rest: the file is written now.
void TDataFileActions::Write(const QString& path, const TSaveEnded& ended)
{
    if (!HardConfig)
        return ended(false, {});
    QString holder;
    const std::shared_ptr<FileHold> writing = hold_.ForWriting(path, holder);
    if (!holder.isEmpty())
        return ended(false, QStringLiteral("файл \"%1\" занят %2").arg(path, holder));
    // A data file left unread is no place for them, as when none is set.
    const bool mainFile = Settings.DataFile.isEmpty() || DataFileUnread() || SamePath(path, Settings.DataFile);
    if (mainFile)
        *window_.Modified = false;
    const QStringList rescuedBefore = rescued_;
    const THardConfig& config = *HardConfig;
    workPath_ = path;
    waitText_ = SaveWaitText(path);
    thread_.Start([&config, path] { ::SaveDataFile(config, path); },
                  [this, path, mainFile, rescuedBefore, ended, writing](std::exception_ptr error) {
                      if (error) {
                          if (mainFile)
                              *window_.Modified = true;
                          return ended(false, QString::fromStdString(ExceptionMessage(error)));
                      }
                      Saved(path, rescuedBefore);
                      ended(true, {});
                  });
}

// What follows a save that wrote the whole file: the rescue files of what it held go when it is
// the main data file (or there is none), and the automatic export runs, but in a copy that left
// its data file unread.
void TDataFileActions::Saved(const QString& path, const QStringList& rescuedBefore)
{
    if (SamePath(path, partlyRead_))
        partlyRead_.clear();
    if (Settings.DataFile.isEmpty() || SamePath(path, Settings.DataFile))
        ForgetRescued(rescuedBefore);
    else if (*window_.Modified)
        Log.Post(QStringLiteral("Показания сохранены в \"%1\"; файл данных \"%2\" ещё не содержит их")
                            .arg(path, Settings.DataFile),
            kLogSent);
    if (!Settings.DBAutoExport)
        return;
    // Its list of what the table is owed is kept beside the data file, which is another copy's.
    if (DataFileUnread())
        return window_.TellUnsaved(
            QStringLiteral("Показания сохранены в \"%1\", но автоматический экспорт не выполнен: %2").arg(path, unreadWhy_));
    window_.ExportAfterSave();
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

// The save after a pass ran by itself: its failure goes to the error list.
void TDataFileActions::StartSave(const QString& path)
{
    Save(path, false, [this](bool, const QString& failure) {
        if (!failure.isEmpty())
            window_.TellUnsaved(QStringLiteral("Показания опроса не сохранены: %1").arg(failure));
    });
}

void TDataFileActions::SaveForOperator(const QString& path)
{
    Save(path, true, [this](bool, const QString& failure) {
        if (!failure.isEmpty())
            AskUser(window_.Parent, QMessageBox::Warning, QStringLiteral("Показания не сохранены: %1").arg(failure));
    });
}

void TDataFileActions::SaveAtEnding(std::function<void()> done)
{
    WhenIdle([this, done = std::move(done)] {
        if (!*window_.Modified || !HardConfig)
            return done();
        if (Settings.DataFile.isEmpty())
            return RescueAtEnding(QStringLiteral("файл данных не задан"), done);
        if (DataFileUnread())
            return RescueAtEnding(unreadWhy_, done);
        if (SamePath(Settings.DataFile, partlyRead_))
            return RescueAtEnding(
                QStringLiteral("файл данных \"%1\" был прочитан не полностью").arg(Settings.DataFile), done);
        Save(Settings.DataFile, false, [this, done](bool written, const QString& failure) {
            if (written)
                return done();
            RescueAtEnding(failure, done);
        });
    });
}

void TDataFileActions::RescueAtEnding(const QString& why, const std::function<void()>& done)
{
    window_.TellUnsaved(QStringLiteral("Результаты измерений не сохранены: %1").arg(why));
    WriteRescueFile([this, done](const QString&, const QString& failure) {
        if (!failure.isEmpty())
            window_.TellUnsaved(
                QStringLiteral("Результаты измерений потеряны: отдельный файл для них не записан: %1").arg(failure));
        done();
    });
}

void TDataFileActions::WriteRescueFile(std::function<void(const QString& path, const QString& failure)> done)
{
    WhenIdle([this, done = std::move(done)] {
        if (!HardConfig)
            return done({}, QStringLiteral("Нет конфигурации оборудования"));
        const THardConfig& config = *HardConfig;
        const QStringList folders = RescueFolders();
        const QDateTime at = QDateTime::currentDateTime();
        const auto path = std::make_shared<QString>();
        workPath_.clear();
        waitText_ = QStringLiteral("Ожидание окончания записи показаний в отдельный файл");
        thread_.Start([&config, folders, at, path] { *path = ::WriteRescueFile(config, folders, at); },
                      [this, done, path](std::exception_ptr error) {
                          if (error)
                              return done({}, QString::fromStdString(ExceptionMessage(error)));
                          window_.TellUnsaved(
                              QStringLiteral("Результаты измерений записаны в отдельный файл \"%1\"").arg(*path));
                          done(*path, {});
                      });
    });
}

// The question holds scheduled polls: taking the readings back writes into the sensors. A copy
// that has left its data file unread does not take them: they are for the file, whose copy
// takes them at its next start.
void TDataFileActions::OfferRescuedReadings()
{
    WhenIdle([this] {
        const QStringList files = RescueFiles(RescueFolders());
        if (files.isEmpty() || !HardConfig || DataFileUnread())
            return;
        const std::shared_ptr<void> held = window_.HoldPolls ? window_.HoldPolls() : nullptr;
        const QString question =
            QStringLiteral("При прошлом завершении программы показания не удалось сохранить в файл данных; "
                           "они записаны в отдельные файлы:\r\n%1\r\n\r\n"
                           "Загрузить их сейчас? Они будут сохранены в файл данных при следующем сохранении, "
                           "а эти файлы удалены. «Нет» оставит файлы до следующего запуска.")
                .arg(files.join(QStringLiteral("\r\n")));
        // The question's modal loop may have let other work begin.
        if (AskUser(window_.Parent, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            WhenIdle([this, files] { TakeBack(files); });
    });
}

// The files are read into the sensors on the data file's thread, the readings being at rest. A
// file read only in part is kept: it still holds what was not read.
void TDataFileActions::TakeBack(const QStringList& files)
{
    const THardConfig& config = *HardConfig;
    const int averagePeriod = Settings.AveragePeriod;
    const ExchangeLogSink log = Log.Sink();
    const auto errors = std::make_shared<QStringList>();   // each file's, in order; empty when whole
    const auto history = HistoryBeside();
    workPath_.clear();
    waitText_ = QStringLiteral("Ожидание окончания загрузки несохранённых показаний");
    thread_.Start(
        [&config, files, averagePeriod, log, errors, history] {
            for (const QString& file : files)
                *errors << MergeRescueFile(config, file, averagePeriod, log);
            BuildHistory(history);
        },
        [this, files, errors, history](std::exception_ptr error) {
            QStringList partial;
            for (qsizetype i = 0; i < files.size(); ++i) {
                if (i < errors->size() && errors->at(i).isEmpty())
                    rescued_ << files[i];
                else
                    partial << QStringLiteral("%1: %2").arg(
                        files[i], i < errors->size() ? errors->at(i) : QString::fromStdString(ExceptionMessage(error)));
            }
            *window_.Modified = true;
            HistoryChanged(history);
            if (!partial.isEmpty())
                AskUser(window_.Parent, QMessageBox::Warning,
                        QStringLiteral("Файлы прочитаны не полностью и оставлены; прочитанные показания загружены:\r\n%1")
                            .arg(partial.join(QStringLiteral("\r\n"))));
        });
}

void TDataFileActions::KeepRescueFiles()
{
    rescued_.clear();
}

void TDataFileActions::ForgetRescued(const QStringList& rescuedBefore)
{
    for (const QString& file : rescuedBefore) {
        if (!rescued_.removeOne(file))
            continue;   // let go with the tree since
        if (!QFile::remove(file))
            Log.Post(QStringLiteral("Файл \"%1\" не удалён; его показания уже в файле данных").arg(file), kLogError);
    }
}

void TDataFileActions::acOpenDATExecute()
{
    const QString path = AskDataFile(window_.Parent, false);
    if (path.isEmpty())
        return;
    if (const QString holder = hold_.Take(path); !holder.isEmpty()) {
        AskUser(window_.Parent, QMessageBox::Warning,
                QStringLiteral("Данные не открыты: файл \"%1\" занят %2.").arg(path, holder));
        return;
    }
    Settings.DataFile = path;
    LoadDataFile();
}

// The data file is the one open when the readings are at rest: one opened meanwhile holds them
// then, and written into the file open before they would replace that file's own readings.
void TDataFileActions::acSaveDATExecute()
{
    WhenIdle([this] { SaveForOperator(Settings.DataFile); });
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
    WhenIdle([this] {
        for (TSilos* silos : window_.Suspensions())
            for (int i = 0; i < silos->TITCount(); ++i)
                silos->GetTIT(i)->ClearPoints();
        *window_.Modified = true;
        window_.RebuildHistory();
    });
}
