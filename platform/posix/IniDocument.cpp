/*
 * Splits a settings text into sections of lines and answers look-ups and edits on them, so ToUtf8
 * gives back every untouched line exactly. FromOctets decodes the octets, notes the line break and
 * sorts each parsed line into the current section. sections_ always begins with the headerless
 * unnamed section, so lines before the first header have a home. Reads and SetValue act on the
 * first section and first key whose folded name matches, while DeleteKey and EraseSection remove
 * all that match. ReadableValue and WritableValue undo each other for any value without a line
 * break.
 */
#include "platform/posix/IniDocument.h"

#include "base/CodePage.h"

#include <algorithm>
#include <utility>

namespace {

// No '\n' is needed here: lines are already split at it. '\r' is included, so a stray carriage
// return at a line's end is trimmed like a blank.
constexpr std::string_view kBlanks = " \t\v\f\r";

std::string_view Trim(std::string_view text)
{
    // A text of blanks only gives an empty view; otherwise `last` exists and is at or after
    // `first`.
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The value as a reader sees it: trimmed, then one pair of matching enclosing quotes dropped.
std::string ReadableValue(std::string_view raw)
{
    std::string_view value = Trim(raw);
    // Example: `  "a b" ` trims to `"a b"` and gives `a b`; `"a'` has no matching pair and stays
    // as it is, and so does a lone `"`.
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The value as it is written: quoted when reading it bare would change it.
std::string WritableValue(std::string_view value)
{
    // Example: " x" is written as `" x"` and reads back as " x"; `'a'` is written as `"'a'"`, and
    // since reading drops only one pair, it reads back as `'a'`. An empty value is written bare
    // and reads back empty.
    const bool blankAtEnds = !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                                                kBlanks.find(value.back()) != std::string_view::npos);
    const bool enclosedInQuotes = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
    if (blankAtEnds || enclosedInQuotes)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

bool HasLineBreakOrNul(std::string_view text)
{
    // The explicit length 3 keeps the NUL in the set; the literal alone would end at it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Maps one code point to its lower case, e.g. U+042F to U+044F and Ё (U+0401) to U+0451; U+00D7 is
// not a letter and is skipped; anything outside these ranges is returned unchanged.
char32_t Lower(char32_t cp)
{
    if (cp >= 'A' && cp <= 'Z')
        return cp + 0x20;
    if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7)   // Latin-1 capitals
        return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F)   // А..Я
        return cp + 0x20;
    if (cp >= 0x0400 && cp <= 0x040F)   // Ѐ..Џ, Ё among them
        return cp + 0x50;
    if (cp == 0x0490)   // Ґ
        return 0x0491;
    return cp;
}

} // namespace

std::string FoldIniName(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The length comes from the lead byte alone, e.g. 0xD0 gives 2 and 0xE2 gives 3; a lone
        // continuation byte (0x80–0xBF) gives 0 and is copied as it is.
        const size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > utf8.size()) {
            out += utf8[i++];   // not UTF-8: compared as it stands
            continue;
        }
        // The mask keeps the lead byte's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
        // Example: D0 AF builds 0x42F, which folds to 0x44F and is written back as D1 8F.
        char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        AppendUtf8(out, Lower(cp));
        i += length;
    }
    return out;
}

const std::string& IniDocument::Section::Folded() const
{
    // A static empty string keeps the returned reference valid. The unnamed section folds to "",
    // which is also what FoldedName("") gives, so a look-up of section "" finds the part before
    // the first header, since that part is always first.
    static const std::string unnamed;
    return header ? header->folded : unnamed;
}

std::string IniDocument::FoldedName(std::string_view name)
{
    return FoldIniName(Trim(name));
}

// Kinds: blank or comment stays Blank; '[' up to the last ']' is a Header (text after that ']' is
// ignored); '[' with no ']', a line without '=', or an empty key name is Other; anything else is a
// Key split at its first '='.
IniDocument::Line IniDocument::ParseLine(std::string text)
{
    Line line;
    line.text = std::move(text);
    const std::string_view content = Trim(line.text);
    if (content.empty() || content.front() == ';' || content.front() == '#')
        return line;
    line.kind = Kind::Other;
    if (content.front() == '[') {
        const auto close = content.rfind(']');
        if (close != std::string_view::npos) {
            line.kind = Kind::Header;
            line.name = std::string(Trim(content.substr(1, close - 1)));
            line.folded = FoldIniName(line.name);
        }
        return line;
    }
    const auto equals = content.find('=');
    if (equals == std::string_view::npos)
        return line;
    const std::string_view name = Trim(content.substr(0, equals));
    if (name.empty())
        return line;
    line.kind = Kind::Key;
    line.name = std::string(name);
    line.folded = FoldIniName(name);
    return line;
}

IniDocument IniDocument::FromOctets(std::string_view octets)
{
    IniDocument doc;
    // The byte-order mark is not written back: ToUtf8 emits none.
    if (octets.substr(0, 3) == "\xEF\xBB\xBF")
        octets.remove_prefix(3);
    // The whole text is judged as a unit: one invalid byte anywhere makes every line decode as
    // code page 1251.
    const std::string text = IsValidUtf8(octets) ? std::string(octets) : Cp1251ToUtf8(octets);
    // A single CRLF makes every line be written back with CRLF.
    if (text.find("\r\n") != std::string::npos)
        doc.lineBreak_ = "\r\n";

    // A text ending in '\n' yields no empty last line; ToUtf8 then puts a break after every line,
    // so a final line without one gains it. An empty text leaves only the empty unnamed section.
    size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string lineText = text.substr(start, end - start);
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.pop_back();
        start = end + 1;
        Line line = ParseLine(std::move(lineText));
        // back() always exists, because sections_ starts with the unnamed section and nothing
        // removes it.
        if (line.kind == Kind::Header)
            doc.sections_.push_back(Section{std::move(line), {}});
        else
            doc.sections_.back().body.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::ToUtf8() const
{
    std::string out;
    for (const Section& section : sections_) {
        if (section.header)
            out += section.header->text + lineBreak_;
        for (const Line& line : section.body)
            out += line.text + lineBreak_;
    }
    return out;
}

const IniDocument::Section* IniDocument::FindSection(const std::string& folded) const
{
    for (const Section& section : sections_)
        if (section.Folded() == folded)
            return &section;
    return nullptr;
}

IniDocument::Section* IniDocument::FindSection(const std::string& folded)
{
    // Reuses the const search; the object is non-const in this overload.
    return const_cast<Section*>(std::as_const(*this).FindSection(folded));
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const
{
    const Section* found = FindSection(FoldedName(section));
    if (!found)
        return std::nullopt;
    const std::string foldedKey = FoldedName(key);
    for (const Line& line : found->body) {
        if (line.kind == Kind::Key && line.folded == foldedKey)
            return ReadableValue(std::string_view(line.text).substr(line.text.find('=') + 1));
    }
    return std::nullopt;
}

std::optional<size_t> IniDocument::FirstStrayLine() const
{
    // Counts header and body lines in file order; each line read lies in exactly one section, so
    // the count matches the file's line numbers. A carriage return left inside a line, not at its
    // end, makes it stray.
    size_t number = 0;
    const auto stray = [&number](const Line& line) {
        ++number;
        return line.kind == Kind::Other || HasLineBreakOrNul(line.text);
    };
    for (const Section& section : sections_) {
        if (section.header && stray(*section.header))
            return number;
        for (const Line& line : section.body)
            if (stray(line))
                return number;
    }
    return std::nullopt;
}

bool IniDocument::IsBlank() const
{
    // A single section means no header; a comment line is not blank here, since its trimmed text
    // is not empty.
    return sections_.size() == 1
        && std::all_of(sections_[0].body.begin(), sections_[0].body.end(),
                       [](const Line& line) { return Trim(line.text).empty(); });
}

bool IniDocument::SectionExists(std::string_view section) const
{
    return FindSection(FoldedName(section)) != nullptr;
}

std::vector<std::string> IniDocument::SectionNames() const
{
    std::vector<std::string> names, folded;
    for (const Section& section : sections_) {
        // Duplicates are compared folded, so "[Main]" and "[ MAIN ]" are listed once, as "Main".
        if (!section.header || std::find(folded.begin(), folded.end(), section.Folded()) != folded.end())
            continue;
        folded.push_back(section.Folded());
        names.push_back(section.header->name);
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const
{
    std::vector<std::string> names, folded;
    const Section* found = FindSection(FoldedName(section));
    if (!found)
        return names;
    for (const Line& line : found->body) {
        if (line.kind != Kind::Key || std::find(folded.begin(), folded.end(), line.folded) != folded.end())
            continue;
        folded.push_back(line.folded);
        names.push_back(line.name);
    }
    return names;
}

// Every check runs before anything changes, so a throw leaves the document as it was;
// IniFile::WriteString relies on this to test a write on a scratch document.
void IniDocument::SetValue(std::string_view sectionName, std::string_view keyName, std::string_view value)
{
    const std::string_view section = Trim(sectionName);
    const std::string_view key = Trim(keyName);
    // Octets that are not UTF-8 would make the whole file read back as code page 1251, changing
    // every Cyrillic name in it; whose text they are cannot be told, so they are refused.
    if (!IsValidUtf8(section))
        throw EIniFileError("Имя раздела настроек не является текстом в UTF-8 и не может быть записано");
    if (HasLineBreakOrNul(section) || section.find(']') != std::string_view::npos)
        throw EIniFileError("Имя раздела настроек \"" + std::string(section) + "\" не может быть записано");
    if (!IsValidUtf8(key))
        throw EIniFileError("Имя ключа настроек в разделе \"" + std::string(section) +
                            "\" не является текстом в UTF-8 и не может быть записано");
    if (key.empty() || HasLineBreakOrNul(key) || key.find('=') != std::string_view::npos ||
        key.front() == '[' || key.front() == ';' || key.front() == '#')
        throw EIniFileError("Имя ключа настроек \"" + std::string(key) + "\" не может быть записано");
    if (!IsValidUtf8(value))
        throw EIniFileError("Значение ключа \"" + std::string(key) + "\" раздела \"" + std::string(section) +
                            "\" не является текстом в UTF-8");
    if (HasLineBreakOrNul(value))
        throw EIniFileError("Значение ключа \"" + std::string(key) + "\" раздела \"" + std::string(section) +
                            "\" содержит перевод строки, возврат каретки или нулевой символ");

    // An empty section name finds the unnamed section, so no "[]" header is ever made for it.
    Section* target = FindSection(FoldIniName(section));
    if (!target) {
        Section& last = sections_.back();
        // Example: an empty document gets "[S]" on the first line; a document ending in "k=1" gets
        // a blank line and then "[S]". No blank line is added when the last line is already blank.
        const bool hasText = sections_.size() > 1 || !last.body.empty();
        if (hasText && (last.body.empty() || !Trim(last.body.back().text).empty()))
            last.body.push_back(Line{});
        // Parsed rather than built by hand, so the header's name and folded fields are set as for
        // a header read from a file.
        sections_.push_back(Section{ParseLine("[" + std::string(section) + "]"), {}});
        target = &sections_.back();
    }

    const std::string folded = FoldIniName(key);
    for (Line& line : target->body) {
        if (line.kind == Kind::Key && line.folded == folded) {
            // Only the first matching key is rewritten; its spelling is kept, while blanks around
            // '=' are dropped. Its kind, name and folded fields stay valid, so it is not parsed
            // again.
            line.text = line.name + "=" + WritableValue(value);
            return;
        }
    }
    auto position = target->body.end();
    // Steps back over trailing blank lines, so the new key goes after the last real line and the
    // blank line before the next section stays. Example: a body of "a=1", "", "" inserts at index
    // 1.
    while (position != target->body.begin() && Trim(std::prev(position)->text).empty())
        --position;
    // The checks above make this line parse as a Key: the name is non-empty, holds no '=' and
    // starts with none of '[', ';' and '#'.
    target->body.insert(position, ParseLine(std::string(key) + "=" + WritableValue(value)));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key)
{
    Section* found = FindSection(FoldedName(section));
    if (!found)
        return false;
    const std::string folded = FoldedName(key);
    // Duplicates that Value never sees are removed too.
    const auto removed = std::erase_if(found->body, [&](const Line& line) {
        return line.kind == Kind::Key && line.folded == folded;
    });
    return removed > 0;
}

bool IniDocument::EraseSection(std::string_view section)
{
    const std::string folded = FoldedName(section);
    // `s.header &&` spares the unnamed section, so sections_ never empties; FromOctets and
    // SetValue rely on back().
    const auto removed = std::erase_if(sections_, [&](const Section& s) { return s.header && s.Folded() == folded; });
    return removed > 0;
}
