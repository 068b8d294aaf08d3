#pragma once
// The main window as the program makes it, with contexts of its own that outlive it; its
// dialogs are answered by a test's script.
#include "app/files/DataFileActions.h"
#include "app/main/FMain.h"
#include "core/Monitor.h"
#include "report/runtime/RunContext.h"
#include "ScriptedModal.h"
#include "support/WaitFor.h"

#include <QListWidget>
#include <QShowEvent>
#include <QStringList>

#include <memory>

class TOwnMonitor {
protected:
    TMonitor OwnMonitor;
    TrpRunContext OwnReportContext;
};

// The context base comes first, so it is made before the window and goes after it.
class TMainWindowUnderTest : private TOwnMonitor, public TfmMain {
public:
    // settled: showing the window waits until the start-up's work on the data file has ended, as
    // an operator sees it a moment after the start; a test of that work itself passes false.
    TMainWindowUnderTest(const QStringList& arguments, TScriptedModal& modal, bool settled = true)
        : TfmMain(OwnMonitor, OwnReportContext, modal.Interaction, arguments), FSettled(settled)
    {
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        TfmMain::showEvent(event);
        if (FSettled && DataFileActions) {
            EXPECT_TRUE(WaitFor([this] { return !DataFileActions->Busy(); })) << "the start-up's load never ended";
        }
    }

private:
    const bool FSettled;
};

// The error list's texts, oldest first, without their time stamps.
inline QStringList ErrorLines(const TfmMain& window)
{
    QStringList lines;
    for (int row = window.lbErr->count() - 1; row >= 0; --row)
        lines << window.lbErr->item(row)->text().section(QStringLiteral(" : "), 1);
    return lines;
}

// Asks the window to close from outside, as the system does, and waits until it has: the save it
// makes runs beside the window. False when it never closed.
inline bool CloseFromOutsideAndWait(TfmMain& window)
{
    const auto closed = std::make_shared<bool>(false);
    window.CloseFromOutside([closed] { *closed = true; });
    return WaitFor([closed] { return *closed; });
}
