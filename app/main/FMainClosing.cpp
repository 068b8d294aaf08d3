// Closing the main window: refused while a pass runs; unsaved readings are saved or offered
// for saving, and when they are to be saved and are not, the window stays open unless the
// operator has them written to a rescue file; then every setting is written. Closing asked from
// outside (the session ends) asks nothing: a pass under way is stopped and unsaved readings go
// to the data file, or to a rescue file when it cannot take them. A save or load under way is
// not waited for on the window's thread: the closing goes on when its end arrives.
#include "app/main/FMain.h"

#include "app/exchange/ExchangeControl.h"
#include "app/files/DataFileActions.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "core/Monitor.h"
#include "core/Parameters.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QTimer>

#include <utility>

void TfmMain::CloseFromOutside(std::function<void()> closed)
{
    // A second request while the first is being served changes nothing.
    if (FClosingFromOutside)
        return;
    FClosingFromOutside = true;
    FClosedFromOutside = std::move(closed);
    // A closing the operator began is answered first: it may keep the window, which this one
    // then closes.
    if (!FCloseAsked)
        close();
}

// The close event is refused while the closing is answered; when the answer comes later, the
// window is closed again and that event accepted.
void TfmMain::closeEvent(QCloseEvent* event)
{
    if (std::exchange(FCloseAgreed, false)) {
        FClosing = true;
        // What was chosen while the closing waited for the readings comes after it: none of it begins.
        DataFileActions->Stop();
        event->accept();
        if (FClosingFromOutside && FClosedFromOutside)
            std::exchange(FClosedFromOutside, {})();
        return;
    }
    event->ignore();
    if (FCloseAsked)
        return;
    FCloseAsked = true;
    FInCloseEvent = true;
    if (!RunGuarded(this, [this] { FormCloseQuery([this](bool allowed) { CloseAnswered(allowed); }); }))
        CloseAnswered(false);
    FInCloseEvent = false;
    if (FCloseAgreed)
        closeEvent(event);
}

void TfmMain::CloseAnswered(bool allowed)
{
    if (!FCloseAsked)
        return;
    FCloseAsked = false;
    if (allowed)
        RunGuarded(this, [&] { allowed = WriteAtClosing(); });
    if (!allowed) {
        FClosing = false;
        // A request from outside that came meanwhile is served now.
        if (FClosingFromOutside)
            QTimer::singleShot(0, this, [this] { close(); });
        return;
    }
    FCloseAgreed = true;
    if (!FInCloseEvent)
        close();
}

void TfmMain::FormCloseQuery(std::function<void(bool allowed)> answer)
{
    if (FClosingFromOutside) {
        // Whatever fails on the way is logged; the program still ends, as the system asked.
        if (!RunUnattended(this, [&] { CloseWithoutQuestions([answer] { answer(true); }); }))
            answer(true);
        return;
    }
    if (SendTH()) {
        AskUser(this, QMessageBox::Information, QStringLiteral("Сначала нужно остановить опрос"));
        return answer(false);
    }
    SaveBeforeDropping([answer] { answer(true); }, [this, answer] { OfferRescueAtClosing(answer); });
}

void TfmMain::OfferRescueAtClosing(const std::function<void(bool allowed)>& answer)
{
    if (AskUser(this, QMessageBox::Warning,
                QStringLiteral("Программа не закрыта: результаты измерений не сохранены в архивном файле.\r\n\r\n"
                               "Записать их в отдельный файл и закрыть программу?"),
                QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return answer(false);
    DataFileActions->WriteRescueFile([this, answer](const QString& rescue, const QString& failure) {
        if (!failure.isEmpty()) {
            AskUser(this, QMessageBox::Warning,
                    QStringLiteral("Программа не закрыта: результаты измерений не записаны и в отдельный файл: %1").arg(failure));
            return answer(false);
        }
        // The folder is the program's or, when that takes nothing, the home folder: he is told which.
        AskUser(this, QMessageBox::Information,
                QStringLiteral("Результаты измерений записаны в файл \"%1\".\r\n"
                               "При следующем запуске программа предложит загрузить их.")
                    .arg(rescue));
        answer(true);
    });
}

void TfmMain::CloseWithoutQuestions(std::function<void()> done)
{
    if (SendTH()) {
        // The pass ends as a stopped pass does: its readings are taken in and saved.
        Exchange->btn1Click();
        Exchange->WMExchangeDone();
    }
    DataFileActions->SaveAtEnding(std::move(done));
}

void TfmMain::SaveBeforeDropping(std::function<void()> go, std::function<void()> stay)
{
    DataFileActions->WhenIdle([this, go = std::move(go), stay = std::move(stay)] {
        if (!Modified)
            return go();
        if (!AutoSave && AskUser(this, QMessageBox::Warning,
                                 QStringLiteral("Результаты измерений не сохранены в архивном файле!\r\n\r\nСохранить?"),
                                 QMessageBox::Yes | QMessageBox::No)
                             != QMessageBox::Yes)
            return go();
        if (!RunGuarded(this, [this] { SaveUnsavedReadings(); }))
            return stay();
        // After the save (a change made while it ran leaves them unsaved too).
        DataFileActions->WhenIdle([this, go, stay] { Modified ? stay() : go(); });
    });
}

void TfmMain::ReadingsMayGo(const QString& refused, std::function<void()> go)
{
    SaveBeforeDropping(std::move(go), [this, refused] {
        AskUser(this, QMessageBox::Warning,
                refused + QStringLiteral(": результаты измерений не сохранены в архивном файле."));
    });
}

// Without a data-file path, or with a data file left unread as another copy held it, the
// readings would be lost without a word: the operator is offered a file to save them in instead.
void TfmMain::SaveUnsavedReadings()
{
    if (Settings.DataFile.isEmpty() || DataFileActions->DataFileUnread())
        Execute(acSaveAsDAT);
    else
        Execute(acSaveDAT);
}
