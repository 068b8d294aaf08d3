/*
 * Edits three settings: the database connection string, the readings table and the
 * automatic-export flag. The dialog keeps its own connection, which Connect replaces when a string
 * is chosen through the data-link dialog or typed and left; the table list is filled from that
 * connection, and a new table can be created through it. ShowSelectTable calls FormShow before the
 * modal run, since the constructor loads no settings; done copies the fields back into Settings
 * only on accept. The window's placement is kept under "TfmSelectTable".
 */
#include "app/dialogs/FSelectTable.h"

#include "app/dialogs/FDataLink.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "app/settings/KeptPlacement.h"
#include "app/widgets/DialogButtons.h"
#include "base/Exception.h"
#include "core/DB/DBConnection.h"
#include "core/DB/ReadingsTable.h"
#include "core/Parameters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TfmSelectTable::TfmSelectTable(Parameters& settings, IniFile* placement, QWidget* parent)
    : QDialog(parent), Settings(settings)
{
    setObjectName(QStringLiteral("TfmSelectTable"));
    setWindowTitle(QStringLiteral("Выбор таблицы"));

    edDBPath = new QLineEdit;
    edDBPath->setObjectName(QStringLiteral("edDBPath"));
    // editingFinished comes both on Return and when the focus leaves the edit.
    connect(edDBPath, &QLineEdit::editingFinished, this, [this] { edDBPathExit(); });
    btDBPath = new QToolButton;
    btDBPath->setObjectName(QStringLiteral("btDBPath"));
    btDBPath->setText(QStringLiteral("..."));
    connect(btDBPath, &QToolButton::clicked, this, [this] { edDBPathButtonClick(); });

    lbConnection = new QLabel;
    lbConnection->setObjectName(QStringLiteral("lbConnection"));
    lbConnection->setWordWrap(true);
    lbConnection->setStyleSheet(QStringLiteral("color: #b00000"));
    lbConnection->hide();

    cbTable = new QComboBox;
    cbTable->setObjectName(QStringLiteral("cbTable"));
    // Editable so that a new name can be typed; NoInsert keeps typed names out of the list, so
    // that findText below 0 means a table the database does not have.
    cbTable->setEditable(true);
    cbTable->setInsertPolicy(QComboBox::NoInsert);
    // Focus on the combo is caught in eventFilter so that the list is reloaded then.
    cbTable->installEventFilter(this);
    connect(cbTable, &QComboBox::currentTextChanged, this, [this] { acCreateTableUpdate(); });

    acCreateTable = new QAction(QStringLiteral("Создать новую"), this);
    acCreateTable->setObjectName(QStringLiteral("acCreateTable"));
    connect(acCreateTable, &QAction::triggered, this, [this] { RunGuarded(this, [this] { acCreateTableExecute(); }); });
    btCreateTable = new QToolButton;
    btCreateTable->setObjectName(QStringLiteral("btCreateTable"));
    btCreateTable->setDefaultAction(acCreateTable);
    btCreateTable->setToolButtonStyle(Qt::ToolButtonTextOnly);

    chAutoExport = new QCheckBox(QStringLiteral("Выполнять автоматический экспорт при сохранении архива"));
    chAutoExport->setObjectName(QStringLiteral("chAutoExport"));

    const TDialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("ОК"), "btnOk", QStringLiteral("Отмена"));
    btnOk = buttons.Accept;
    btnCancel = buttons.Cancel;

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Строка подключения к базе данных")), 0, 0, 1, 2);
    grid->addWidget(edDBPath, 1, 0);
    grid->addWidget(btDBPath, 1, 1);
    grid->addWidget(lbConnection, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Таблица")), 3, 0, 1, 2);
    grid->addWidget(cbTable, 4, 0);
    grid->addWidget(btCreateTable, 4, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(chAutoExport);
    layout->addStretch();
    layout->addWidget(buttons.Box);
    resize(520, sizeHint().height());

    placement_ = std::make_unique<TKeptPlacement>(placement, *this, "TfmSelectTable");
    // There is no connection yet, so the action starts disabled.
    acCreateTableUpdate();
}

TfmSelectTable::~TfmSelectTable() = default;

void TfmSelectTable::FormShow()
{
    edDBPath->setText(Settings.DBConnection);
    chAutoExport->setChecked(Settings.DBAutoExport);
    cbTable->setEditText(Settings.DBTable);
    // On a failed connection the list stays empty, the edit keeps the stored name, and
    // lbConnection says why.
    if (!Connect(Settings.DBConnection))
        return;
    FillTables();
    // A stored name missing from the list gives index -1; setEditText puts the name back in case
    // the index change replaced the edit text.
    cbTable->setCurrentIndex(cbTable->findText(Settings.DBTable));
    cbTable->setEditText(Settings.DBTable);
}

// The connection in use stays while the chooser is open: the focus leaving the edit for it is
// no reason to connect again.
void TfmSelectTable::edDBPathButtonClick()
{
    TfmDataLink link(edDBPath->text(), this);
    if (ExecModal(link) != QDialog::Accepted)
        return;
    edDBPath->setText(link.ConnectionString());
    // applied_ now equals the edit, so a later leaving of the edit does not connect again.
    Connect(edDBPath->text());
    acCreateTableUpdate();
}

// A string typed by hand counts as soon as the edit is left.
void TfmSelectTable::edDBPathExit()
{
    // Connects again only when the string differs from the last one tried or that try failed, so a
    // failing string is retried on each leave.
    if (Connected() && edDBPath->text() == applied_)
        return;
    Connect(edDBPath->text());
    acCreateTableUpdate();
}

// Without a connection there are no tables to list: the dialog already says why.
void TfmSelectTable::cbTableEnter()
{
    if (!Connected()) {
        edDBPath->setFocus();
        return;
    }
    FillTables();
}

void TfmSelectTable::acCreateTableUpdate()
{
    const QString name = cbTable->currentText();
    // Needs a connection, a non-empty name and a name not in the list; findText compares
    // case-sensitively by default, so "Readings" counts as new beside "readings".
    acCreateTable->setEnabled(Connected() && !name.isEmpty() && cbTable->findText(name) < 0);
}

// An error of the statement goes to the log as a red line, the dialog stays.
void TfmSelectTable::acCreateTableExecute()
{
    // The conditions are checked again here instead of relying on the action's last state, so
    // connection_ is set below.
    acCreateTableUpdate();
    if (!acCreateTable->isEnabled())
        return;
    const QString name = cbTable->currentText();
    try {
        CreateReadingsTable(*connection_, name);
    } catch (const Exception& e) {
        // A failure is shown in a warning box; the list and the edit stay as they were.
        AskUser(this, QMessageBox::Warning,
                QStringLiteral("Таблица \"%1\" не создана: %2").arg(name, QString::fromUtf8(e.what())), QMessageBox::Ok);
        return;
    }
    FillTables();
    // The new table, now listed, becomes the selection.
    cbTable->setCurrentIndex(cbTable->findText(name));
    acCreateTableUpdate();
}

void TfmSelectTable::done(int result)
{
    if (result == QDialog::Accepted) {
        Settings.DBConnection = edDBPath->text();
        // currentText of an editable combo is its edit text, so a typed name with no such table is
        // stored as well.
        Settings.DBTable = cbTable->currentText();
        Settings.DBAutoExport = chAutoExport->isChecked();
    }
    QDialog::done(result);
}

bool TfmSelectTable::eventFilter(QObject* watched, QEvent* event)
{
    // The event always goes on to the base filter, so the combo still takes the focus.
    if (watched == cbTable && event->type() == QEvent::FocusIn)
        cbTableEnter();
    return QDialog::eventFilter(watched, event);
}

bool TfmSelectTable::Connect(const QString& connectionString)
{
    // The old connection is dropped before the new try, so a failure leaves none; applied_ records
    // the string even then.
    connection_.reset();
    applied_ = connectionString;
    try {
        // A blank or whitespace-only string fails without trying to open anything.
        if (connectionString.trimmed().isEmpty())
            throw Exception("строка подключения не задана");
        connection_ = std::make_unique<TDBConnection>(connectionString, TDBOpen::MayCreate);   // a new table may want a new file
        ShowConnectionState({});
        return true;
    } catch (const Exception& e) {
        // The label is shown with the exception's message.
        ShowConnectionState(QString::fromStdString(e.Message()));
        return false;
    }
}

void TfmSelectTable::ShowConnectionState(const QString& failure)
{
    // An empty failure hides the label.
    lbConnection->setVisible(!failure.isEmpty());
    if (!failure.isEmpty())
        lbConnection->setText(QStringLiteral("Не установлена связь с БД: %1.\nВыберите базу данных кнопкой \"...\" "
                                             "справа от строки подключения или исправьте строку; затем выберите "
                                             "таблицу или создайте новую.")
                                  .arg(failure));
    // The wrapped lines need the height they take at the dialog's width.
    layout()->activate();
    // The dialog only grows: hiding the message does not shrink it.
    if (const int needed = heightForWidth(width()); needed > height())
        resize(width(), needed);
}

// The list is refilled; what the edit holds stays.
void TfmSelectTable::FillTables()
{
    const QString text = cbTable->currentText();
    // Callers reach this only with a connection, since it is used without a check.
    QStringList tables = connection_->Tables();
    tables.sort(Qt::CaseInsensitive);
    // Signals are held so that clearing and refilling do not run acCreateTableUpdate for each
    // change; it runs once at the end.
    cbTable->blockSignals(true);
    cbTable->clear();
    cbTable->addItems(tables);
    cbTable->setCurrentIndex(cbTable->findText(text));
    // clear empties the edit; the saved text is put back, whether or not it is listed.
    cbTable->setEditText(text);
    cbTable->blockSignals(false);
    acCreateTableUpdate();
}

// Nothing is returned; the caller sees an accept only through the changed settings.
void ShowSelectTable(Parameters& settings, IniFile* placement, QWidget* parent)
{
    TfmSelectTable dialog(settings, placement, parent);
    dialog.FormShow();
    ExecModal(dialog);
}
