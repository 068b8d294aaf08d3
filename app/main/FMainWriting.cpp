// The main window writes what it keeps besides the readings (the settings with the schedule
// plan, the silo-block layout) while it can still tell a failure and stay open: at closing,
// before the window is gone. What could not be written is kept in a file of its own beside its
// file (UnwrittenFile.h) and the operator is told where; closing asked from outside asks
// nothing and puts it in the error list.
#include "app/main/FMain.h"

#include "app/board/BoardHost.h"
#include "app/main/ModalRunner.h"
#include "app/settings/UnwrittenFile.h"

#include <QMessageBox>

bool TfmMain::WriteAtClosing()
{
    QStringList failures;
    for (const QString& failure : {WriteSettings(), WriteLayout()})
        if (!failure.isEmpty())
            failures << failure;
    if (failures.isEmpty())
        return true;
    if (FClosingFromOutside) {
        // A line each sentence, so that no path is cut off by the log's line length.
        for (const QString& failure : failures)
            for (const QString& line : failure.split(QStringLiteral("\r\n")))
                TellLineFailure(line.toStdString());
        return true;
    }
    const QString text = failures.join(QStringLiteral("\r\n\r\n"));
    // After a refused login nobody may stay in the program: told, and closed all the same.
    if (FClosing) {
        AskUser(this, QMessageBox::Warning, text);
        return true;
    }
    return AskUser(this, QMessageBox::Warning, text + QStringLiteral("\r\n\r\nЗакрыть программу?"),
                   QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

// A value the file cannot hold (a line break in a text, say) costs only its own key, which keeps
// what the file had; the operator is told which.
QString TfmMain::WriteSettings()
{
    IniFile& ini = *FormStorage1;
    std::vector<std::string> refused;
    QStringList told;
    try {
        FormStorage1SavePlacement(refused);
    } catch (const std::exception& error) {
        const std::string text = ini.PendingText();
        const QString kept = text.empty() ? QString()
            : UnwrittenFiles.Keep(QString::fromStdString(ini.FileName()), QByteArray::fromStdString(text));
        told << UnwrittenMessage(QString::fromUtf8(error.what()), kept);
    }
    if (!refused.empty()) {
        QStringList reasons;
        for (const std::string& reason : refused)
            reasons << QString::fromStdString(reason);
        told << QStringLiteral("В файл настроек \"%1\" не записаны значения, которые он не может хранить; у этих ключей "
                               "в файле осталось прежнее значение:\r\n%2")
                    .arg(QString::fromStdString(ini.FileName()), reasons.join(QStringLiteral("\r\n")));
    }
    return told.join(QStringLiteral("\r\n\r\n"));
}

// A layout file that could not be read is not written over: the frames hold only part of it.
QString TfmMain::WriteLayout()
{
    if (Board->SiloBinCount() == 0)
        return {};
    const QString path = Board->LayoutFile();
    QString failure;
    if (Board->LayoutUnread()) {
        failure = QStringLiteral("Файл конфигурации силкорпусов \"%1\" не был прочитан и поэтому не перезаписан.").arg(path);
    } else {
        try {
            Board->SaveSiloBinLayout(path);
            return {};
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
    }
    return UnwrittenMessage(failure, UnwrittenFiles.Keep(path, Board->LayoutText()));
}

// The program then runs on the defaults, with "Admin" and no password, and never writes over
// the file: the operator learns why before anything else.
void TfmMain::TellUnreadableSettings()
{
    const std::string error = FormStorage1->ReadError();
    if (error.empty())
        return;
    AskUser(this, QMessageBox::Warning,
            QStringLiteral("Файл настроек \"%1\" не читается: %2\r\nПрограмма работает с настройками по умолчанию "
                           "и пользователем \"Admin\" без пароля; файл настроек не будет перезаписан, "
                           "изменения настроек при закрытии будут записаны в отдельный файл.")
                .arg(QString::fromStdString(FormStorage1->FileName()), QString::fromStdString(error)));
}
