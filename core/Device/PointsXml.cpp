// The sensors' and suspensions' part of the data file.
#include "core/DataFile/DataFileWriter.h"
#include "core/DataFile/PointXml.h"
#include "core/Device/Silos.h"
#include "core/Device/TIT.h"

#include <QXmlStreamReader>

// The points are written where they are kept: a copy would double a year's history. Whether
// there are any is seen under the same lock, so that no element is opened for none.
bool TTIT::SavePoints(TDataFileWriter& out, const std::function<void()>& opening) const
{
    std::lock_guard guard(lock_);
    const TPointList& points = history_.Points();
    if (points.empty())
        return false;
    opening();
    out.Append("<tit No=\"");
    out.AppendInteger(no_);
    out.Append("\">");
    for (const TTITPoint& point : points)
        out.Point(point);
    out.Append("</tit>");
    return true;
}

void TTIT::LoadPoints(QXmlStreamReader& xml, int averagePeriod)
{
    ClearPoints();
    std::vector<TTITPoint> points;
    try {
        while (xml.readNextStartElement()) {
            points.push_back(ReadPoint(xml.attributes()));
            xml.skipCurrentElement();
        }
        ThrowOnXmlError(xml);
    } catch (...) {
        AssignPoints(std::move(points), averagePeriod);
        throw;
    }
    AssignPoints(std::move(points), averagePeriod);
}

bool TSilos::HasPoints() const
{
    for (const auto& tit : tits_)
        if (tit->PointCount() > 0)
            return true;
    return false;
}

// The start tag goes before the first sensor with points; the name is taken before any sensor's
// lock.
void TSilos::SavePoints(TDataFileWriter& out, const std::function<void()>& opening) const
{
    const QString name = GetName();
    bool started = false;
    const auto start = [&] {
        if (started)
            return;
        opening();
        out.DeviceStart(GetMBAddr(), no_, name);
        started = true;
    };
    for (const auto& tit : tits_)
        tit->SavePoints(out, start);
    if (started)
        out.Append("</device>");
}

void TSilos::LoadPoints(QXmlStreamReader& xml, int averagePeriod)
{
    while (xml.readNextStartElement()) {
        if (TTIT* tit = GetTIT(ReadIndexAttribute(xml.attributes(), QLatin1StringView("No"))))
            tit->LoadPoints(xml, averagePeriod);
        else
            xml.skipCurrentElement();
    }
    ThrowOnXmlError(xml);
}
