#pragma once
// The dialog that edits or adds a user. "Изменить" is refused (without a word) while the two
// password fields differ, and with the reason while the name is empty or another user's: the
// settings file keeps users by name, so such a user would be gone at the next start.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmUser : public QDialog {
public:
    explicit TfmUser(QWidget* parent = nullptr);

    QLineEdit* edUser = nullptr;
    QLineEdit* edPassword = nullptr;
    QLineEdit* edPassword1 = nullptr;
    QCheckBox* chAdmin = nullptr;
    QPushButton* btnOK = nullptr;       // "Изменить"
    QPushButton* btnCancel = nullptr;   // "Закрыть"

    // The names of the other users, compared exactly as the settings file's reader does.
    QStringList TakenNames;

    void done(int result) override;
};
