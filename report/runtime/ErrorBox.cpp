/*
 * Builds the engine's error texts and shows them: carriage returns become line feeds, then the
 * text goes to the context's message box with the error icon, or to its log when no box is set.
 */
#include "report/runtime/ErrorBox.h"

#include <QDir>

#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"

namespace {

constexpr int kIconError = 16;   // the message box flag of the error icon

}  // namespace

QString SavedReportNotOpened(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Сохранённый отчёт «%1» не открыт: %2").arg(QDir::toNativeSeparators(fileName), AsClause(reason));
}

void ShowErrorBox(const TrpRunContext& context, const QString& text)
{
    QString lines = text;
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (context.MessageBox)
        context.MessageBox(lines, LoadFrResString(context, 55206), kIconError);   // "Error"
    else
        context.Log(lines);
}
