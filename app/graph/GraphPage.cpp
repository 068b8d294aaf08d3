/*
 * Connects the chart's mouse read-out to a label and runs the print preview and printing, turning
 * a failed print into a warning box rather than an exception.
 */
#include "app/graph/GraphPage.h"

#include "app/graph/SiloGraph.h"
#include "app/main/ModalRunner.h"
#include "core/Parameters.h"

#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrinter>

void ConnectCursorReadOut(TSiloGraph& chart, QLabel& label, const Parameters& settings)
{
    // Captures by reference: chart, label and settings must outlive these callbacks. The precision
    // is read at each move.
    chart.OnMouseMove = [&chart, &label, &settings](QPointF pos) {
        const TSiloGraph::TCursorValue value = chart.ValueAt(pos);
        label.setText(GraphCursorText(value.Time, value.Value, settings.Precision));
    };
    chart.OnSiloShown = [&label] { label.setText(QStringLiteral("(вне графика)")); };
    // Called once here so that the label starts with the out-of-chart text.
    chart.OnSiloShown();
}

void PreviewGraphPrint(TSiloGraph& chart, const QString& title, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("GraphPreview"));
    preview.setWindowTitle(title);
    // The chart is the connection's context, so the connection goes when the chart does. Each
    // redraw of the preview prints through PrintGraph, so a failure shows over the preview.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &chart,
                     [&chart, &preview](QPrinter* target) { PrintGraph(chart, *target, &preview); });
    ExecModal(preview);
}

bool PrintGraph(TSiloGraph& chart, QPrinter& printer, QWidget* parent)
{
    try {
        chart.Print(printer);
        return true;
    } catch (const std::exception& error) {
        // Reported and swallowed; the caller only sees false.
        AskUser(parent, QMessageBox::Warning, QString::fromUtf8(error.what()));
        return false;
    }
}
