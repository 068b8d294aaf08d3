/*
 * A dialog asking where to back the configuration up, and OfferBackup, which shows it once a
 * backup is due and copies the files. The edit's trailing action opens a directory chooser that
 * fills the edit. done() checks an accepted folder with BackupFolderProblem and keeps the dialog
 * open with a warning while a problem remains. OfferBackup then names the dated folder inside the
 * chosen one, copies into it and shows what failed.
 */
#include "app/files/FBackup.h"

#include "app/files/BackupCopy.h"
#include "app/main/ModalRunner.h"

#include <QAction>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfmBackup::TfmBackup(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmBackup"));
    setWindowTitle(QStringLiteral("Сохранение конфигурации"));

    auto* text = new QLabel(QStringLiteral("Прошло больще месяца с последнего сохранения конфигурации."));
    text->setWordWrap(true);
    auto* label = new QLabel(QStringLiteral("Папка сохранения бэкапа конфигурации"));
    edBackupDir = new QLineEdit;
    edBackupDir->setObjectName(QStringLiteral("edBackupDir"));
    edBackupDir->setMinimumWidth(320);
    label->setBuddy(edBackupDir);
    acChooseDir = edBackupDir->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(acChooseDir, &QAction::triggered, this, [this] { ChooseDir(); });

    btSave = new QPushButton(QStringLiteral("Сохранить"));
    btSave->setDefault(true);
    btCancel = new QPushButton(QStringLiteral("Отмена"));
    connect(btSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(btCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btSave);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(label);
    layout->addWidget(edBackupDir);
    layout->addLayout(buttons);
    // Fixed to the laid-out size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

QString TfmBackup::BackupDir() const
{
    return edBackupDir->text();
}

void TfmBackup::done(int result)
{
    // Only an accept is checked; returning without QDialog::done keeps the dialog open, while a
    // cancel always closes it.
    if (result == QDialog::Accepted) {
        const QString problem = BackupFolderProblem(BackupDir());
        if (!problem.isEmpty()) {
            AskUser(this, QMessageBox::Warning, problem);
            return;
        }
    }
    QDialog::done(result);
}

void TfmBackup::ChooseDir()
{
    QFileDialog chooser(this, QStringLiteral("Папка сохранения бэкапа конфигурации"), edBackupDir->text());
    chooser.setObjectName(QStringLiteral("BackupDirChooser"));
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly);
    // The edit changes only when the chooser was accepted with a selection; the edit's text was
    // its starting folder.
    if (ExecModal(chooser) == QDialog::Accepted && !chooser.selectedFiles().isEmpty())
        edBackupDir->setText(chooser.selectedFiles().first());
}

void OfferBackup(QWidget* parent, const QStringList& files, TDateTime& lastBackup, const QStringList& unread)
{
    if (!BackupDue(Now(), lastBackup))
        return;
    TfmBackup dialog(parent);
    if (ExecModal(dialog) != QDialog::Accepted)
        return;
    const QString folder = BackupFolderName(dialog.BackupDir(), QDate::currentDate(), QLocale());
    const TBackupResult result = MakeBackup(folder, files, unread);
    if (result.Complete())
        lastBackup = Now();
    // Problems are shown whether or not the copy was complete.
    const QString problems = result.Problems();
    if (!problems.isEmpty())
        AskUser(parent, QMessageBox::Warning, problems);
}
