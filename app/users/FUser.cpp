/*
 * Builds the user dialog's fields and its two buttons, and checks "Изменить" in done before the
 * dialog may close. The caller fills TakenNames and the fields before running the dialog and reads
 * them back after an accepted result.
 */
#include "app/users/FUser.h"

#include "app/main/ModalRunner.h"
#include "app/widgets/DialogButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* Edit(const char* name, bool password)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TfmUser::TfmUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfmUser"));
    setWindowTitle(QStringLiteral("Пользователь"));

    edUser = Edit("edUser", false);
    edPassword = Edit("edPassword", true);
    edPassword1 = Edit("edPassword1", true);
    chAdmin = new QCheckBox(QStringLiteral("Является администратором"));
    chAdmin->setObjectName(QStringLiteral("chAdmin"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Пользователь"), edUser);
    form->addRow(QStringLiteral("Пароль:"), edPassword);
    form->addRow(QStringLiteral("Повтор пароля:"), edPassword1);
    form->addRow(chAdmin);

    const TDialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("Изменить"), "btnOK", QStringLiteral("Закрыть"));
    btnOK = buttons.Accept;
    btnCancel = buttons.Cancel;
    btnOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons.Box);
}

// Only acceptance is checked; "Закрыть" or any other result closes at once. Returning without
// calling QDialog::done keeps the dialog open with the typed text intact.
void TfmUser::done(int result)
{
    if (result == QDialog::Accepted) {
        // Differing passwords, such as "ab" and "abc", leave the dialog open with no message.
        if (edPassword->text() != edPassword1->text())
            return;
        const QString name = edUser->text();
        // The empty name is tested first, so it is refused as unset. The match against TakenNames
        // is exact, so "Admin" does not clash with "admin".
        const QString refusal = name.isEmpty() ? QStringLiteral("Имя пользователя не задано.")
            : TakenNames.contains(name) ? QStringLiteral("Пользователь с именем \"%1\" уже есть.").arg(name)
                                        : QString();
        if (!refusal.isEmpty()) {
            AskUser(this, QMessageBox::Warning, refusal);
            edUser->setFocus();
            return;
        }
    }
    QDialog::done(result);
}
