/*
 * Reads and writes the silo-block layout file for the board's frames. LoadSiloBinLayout reads the
 * whole file and passes its text to LoadSiloBinLayoutText. That function parses the text as XML
 * and hands the root's child elements to the frames one by one, in order. Any frame not reached,
 * whether because the file is short, does not parse or throws part-way, gets the default table
 * through GiveDefaultGrid. Saving builds the text with SiloBinLayoutText, writes it with
 * WriteFileAtomically and raises Exception when the write fails.
 */
#include "app/board/SiloBinLayout.h"

#include "app/board/FrameSiloBin.h"
#include "base/Exception.h"
#include "platform/posix/AtomicFile.h"

#include <QDomDocument>
#include <QXmlStreamWriter>

namespace {

// Gives the default table to the frames from position from onward; when from equals the frame
// count it does nothing.
void GiveDefaultGrid(const std::vector<TfrSiLoBin*>& frames, size_t from)
{
    for (size_t i = from; i < frames.size(); ++i)
        frames[i]->SetGridSize(kDefaultGridRows, kDefaultGridCols);
}

} // namespace

TLayoutLoadResult LoadSiloBinLayout(const std::vector<TfrSiLoBin*>& frames, const QString& path)
{
    TLayoutLoadResult result;
    std::string octets, error;
    // A missing file is no error: every frame gets the default table and the result keeps its
    // initial Missing state.
    switch (ReadWholeFile(path.toStdString(), octets, &error)) {
    case ReadResult::Missing:
        GiveDefaultGrid(frames, 0);
        return result;
    case ReadResult::Failed:
        GiveDefaultGrid(frames, 0);
        result.State = TLayoutLoadResult::Failed;
        result.Error = QString::fromStdString(error);
        return result;
    case ReadResult::Ok:
        break;
    }
    return LoadSiloBinLayoutText(frames, QByteArray::fromStdString(octets));
}

TLayoutLoadResult LoadSiloBinLayoutText(const std::vector<TfrSiLoBin*>& frames, const QByteArray& octets)
{
    TLayoutLoadResult result;
    QDomDocument document;
    QString parseError;
    int line = 0, column = 0;
    // The text is not XML, so no frame has been touched; all of them get the default table, and
    // the parser's line and column go into the error text.
    if (!document.setContent(octets, &parseError, &line, &column)) {
        GiveDefaultGrid(frames, 0);
        result.State = TLayoutLoadResult::Failed;
        result.Error = QStringLiteral("строка %1, позиция %2: %3").arg(line).arg(column).arg(parseError);
        return result;
    }

    // given is increased before LoadFromXML runs. Example: with three frames and a throw in the
    // second element, given is 2, so only the third frame is defaulted, and the second keeps
    // whatever LoadFromXML left.
    size_t given = 0;
    QDomElement element = document.documentElement().firstChildElement();
    try {
        // Elements beyond the frame count are ignored; frames beyond the element count are
        // defaulted after the loop.
        for (; given < frames.size() && !element.isNull(); element = element.nextSiblingElement())
            frames[given++]->LoadFromXML(element);
    } catch (const std::exception& failure) {
        result.State = TLayoutLoadResult::Failed;
        result.Error = QString::fromUtf8(failure.what());
        GiveDefaultGrid(frames, given);
        return result;
    }
    GiveDefaultGrid(frames, given);
    result.State = TLayoutLoadResult::Loaded;
    return result;
}

QByteArray SiloBinLayoutText(const std::vector<TfrSiLoBin*>& frames)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.setAutoFormatting(false);
    // Each frame writes its element under the single root in frame order, which is the order
    // loading hands them back.
    xml.writeStartElement(QStringLiteral("silobins"));
    for (const TfrSiLoBin* frame : frames)
        frame->SaveToXML(xml);
    xml.writeEndElement();
    // The declaration names no encoding; the text is UTF-8.
    return QByteArray("<?xml version=\"1.0\"?>\r\n") + body + QByteArray("\r\n");
}

void SaveSiloBinLayout(const std::vector<TfrSiLoBin*>& frames, const QString& path)
{
    const QByteArray text = SiloBinLayoutText(frames);
    std::string error;
    // The reason from WriteFileAtomically goes into the raised message together with the path.
    if (!WriteFileAtomically(path.toStdString(), std::string_view(text.constData(), static_cast<size_t>(text.size())), &error))
        throw Exception(QStringLiteral("Не удалось записать файл конфигурации силкорпусов \"%1\": %2")
                            .arg(path, QString::fromStdString(error))
                            .toStdString());
}
