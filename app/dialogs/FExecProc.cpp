/*
 * Edits the temperature calculation procedure in a fixed-width, unwrapped editor with Pascal
 * colouring, and accepts the text only once it compiles. Text comes in through SetProcedure and
 * goes out through Procedure, which convert between the editor's LF line ends and CR LF. The
 * constructor restores the window's placement from the settings and the destructor saves it,
 * between BeginUpdate and EndUpdate.
 */
#include "app/dialogs/FExecProc.h"

#include "app/dialogs/PascalHighlighter.h"
#include "app/main/ModalRunner.h"
#include "app/main/UnhandledException.h"
#include "app/settings/FormPlacement.h"
#include "app/widgets/DialogButtons.h"
#include "core/PSExpress.h"
#include "platform/posix/IniFile.h"

#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {
constexpr const char* kPlacement = "TfmExecProc";
}

TfmExecProc::TfmExecProc(IniFile& settings, QWidget* parent) : QDialog(parent), FSettings(settings)
{
    setObjectName(QStringLiteral("TfmExecProc"));
    setWindowTitle(QStringLiteral("Процедура расчета температуры"));
    resize(640, 480);

    Memo = new QPlainTextEdit;
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Highlighter = new TPascalHighlighter(Memo->document());

    const TDialogButtons buttons = MakeDialogButtons(*this, QStringLiteral("ОК"), "btnOK", QStringLiteral("Отмена"));
    btnOK = buttons.Accept;
    btnCancel = buttons.Cancel;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo, 1);
    layout->addWidget(buttons.Box);
    RestoreFormPlacement(FSettings, *this, kPlacement);
}

TfmExecProc::~TfmExecProc()
{
    RunGuarded(this, [this] {
        FSettings.BeginUpdate();
        SaveFormPlacement(FSettings, *this, kPlacement);
        FSettings.EndUpdate();
    });
}

void TfmExecProc::SetProcedure(const QString& text)
{
    QString lines = text;
    // Only CR LF pairs become LF; Procedure turns every LF back into CR LF, so text that uses CR
    // LF throughout comes back unchanged.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Memo->setPlainText(lines);
}

QString TfmExecProc::Procedure() const
{
    QString text = Memo->toPlainText();
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

// A procedure that does not compile would fail every sensor of the next pass, blamed on the line.
void TfmExecProc::accept()
{
    try {
        // A temporary TPSExpress is used only to compile the text; only EPSCompilerException is
        // caught here, so any other exception leaves accept.
        TPSExpress(0, 0, 0, 0, 0).SetScript(Procedure().toStdString());
    } catch (const EPSCompilerException& e) {
        const script::SourcePos place = e.Pos();
        if (place.line > 0) {
            const QTextBlock block = Memo->document()->findBlockByNumber(int(place.line) - 1);
            if (block.isValid()) {
                QTextCursor cursor(block);
                cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                                    std::min(int(place.column > 0 ? place.column - 1 : 0), block.length() - 1));
                Memo->setTextCursor(cursor);
            }
        }
        Memo->setFocus();
        AskUser(this, QMessageBox::Warning,
                QStringLiteral("Процедура не принята: она не компилируется.\n%1").arg(QString::fromStdString(e.what())));
        // Returning without QDialog::accept keeps the dialog open with the text as typed.
        return;
    }
    QDialog::accept();
}
