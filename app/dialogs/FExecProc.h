#pragma once
// The calculation procedure editor: the procedure's text with syntax colouring, OK and Cancel.
// OK takes only a procedure that compiles: otherwise the compiler's message is shown and the
// cursor put at its place. Its size and position are kept in the settings file.
#include <QDialog>

class IniFile;
class QPlainTextEdit;
class QPushButton;
class TPascalHighlighter;

class TfmExecProc : public QDialog {
public:
    TfmExecProc(IniFile& settings, QWidget* parent = nullptr);
    ~TfmExecProc() override;

    QPlainTextEdit* Memo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    TPascalHighlighter* Highlighter = nullptr;

    // The text with CR LF between lines, as the settings record keeps it.
    void SetProcedure(const QString& text);
    QString Procedure() const;

    void accept() override;

private:
    IniFile& FSettings;
};
