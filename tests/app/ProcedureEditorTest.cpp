// The calculation procedure editor takes only a procedure that compiles: one that does not is
// refused in the editor with the compiler's message, the cursor at its place, and the editor
// stays open with the text as typed.
#include "AppTestEnvironment.h"
#include "ScriptedModal.h"

#include "app/dialogs/FExecProc.h"
#include "platform/posix/IniFile.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>

TEST(ProcedureEditor, AProcedureThatDoesNotCompileIsRefusedWithItsPlace)
{
    TAppFolders folders;
    TScriptedModal modal;
    IniFile settings(folders.SettingsFile().toStdString());
    struct Case {
        const char* what;
        const char* text;
        QString told;   // how the box starts; empty: taken
        int line, column;
    };
    const Case cases[] = {
        {"an operand missing", "begin\n  Result:=1 +;\nend;",
         QStringLiteral("Процедура не принята: она не компилируется.\nОшибка в выражении: (Строка 2, столбец 14: "), 2, 14},
        {"an unknown name", "begin\n  Result:=Foo;\nend;",
         QStringLiteral("Процедура не принята: она не компилируется.\nОшибка в выражении: (Строка 2, столбец 11: "), 2, 11},
        {"a good one", "begin\n  Result:=Ri * 2;\nend;", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfmExecProc editor(settings, &modal.Window);
        editor.SetProcedure(QString::fromUtf8(c.text));
        modal.questions.clear();
        if (!c.told.isEmpty())
            modal.ThenAnswer(QMessageBox::Ok);
        const int result = TScriptedModal::Press(editor, editor.btnOK);
        if (c.told.isEmpty()) {
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_TRUE(modal.questions.empty());
            continue;
        }
        EXPECT_EQ(result, QDialog::Rejected) << "the editor stays open";
        ASSERT_EQ(modal.questions.size(), 1u);
        EXPECT_TRUE(modal.questions[0].startsWith(c.told)) << modal.questions[0].toStdString();
        const QTextCursor cursor = editor.Memo->textCursor();
        EXPECT_EQ(cursor.blockNumber() + 1, c.line);
        EXPECT_EQ(cursor.positionInBlock() + 1, c.column);
        EXPECT_EQ(editor.Procedure(), QString::fromUtf8(c.text).replace("\n", "\r\n"));
    }
}
