#include "core/DataFile/DataFileScan.h"

#include "core/DataFile/PointText.h"
#include "core/DataFile/PointXml.h"
#include "core/Device/HardConfig.h"

#include <QFile>

#include <expat.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The levels of the document: "devices", "device", "tit", "point".
enum Level { kRoot = 1, kDevice, kTit, kPoint };

constexpr int kChunk = 1 << 20;

// Whether the text is valid UTF-8 without NUL but for a sequence cut by its end, whose octets
// there are counted in incomplete. XML holds no NUL; and expat, seeing one among the first two
// octets, would read the file as UTF-16, which the stream reader does not guess without a
// byte-order mark.
bool ValidUtf8(const unsigned char* text, size_t size, size_t& incomplete)
{
    constexpr uint64_t kOnes = 0x0101010101010101u, kHighBits = 0x8080808080808080u;
    size_t i = 0;
    incomplete = 0;
    while (i < size) {
        // Eight octets at a time through the ASCII that makes up nearly all of the file: an octet
        // of 0 borrows in the subtraction, one of 0x80 and above has its high bit.
        uint64_t word = 0;
        if (i + 8 <= size && (std::memcpy(&word, text + i, 8), ((word | (word - kOnes)) & kHighBits) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char c = text[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;   // the range of the second octet
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;   // no surrogates
            // Nor U+FFFE and U+FFFF, which XML does not hold either.
            if (c == 0xEF && i + 2 < size && text[i + 1] == 0xBF && text[i + 2] >= 0xBE)
                return false;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        for (size_t k = 1; k < length; ++k) {
            if (i + k == size) {
                incomplete = k;
                return true;
            }
            const unsigned char next = text[i + k];
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The stream reader misreads a name past 4,096 characters (it may stop at a tag that matches, or
// read on), and which letters beyond ASCII it takes in a name is its own; the program's names are
// a few ASCII letters. A longer name, or one beyond ASCII, is left to the stream reader.
constexpr size_t kLongestName = 256;

bool IsPlainName(const XML_Char* name)
{
    const std::string_view text(name);
    return text.size() <= kLongestName && IsAscii(text);
}

std::optional<std::string_view> Attribute(const XML_Char** attributes, const char* name)
{
    for (; *attributes; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0)
            return std::string_view(attributes[1]);
    return std::nullopt;
}

class TScan {
public:
    TScan(const THardConfig& config, int averagePeriod, const TLoadProgress& progress)
        : config_(config), averagePeriod_(averagePeriod), progress_(progress)
    {
    }

    bool Run(const QString& path);
    // Puts what was read into the sensors, once the whole document has been.
    void Apply();
    const TPointsRead& Read() const { return read_; }

private:
    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TScan*>(self)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) { static_cast<TScan*>(self)->End(); }
    static void XMLCALL OnNamespace(void* self, const XML_Char*, const XML_Char*) { static_cast<TScan*>(self)->GiveUp(); }
    static void XMLCALL OnOther(void* self) { static_cast<TScan*>(self)->GiveUp(); }
    static void XMLCALL OnComment(void* self, const XML_Char*) { static_cast<TScan*>(self)->GiveUp(); }
    static void XMLCALL OnInstruction(void* self, const XML_Char*, const XML_Char*)
    {
        static_cast<TScan*>(self)->GiveUp();
    }
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TScan*>(self)->GiveUp();
    }
    static void XMLCALL OnDeclaration(void* self, const XML_Char* version, const XML_Char* encoding, int)
    {
        // The stream reader takes version 1.0 only; other encodings are left to it.
        auto* scan = static_cast<TScan*>(self);
        if (!version || std::strcmp(version, "1.0") != 0 || (encoding && strcasecmp(encoding, "UTF-8") != 0))
            scan->GiveUp();
    }

    void Start(const XML_Char* name, const XML_Char** attributes);
    void End();
    void StartDevice(const XML_Char** attributes);
    void StartTit(const XML_Char** attributes);
    void ReadPoint(const XML_Char** attributes);
    // An index attribute as ReadIndexAttribute reads it; nothing where that one would fail.
    std::optional<int> Index(const XML_Char** attributes, const char* name);
    void GiveUp();

    const THardConfig& config_;
    const int averagePeriod_;
    const TLoadProgress& progress_;
    XML_Parser parser_ = nullptr;
    int depth_ = 0;
    int skipping_ = 0;   // the level of an element whose content is not read, 0 for none
    TSilos* silos_ = nullptr;
    TTIT* tit_ = nullptr;
    std::vector<TTITPoint> points_;
    // Each sensor's points as read, kept out of the tree until the end; a sensor named again
    // takes the points of its last element, as the stream reader leaves it.
    std::unordered_map<TTIT*, std::vector<TTITPoint>> pointsRead_;
    TPointsRead read_;
    size_t lastCount_ = 0;
    bool gaveUp_ = false;
    bool done_ = false;
};

bool TScan::Run(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Namespaces are the stream reader's to check: expat here refuses a prefix never declared,
    // and a declaration gives up.
    const std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreateNS(nullptr, '\x01'));
    if (!parser)
        return false;
    parser_ = parser.get();
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, OnStart, OnEnd);
    XML_SetStartNamespaceDeclHandler(parser_, OnNamespace);
    XML_SetCommentHandler(parser_, OnComment);
    XML_SetProcessingInstructionHandler(parser_, OnInstruction);
    XML_SetStartCdataSectionHandler(parser_, OnOther);
    XML_SetStartDoctypeDeclHandler(parser_, OnDoctype);
    XML_SetXmlDeclHandler(parser_, OnDeclaration);
    // The stream reader refuses badly encoded octets as it decodes a block, before it reads the
    // markup the block holds; so this reading checks a chunk before it parses any of it. Its
    // chunks are whole numbers of the stream reader's blocks (8 KiB), so it never reads past a
    // point the stream reader reaches.
    std::array<char, 3> carry{};   // a sequence cut by the end of the chunk before
    size_t carried = 0;
    for (;;) {
        auto* buffer = static_cast<char*>(XML_GetBuffer(parser_, kChunk + 3));
        if (!buffer)
            return false;
        std::copy_n(carry.begin(), carried, buffer);
        const qint64 n = file.read(buffer + carried, kChunk);
        if (n < 0)
            return false;
        if (progress_)
            progress_(file.pos());
        size_t incomplete = 0;
        const size_t size = carried + static_cast<size_t>(n);
        if (!ValidUtf8(reinterpret_cast<const unsigned char*>(buffer), size, incomplete) || (n == 0 && incomplete))
            return false;
        // The incomplete tail goes to the parser with the next chunk.
        carried = incomplete;
        std::copy_n(buffer + size - carried, carried, carry.begin());
        // Stopped at the end of the document element, as the stream reader stops there too.
        if (XML_ParseBuffer(parser_, static_cast<int>(size - carried), n == 0) != XML_STATUS_OK || n == 0)
            return done_ && !gaveUp_;
    }
}

void TScan::GiveUp()
{
    gaveUp_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

// Expat may still call a handler or two after being stopped; they change nothing then. The names
// of what is passed over are looked at too: the stream reader reads them all.
void TScan::Start(const XML_Char* name, const XML_Char** attributes)
{
    if (gaveUp_ || done_)
        return;
    for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
        if (!IsPlainName(*attribute))
            return GiveUp();
    if (!IsPlainName(name))
        return GiveUp();
    ++depth_;
    if (skipping_)
        return;
    switch (depth_) {
    case kRoot:
        return;
    case kDevice:
        return StartDevice(attributes);
    case kTit:
        return StartTit(attributes);
    default:
        ReadPoint(attributes);
        skipping_ = depth_;   // what a point holds is passed over
    }
}

void TScan::End()
{
    if (gaveUp_ || done_)
        return;
    if (skipping_ == depth_)
        skipping_ = 0;
    else if (depth_ == kTit && tit_) {
        lastCount_ = points_.size();
        read_.points += static_cast<int64_t>(points_.size());
        pointsRead_[tit_] = std::move(points_);
    }
    if (depth_ == kTit)
        tit_ = nullptr;
    else if (depth_ == kDevice)
        silos_ = nullptr;
    else if (depth_ == kRoot) {
        done_ = true;
        XML_StopParser(parser_, XML_FALSE);
    }
    --depth_;
}

void TScan::StartDevice(const XML_Char** attributes)
{
    // The suspension's number is looked at only when its block exists.
    const auto addr = Index(attributes, "Addr");
    if (!addr)
        return;
    if (TMB* mb = config_.GetMB(*addr)) {
        const auto no = Index(attributes, "No");
        if (!no)
            return;
        silos_ = mb->GetSilos(*no);
    }
    if (!silos_)
        skipping_ = depth_;
}

void TScan::StartTit(const XML_Char** attributes)
{
    const auto no = Index(attributes, "No");
    if (!no)
        return;
    tit_ = silos_->GetTIT(*no);
    if (!tit_) {
        skipping_ = depth_;
        return;
    }
    ++read_.sensors;
    // Sensors polled together have as many points: the last one's count spares the growing.
    points_ = {};
    points_.reserve(lastCount_);
}

void TScan::ReadPoint(const XML_Char** attributes)
{
    const auto timeText = Attribute(attributes, "time");
    const auto valueText = Attribute(attributes, "value");
    if (!timeText || !valueText)
        return GiveUp();
    auto time = ParsePointTime(*timeText);
    if (!time) {
        // The stream reader trims blanks beyond ASCII and may read the time the text holds; the
        // "unixtime" is only for a text neither reads.
        if (!IsAscii(*timeText))
            return GiveUp();
        const auto unixText = Attribute(attributes, "unixtime");
        time = unixText ? ParseUnixPointTime(*unixText) : std::nullopt;
    }
    if (!time)
        return GiveUp();
    TTITPoint point;
    point.SetTime(*time);
    const auto value = ParsePointValue(*valueText);
    if (!value)
        return GiveUp();
    point.Value = *value;
    points_.push_back(point);
}

void TScan::Apply()
{
    for (auto& [tit, points] : pointsRead_) {
        tit->ClearPoints();
        tit->AssignPoints(std::move(points), averagePeriod_);
    }
    pointsRead_.clear();
}

std::optional<int> TScan::Index(const XML_Char** attributes, const char* name)
{
    const auto text = Attribute(attributes, name);
    const auto index = text ? ParseIndex(*text) : std::nullopt;
    if (!index)
        GiveUp();
    return index;
}

} // namespace

bool ScanDataFile(const THardConfig& config, const QString& path, int averagePeriod, TPointsRead& read,
                  const TLoadProgress& progress)
{
    TScan scan(config, averagePeriod, progress);
    if (!scan.Run(path))
        return false;
    scan.Apply();
    read = scan.Read();
    return true;
}
