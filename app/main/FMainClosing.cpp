// Closing the main window: refused while a pass runs; unsaved readings are saved or offered
// for saving, and when they are to be saved and are not, the window stays open unless the
// operator has them written to a rescue file; then every setting is written. Closing asked from
// outside (the session ends) asks nothing: a pass under way is stopped and unsaved readings go
// to the data file, or to a rescue file when it cannot take them.
#include "app/main/FMain.h"

#include "app/exchange/ExchangeControl.h"
#include "app/files/DataFileActions.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "core/Monitor.h"
#include "core/Parameters.h"

#include <QMessageBox>

bool TfmMain::CloseFromOutside()
{
    // A second request while the first is being served changes nothing.
    if (FClosingFromOutside)
        return false;
    FClosingFromOutside = true;
    return close();
}

bool TfmMain::FormCloseQuery()
{
    if (FClosingFromOutside) {
        // Whatever fails on the way is logged; the program still ends, as the system asked.
        RunUnattended(this, [this] { CloseWithoutQuestions(); });
        return true;
    }
    if (SendTH()) {
        AskUser(this, QMessageBox::Information, QStringLiteral("Сначала нужно остановить опрос"));
        return false;
    }
    if (SaveBeforeDropping())
        return true;
    if (AskUser(this, QMessageBox::Warning,
                QStringLiteral("Программа не закрыта: результаты измерений не сохранены в архивном файле.\r\n\r\n"
                               "Записать их в отдельный файл и закрыть программу?"),
                QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    QString rescue;
    try {
        rescue = DataFileActions->WriteRescueFile();
    } catch (const std::exception& e) {
        AskUser(this, QMessageBox::Warning,
                QStringLiteral("Программа не закрыта: результаты измерений не записаны и в отдельный файл: %1")
                    .arg(QString::fromUtf8(e.what())));
        return false;
    }
    // The folder is the program's or, when that takes nothing, the home folder: he is told which.
    AskUser(this, QMessageBox::Information,
            QStringLiteral("Результаты измерений записаны в файл \"%1\".\r\n"
                           "При следующем запуске программа предложит загрузить их.")
                .arg(rescue));
    return true;
}

void TfmMain::CloseWithoutQuestions()
{
    if (SendTH()) {
        // The pass ends as a stopped pass does: its readings are taken in and saved.
        Exchange->btn1Click();
        Exchange->WMExchangeDone();
    }
    DataFileActions->SaveAtEnding();
}

bool TfmMain::SaveBeforeDropping()
{
    DataFileActions->WaitForSave();
    if (!Modified)
        return true;
    if (!AutoSave && AskUser(this, QMessageBox::Warning,
                             QStringLiteral("Результаты измерений не сохранены в архивном файле!\r\n\r\nСохранить?"),
                             QMessageBox::Yes | QMessageBox::No)
                         != QMessageBox::Yes)
        return true;
    SaveUnsavedReadings();
    return !Modified;
}

bool TfmMain::ReadingsMayGo(const QString& refused)
{
    if (SaveBeforeDropping())
        return true;
    AskUser(this, QMessageBox::Warning,
            refused + QStringLiteral(": результаты измерений не сохранены в архивном файле."));
    return false;
}

// Without a data-file path the readings would be lost without a word: the operator is
// offered a file to save them in instead.
void TfmMain::SaveUnsavedReadings()
{
    if (Settings.DataFile.isEmpty())
        Execute(acSaveAsDAT);
    else
        Execute(acSaveDAT);
}
