#pragma once
// The words of a PDF file with their boxes, as pdftotext (poppler-utils) finds them, page by
// page: what a test or a benchmark reads back from a PDF that another program wrote.
#include <vector>

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct TPdfWord {
    QString Text;
    QRectF Box;   // points, from the page's top left
};
using TPdfPages = std::vector<std::vector<TPdfWord>>;

// The words of every page; none, with the reason in error, when pdftotext fails.
inline TPdfPages ReadPdfWords(const QString& pdf, QString& error)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        error = QStringLiteral("pdftotext ") + pdf + QStringLiteral(": ") + QString::fromUtf8(tool.readAllStandardError());
        return {};
    }
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    TPdfPages pages;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            pages.emplace_back();
        } else if (!pages.empty()) {
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            pages.back().push_back({m.captured(5), QRectF(topLeft, bottomRight)});
        }
    }
    return pages;
}
