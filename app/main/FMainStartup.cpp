// The main window's first showing: settings, the start-up sequence, the login, and the rest.
#include "app/main/FMain.h"

#include "app/board/BoardHost.h"
#include "app/exchange/PortControl.h"
#include "app/files/DataFileActions.h"
#include "app/files/FBackup.h"
#include "app/settings/AutoRun.h"
#include "core/Parameters.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"

#include <QAction>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <iterator>
#include <utility>

void TfmMain::FirstShowing()
{
    FFirstShowingDone = true;
    FormStorage1RestorePlacement();
    if (!FClosing)
        RunGuarded(this, [this] { FormShow(); });
}

// A step that fails ends the start-up there, as the steps after it rely on it (the login
// included); the window is still shown, and the operator told which steps were left undone.
void TfmMain::FormStorage1RestorePlacement()
{
    const std::pair<QString, std::function<void()>> steps[] = {
        {QStringLiteral("восстановление окна и порта"), [this] { RestoreMainPlacement(); }},
        {QStringLiteral("чтение настроек"), [this] { LoadSettings(); }},
        {QStringLiteral("загрузка расписания"), [this] { LoadSchedule(); }},
        {QStringLiteral("открытие порта"), [this] { SetPortEnabled(true); }},
        {QStringLiteral("построение доски силкорпусов и загрузка данных"), [this] {
             Execute(acMainView);
             ClearBoard();
             RebuildConfiguration();
         }},
        {QStringLiteral("настройка графиков"), [this] { ApplyGraphSettings(); }},
        {QStringLiteral("вход пользователя"), [this] { LoginLoop(); }},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        try {
            steps[i].second();
        } catch (...) {
            QStringList left;
            for (size_t j = i + 1; j < std::size(steps); ++j)
                left << steps[j].first;
            QString text = QStringLiteral("Запуск программы прерван на шаге «%1»: %2")
                               .arg(steps[i].first, QString::fromStdString(ExceptionMessage(std::current_exception())));
            if (!left.isEmpty())
                text += QStringLiteral("\r\nНе выполнены шаги: %1.").arg(left.join(QStringLiteral(", ")));
            AskUser(this, QMessageBox::Critical, text);
            return;
        }
    }
}

bool TfmMain::LoginLoop()
{
    for (;;) {
        try {
            Execute(acSelUser);
            return true;
        } catch (const std::exception& error) {
            const QString text = QString::fromUtf8(error.what()) + QStringLiteral("\r\nПопробовать ещё раз?");
            if (AskUser(this, QMessageBox::Critical, text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
                CloseFromLogin();
                return false;
            }
        }
    }
}

// The login was refused: the window closes (which ends the program) once the event loop
// runs, since this may happen before the window is even on the screen.
void TfmMain::CloseFromLogin()
{
    FClosing = true;
    QTimer::singleShot(0, this, [this] { close(); });
}

// The data file is still being read when the window comes up: the rescued readings are offered
// once it is in, and the backup once they are (it tells whether the data file was read whole).
// An ending asked from outside meanwhile asks nothing: neither is offered then.
void TfmMain::FormShow()
{
    acAutoRun->setChecked(AutoRunEnabled());
    Tag = 0;
    PortControl->BuildPortMenu();
    // Before the backup, which would copy a data file without them.
    DataFileActions->WhenIdle([this] {
        if (!FClosingFromOutside)
            DataFileActions->OfferRescuedReadings();
    });
    DataFileActions->WhenIdle([this] {
        if (FClosingFromOutside)
            return;
        RunGuarded(this, [this] {
            const QString settingsFile = QString::fromStdString(FormStorage1->FileName());
            QStringList unread;
            if (!FormStorage1->ReadError().empty())
                unread << settingsFile;
            if (Board->LayoutUnread())
                unread << Board->LayoutFile();
            if (!Settings.DataFile.isEmpty() && DataFileActions->PartlyReadFile() == Settings.DataFile)
                unread << Settings.DataFile;
            OfferBackup(this, {settingsFile, Settings.SiloBinsFile, Settings.DataFile}, LastBackup, unread);
        });
    });
}
