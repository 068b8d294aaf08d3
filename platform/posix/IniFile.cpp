/*
 * Keeps an IniDocument copy of a settings file and loads it again whenever the file's stat stamp
 * changes. Each write becomes a Change closure: it is applied to the copy, queued in pending_, and
 * committed either at once or at the outermost EndUpdate. Commit reloads the file under a
 * process-wide mutex, replays every pending change over the current text and replaces the file
 * atomically, so changes others made in between survive. A file that fails the knownSection_
 * checks counts as unreadable and is never overwritten; its pending changes stay queued and are
 * replayed over each reload.
 */
#include "platform/posix/IniFile.h"

#include "platform/posix/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <sys/stat.h>

namespace {

// Writes of every IniFile in the process, so that two objects over one file never interleave
// their read-change-replace steps.
std::mutex& WriteLock()
{
    static std::mutex lock;
    return lock;
}

bool ParseDigits(std::string_view digits, int base, uint64_t& value)
{
    // Empty digits are refused. from_chars for an unsigned type takes no sign, and with base 16 it
    // takes no "0x".
    if (digits.empty() || digits.size() > 20)
        return false;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return error == std::errc() && end == digits.data() + digits.size();
}

bool ParseInteger(std::string_view text, int32_t& result)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    uint64_t magnitude = 0;
    // Example: "-$10" has magnitude 16, gives bits 0xFFFFFFF0 and yields -16; "$100000000" exceeds
    // 32 bits and is refused.
    if (text.starts_with('$') || text.starts_with("0x") || text.starts_with("0X")) {
        // Hexadecimal takes the whole 32 bits ("$FFFFFFFF" is -1), as settings written by
        // older programs expect.
        if (!ParseDigits(text.substr(text.front() == '$' ? 1 : 2), 16, magnitude) || magnitude > 0xFFFFFFFFull)
            return false;
        const auto bits = static_cast<uint32_t>(negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude));
        result = static_cast<int32_t>(bits);
        return true;
    }
    // Only digits may follow the sign, so "5x" and "1 000" are refused.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    // The bounds allow -2147483648 but not 2147483648; the negation goes through int64 so the
    // minimum does not overflow.
    if (!ParseDigits(text, 10, magnitude) || magnitude > (negative ? 2147483648ull : 2147483647ull))
        return false;
    result = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseFloat(std::string_view text, double& result)
{
    std::string number(text);
    // from_chars does not take a leading '+', so it is dropped here.
    if (!number.empty() && number.front() == '+')
        number.erase(0, 1);
    // Only digits, one decimal separator (point or comma), a sign and an exponent; no "inf" or
    // "nan", which the settings never hold.
    if (number.find_first_not_of("0123456789.,eE+-") != std::string::npos)
        return false;
    if (std::count_if(number.begin(), number.end(), [](char c) { return c == '.' || c == ','; }) > 1)
        return false;
    // Example: "1,5" becomes "1.5" and reads as 1.5; "1.2,3" was already refused for its two
    // separators.
    std::replace(number.begin(), number.end(), ',', '.');
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    return error == std::errc() && end == number.data() + number.size() && !number.empty();
}

} // namespace

IniFile::IniFile(std::string path, SectionFilter knownSection)
    : path_(std::move(path)), knownSection_(std::move(knownSection))
{
}

IniFile::Stamp IniFile::CurrentStamp() const
{
    struct stat st {};
    // Any stat failure, a missing file among them, gives a default Stamp.
    if (stat(path_.c_str(), &st) != 0)
        return {};
    // Nanoseconds are folded into one number, e.g. 2 s and 5 ns give 2000000005.
    return Stamp{true, st.st_dev, st.st_ino, st.st_size,
                 static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void IniFile::Load() const
{
    std::string octets;
    // The stamp is taken before the read: a change made during the read leaves the stamp older
    // than the text, so the next Fresh loads again instead of missing the change.
    stamp_ = CurrentStamp();
    switch (ReadWholeFile(path_, octets, &loadError_)) {
    case ReadResult::Ok:
    // A missing file loads as an empty document that is Ok, so the first write creates it.
    case ReadResult::Missing:
        doc_ = IniDocument::FromOctets(octets);
        state_ = LoadState::Ok;
        if (!knownSection_)
            break;
        // Example: a file of another kind opened by mistake, holding lines without '=' or only
        // unknown sections, becomes Unreadable and is never overwritten. Text with keys but no
        // named section at all fails the second check.
        if (const auto stray = doc_.FirstStrayLine())
            loadError_ = "строка " + std::to_string(*stray) + " не является строкой INI-файла";
        else if (!doc_.IsBlank() && std::ranges::none_of(doc_.SectionNames(), knownSection_))
            loadError_ = "в нём нет ни одного раздела настроек программы";
        else
            break;
        doc_ = IniDocument();
        state_ = LoadState::Unreadable;
        break;
    case ReadResult::Failed:
        doc_ = IniDocument();
        state_ = LoadState::Unreadable;
        break;
    }
    loaded_ = true;
}

const IniDocument& IniFile::Fresh() const
{
    // Inside an update the copy holds changes not yet on disk: keep it.
    if (!loaded_ || (updateDepth_ == 0 && CurrentStamp() != stamp_)) {
        Load();
        // Changes not yet committed, e.g. after a failed Commit, are laid over the fresh text
        // again.
        for (const Change& change : pending_)
            change(doc_);
    }
    return doc_;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    return Fresh().Value(section, key).value_or(std::string(defaultValue));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    const auto text = Fresh().Value(section, key);
    int32_t value = 0;
    return text && ParseInteger(*text, value) ? value : defaultValue;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    // "0" is false and any other integer true; a text that is not an integer gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double IniFile::ReadFloat(std::string_view section, std::string_view key, double defaultValue) const
{
    const auto text = Fresh().Value(section, key);
    double value = 0;
    return text && ParseFloat(*text, value) ? value : defaultValue;
}

bool IniFile::SectionExists(std::string_view section) const
{
    return Fresh().SectionExists(section);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const
{
    return Fresh().ValueExists(section, key);
}

std::vector<std::string> IniFile::ReadSections() const
{
    return Fresh().SectionNames();
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const
{
    return Fresh().KeyNames(section);
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    // Check the name and value now, so that a bad one fails at its own write, not at EndUpdate.
    try {
        // Inside an update with a refused list, the message is collected and only this write is
        // skipped, so the rest of the update goes on.
        IniDocument().SetValue(section, key, value);
    } catch (const EIniFileError& error) {
        if (updateDepth_ == 0 || !refused_)
            throw;
        refused_->push_back(error.Message());
        return;
    }
    // Copies are captured: the closure is replayed at later reloads and commits, long after these
    // views may be gone.
    Apply([s = std::string(section), k = std::string(key), v = std::string(value)](IniDocument& doc) {
        doc.SetValue(s, k, v);
    });
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value)
{
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(std::string_view section, std::string_view key, double value)
{
    char buffer[64];
    // General format with 15 significant digits gives, e.g., "0.1" or "1e+20", both of which
    // ParseFloat accepts.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    WriteString(section, key, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

void IniFile::DeleteKey(std::string_view section, std::string_view key)
{
    Apply([s = std::string(section), k = std::string(key)](IniDocument& doc) { doc.DeleteKey(s, k); });
}

void IniFile::EraseSection(std::string_view section)
{
    Apply([s = std::string(section)](IniDocument& doc) { doc.EraseSection(s); });
}

void IniFile::BeginUpdate(std::vector<std::string>* refused)
{
    // Nested calls only count; the outermost one loads the copy and marks where this update's
    // changes begin, after any older uncommitted ones.
    if (updateDepth_++ > 0)
        return;
    Fresh();
    updateStart_ = pending_.size();
    refused_ = refused;
}

void IniFile::EndUpdate()
{
    // An EndUpdate with no update open does nothing; depth is already back to 0 when Commit
    // throws.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    refused_ = nullptr;
    Commit();
}

void IniFile::AbandonUpdate()
{
    if (updateDepth_ == 0)
        return;
    // The whole nesting is dropped at once, along with only this update's changes; older pending
    // ones stay queued.
    updateDepth_ = 0;
    refused_ = nullptr;
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(updateStart_), pending_.end());
    loaded_ = false;   // the copy holds the dropped changes: read afresh at the next use
}

void IniFile::Apply(Change change)
{
    // Loads first, so the change lands on the current copy and not on a stale one.
    Fresh();
    change(doc_);
    pending_.push_back(std::move(change));
    if (updateDepth_ == 0)
        Commit();
}

void IniFile::Commit()
{
    if (pending_.empty())
        return;
    // The mutex orders writers within this process only; changes by other programs are caught by
    // the reload that follows.
    std::lock_guard guard(WriteLock());
    Load();   // the file as it is now: another object or program may have changed it
    // Applied even to a file that cannot be read, so that the changes can be kept elsewhere.
    for (const Change& change : pending_)
        change(doc_);
    if (state_ == LoadState::Unreadable)
        throw EIniFileError("Файл настроек \"" + path_ + "\" не читается (" + loadError_ +
                            "), и он не будет перезаписан");
    std::string error;
    if (!WriteFileAtomically(path_, doc_.ToUtf8(), &error))
        throw EIniFileError("Не удалось записать файл настроек \"" + path_ + "\": " + error);
    // The queue is cleared only after the write succeeds, so a failure keeps the changes for the
    // next commit; the new stamp stops this object's own write from forcing a reload.
    pending_.clear();
    stamp_ = CurrentStamp();
}

std::string IniFile::ReadError() const
{
    Fresh();
    // "?" stands in for an empty message, so an unreadable file never reports an empty error.
    return state_ == LoadState::Unreadable ? (loadError_.empty() ? std::string("?") : loadError_) : std::string();
}

std::string IniFile::PendingText() const
{
    // The copy Fresh returns carries the pending changes, replayed if it was reloaded, so this is
    // the text a successful commit would write.
    return pending_.empty() ? std::string() : Fresh().ToUtf8();
}
