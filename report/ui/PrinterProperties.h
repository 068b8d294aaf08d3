#pragma once
// The current printer's own settings for one print job, in Qt's page set-up dialog: it opens at
// the paper the report prints on (the report printer's current paper), and what OK takes there
// (a paper and orientation, margins, the printer's options such as pages per sheet) goes with the
// job being prepared and with it only. The object puts the printer's settings back as they were
// when it goes, or when the job's printer changes, so that nothing taken sticks to later jobs.
#include <optional>

#include "report/paper/PlatformPrinter.h"
#include "report/print/QtPrinter.h"

class QWidget;
class TrpPrinter;

class TrpJobProperties {
public:
    explicit TrpJobProperties(TrpPrinter& printer);
    ~TrpJobProperties();
    TrpJobProperties(const TrpJobProperties&) = delete;
    TrpJobProperties& operator=(const TrpJobProperties&) = delete;

    // The dialog for the current printer: false, and no dialog, for the virtual printer; else
    // whether it was closed with OK.
    bool Edit(QWidget* parent);
    // The sheet OK took when it differs from the report's: the job prints every page on it.
    const std::optional<TrpDeviceMode>& Sheet() const { return sheet_; }
    // What the dialog took is dropped: the printer's settings are put back and the job prints
    // on the report's papers.
    void Forget();

private:
    TrpPrinter& printer_;
    // The printer whose settings the dialog changed, its settings and the report printer's paper
    // before that.
    TrpQtPrinter* changed_ = nullptr;
    TrpQtPrinter::TDeviceState saved_;
    TrpDeviceMode paper_;
    std::optional<TrpDeviceMode> sheet_;
};
