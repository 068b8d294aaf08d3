/*
 * Reads and writes prepared report files. The reader looks at the first octet to pick a layout: a
 * version byte followed by the compressed byte, the compressed byte alone, or else the oldest
 * layout, read again from offset zero. Each layout gives a printer name, a page count and page
 * records. In each record, an absolute next-page position bounds the data that follows. Each
 * page's data is decompressed when needed and checked before it is kept. The writers must be
 * called as header, then each page, then the end.
 */
#include "report/file/PreparedReportFile.h"

#include <algorithm>
#include <functional>

#include <QBuffer>
#include <QStringList>

#include "base/Rounding.h"
#include "report/file/StreamPrimitives.h"
#include "report/graphic/Metafile.h"
#include "report/runtime/Compressor.h"
#include "report/runtime/LayoutLimits.h"
#include "report/runtime/ReportErrors.h"
#include "report/runtime/RunContext.h"
#include "report/runtime/TextRoutines.h"

namespace {

// Message identifiers for LoadFrResString; the second message takes the page number counted from
// one.
constexpr int kNotPreparedReportText = 55213;
constexpr int kDamagedPageText = 55214;

// Version bytes that files with a version byte start with; the others start with the compressed
// byte.
constexpr int kFirstFileVersion = 24;
// Only a first octet in this range counts as a version byte; any other value is taken as the
// compressed byte itself.
constexpr int kLastFileVersion = 31;
// Object streams of templates this engine reads.
constexpr int kFirstObjectStreamVersion = 21;

// The fixed part of a page record: next-page position, paper id, width, height, orientation,
// [bin,] margins flag[, four margins].
constexpr qint64 kShortRecord = 4 + 2 + 4 + 4 + 1 + 1;
// Records with a version byte always carry the bin and four margins: 16 + 4 + 16 = 36 octets.
constexpr qint64 kFullRecord = kShortRecord + 4 + 16;   // the record as written

// Only these values are taken as the compressed byte; any other value sends the file to the oldest
// layout.
bool IsCurrentCompressedByte(uint8_t c)
{
    return c == 0 || c == 1 || c == 255;
}

class TFileReader {
public:
    TFileReader(TrpRunContext& context, QIODevice& stream)
        : context_(context), stream_(stream), size_(stream.size())
    {
    }

    TrpPreparedFile Read();

private:
    [[noreturn]] void NotPrepared() const
    {
        throw EReadError(LoadFrResString(context_, kNotPreparedReportText));
    }
    [[noreturn]] void Damaged(int page) const
    {
        throw EReadError(LoadFrResString(context_, kDamagedPageText).arg(page + 1));
    }

    void Seek(qint64 position)
    {
        if (!stream_.seek(position))
            NotPrepared();
    }
    qint64 Remaining() const { return size_ - stream_.pos(); }

    // The page count; a negative one is refused. A count larger than the file holds fails at the
    // first page that is not there.
    int ReadPageCount();
    // Reads one page record; the data ends at the next-page position, which must leave trailing
    // octets (the next record or the generator byte) in place.
    TrpPreparedFilePage ReadPage(int index, int version, bool compressed, qint64 trailing);
    // The count of page records, each refused as damaged unless its data is sound.
    void ReadPages(TrpPreparedFile& file, int count, int version, bool compressed, qint64 trailing,
                   const std::function<bool(const QByteArray&)>& sound);
    TrpPreparedFile ReadCurrent(int version, uint8_t compressed);
    TrpPreparedFile ReadOldest();

    TrpRunContext& context_;
    QIODevice& stream_;
    const qint64 size_;
};

// For example, a file starting 31, 1 is read as version 31 and compressed. One starting 1 has no
// version byte, so it gets version 0 and is compressed. One starting 7 is read from offset 0 as
// the oldest layout.
TrpPreparedFile TFileReader::Read()
{
    if (size_ <= 0)
        NotPrepared();
    Seek(0);
    const QByteArray first = stream_.peek(1);
    int version = first.isEmpty() ? 0 : uint8_t(first[0]);
    if (version >= kFirstFileVersion && version <= kLastFileVersion)
        Seek(1);
    else
        version = 0;
    char compressed = 0;
    if (!stream_.getChar(&compressed))
        NotPrepared();
    if (IsCurrentCompressedByte(uint8_t(compressed)))
        return ReadCurrent(version, uint8_t(compressed));
    Seek(0);
    return ReadOldest();
}

int TFileReader::ReadPageCount()
{
    const int32_t count = ReadFrInt(stream_);
    if (count < 0)
        NotPrepared();
    return count;
}

TrpPreparedFilePage TFileReader::ReadPage(int index, int version, bool compressed, qint64 trailing)
{
    TrpPreparedFilePage page;
    TrpPreparedPaper& p = page.Paper;
    const qint64 next = ReadFrInt(stream_);
    p.Size = ReadFrWord(stream_);
    p.PaperWidth = InLayoutRange(ReadFrInt(stream_), 0, kMaxPaperTenths, "PaperWidth");
    p.PaperHeight = InLayoutRange(ReadFrInt(stream_), 0, kMaxPaperTenths, "PaperHeight");
    p.Orientation = ReadFrByte(stream_);
    // A version above 23 means a version byte was present, since the range starts at 24. Version 0
    // reads the short record without bin and margins.
    p.PaperBin = version > 23 ? ReadFrInt(stream_) : -1;
    p.MarginsOn = ReadFrByte(stream_) != 0;
    if (version > 23) {
        p.LeftMargin = CheckedPageUnits(ReadFrInt(stream_), "LeftMargin");
        p.TopMargin = CheckedPageUnits(ReadFrInt(stream_), "TopMargin");
        p.RightMargin = CheckedPageUnits(ReadFrInt(stream_), "RightMargin");
        p.BottomMargin = CheckedPageUnits(ReadFrInt(stream_), "BottomMargin");
    }
    const qint64 start = stream_.pos();
    // The next-page position must lie past the fixed fields and leave `trailing` octets. For
    // example, with size 100 and trailing 1, the next position can be at most 99.
    if (next <= start || next > size_ - trailing)
        Damaged(index);
    page.Data = ReadFrBytes(stream_, next - start);
    if (compressed) {
        QBuffer in(&page.Data);
        in.open(QIODevice::ReadOnly);
        QByteArray plain;
        QBuffer out(&plain);
        out.open(QIODevice::WriteOnly);
        // The whole page is decompressed in memory, and its plain bytes replace the packed ones.
        context_.ReportCompressor.Decompress(in, out);
        page.Data = plain;
    }
    return page;
}

void TFileReader::ReadPages(TrpPreparedFile& file, int count, int version, bool compressed, qint64 trailing,
                            const std::function<bool(const QByteArray&)>& sound)
{
    // The reservation is capped by what the file could hold, so a huge count allocates little. For
    // example, 1600 remaining octets reserve at most 100 pages.
    file.Pages.reserve(std::min<qint64>(count, Remaining() / kShortRecord));
    for (int i = 0; i < count; ++i) {
        try {
            TrpPreparedFilePage page = ReadPage(i, version, compressed, trailing);
            if (!sound(page.Data))
                Damaged(i);
            file.Pages.push_back(std::move(page));
        } catch (const EReadError&) {
            Damaged(i);
        }
    }
}

TrpPreparedFile TFileReader::ReadCurrent(int version, uint8_t compressed)
{
    TrpPreparedFile file;
    file.Layout = version == 0 ? TrpPreparedLayout::WithoutVersion : TrpPreparedLayout::Current;
    int count = 0;
    try {
        file.PrinterName = ReadFrString(stream_);
        count = ReadPageCount();
    } catch (const EReadError&) {
        // A bad printer name or page count means the stream is not a prepared report at all.
        NotPrepared();
    }
    ReadPages(file, count, version, compressed != 0, 1, [](const QByteArray& data) {
        // The object stream's first octet is its version. An empty page gives 0 and is refused.
        const int streamVersion = data.isEmpty() ? 0 : uint8_t(data[0]);
        return streamVersion >= kFirstObjectStreamVersion && streamVersion <= kCurrentTemplateVersion;
    });
    // The generator octet follows the last page; this is the one octet each page record had to
    // leave.
    file.Generator = ReadFrByte(stream_);
    return file;
}

TrpPreparedFile TFileReader::ReadOldest()
{
    TrpPreparedFile file;
    file.Layout = TrpPreparedLayout::Oldest;
    int count = 0;
    try {
        QStringList lines;
        // In the oldest layout, the printer name is the first line of a memo. The pages are never
        // compressed, nothing trails them, and each must be a valid metafile.
        ReadFrMemo22(stream_, lines);
        if (!lines.isEmpty())
            file.PrinterName = lines.first();
        count = ReadPageCount();
    } catch (const EReadError&) {
        NotPrepared();
    }
    ReadPages(file, count, 0, false, 0, [](const QByteArray& data) { return InspectMetafile(data).Valid; });
    return file;
}

}  // namespace

TrpPreparedFile ReadPreparedFile(TrpRunContext& context, QIODevice& stream)
{
    return TFileReader(context, stream).Read();
}

void WritePreparedFileHeader(QIODevice& stream, const TrpCompressor& compressor, const QString& printerName,
                             int pageCount)
{
    // The header is always written with a version byte, so the reader takes the current layout
    // with the bin and margins present.
    WriteFrByte(stream, kPreparedFileVersion);
    WriteFrByte(stream, compressor.Enabled ? 1 : 0);
    WriteFrString(stream, printerName);
    WriteFrInt(stream, pageCount);
}

void WritePreparedFilePage(QIODevice& stream, TrpCompressor& compressor, const TrpPreparedPaper& paper,
                           const QByteArray& objectStream)
{
    QByteArray data = objectStream;
    if (compressor.Enabled) {
        QBuffer in(&data);
        in.open(QIODevice::ReadOnly);
        QByteArray packed;
        QBuffer out(&packed);
        out.open(QIODevice::WriteOnly);
        compressor.Compress(in, out);
        data = packed;
    }
    // The data's length is known, so the next-page position is written at once.
    const qint64 next = stream.pos() + kFullRecord + data.size();
    // The next-page position is absolute. For example, at position 50 with 100 data octets it is
    // 50 + 36 + 100 = 186. It must fit the signed 32-bit field the reader reads.
    if (next > INT32_MAX)
        throw EWriteError(QStringLiteral("Stream write error: a prepared report is longer than 2 GB"));
    WriteFrInt(stream, int32_t(next));
    WriteFrWord(stream, paper.Size);
    WriteFrInt(stream, paper.PaperWidth);
    WriteFrInt(stream, paper.PaperHeight);
    WriteFrByte(stream, paper.Orientation);
    WriteFrInt(stream, paper.PaperBin);
    WriteFrByte(stream, paper.MarginsOn ? 1 : 0);
    // Margins are stored as whole units, so fractions are rounded off.
    WriteFrInt(stream, int(Round(paper.LeftMargin)));
    WriteFrInt(stream, int(Round(paper.TopMargin)));
    WriteFrInt(stream, int(Round(paper.RightMargin)));
    WriteFrInt(stream, int(Round(paper.BottomMargin)));
    WriteFrBytes(stream, data);
}

void WritePreparedFileEnd(QIODevice& stream, uint8_t generator)
{
    // This one octet ends the file, after the last page record.
    WriteFrByte(stream, generator);
}
