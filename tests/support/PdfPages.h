#pragma once
// The pages of a PDF file Qt wrote: how many, and each one's sheet in whole points.
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

struct TPdf {
    int Pages = 0;
    QStringList MediaBoxes;   // "595x842" per page
};

inline TPdf ReadPdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    TPdf pdf;
    pdf.Pages = int(content.count("/Type /Page\n") + content.count("/Type /Page "));
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 (\d+)\.?\d* (\d+)\.?\d*\])"));
    for (auto match = box.globalMatch(QString::fromLatin1(content)); match.hasNext();) {
        const auto m = match.next();
        pdf.MediaBoxes << m.captured(1) + QLatin1Char('x') + m.captured(2);
    }
    return pdf;
}
