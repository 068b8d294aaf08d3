/*
 * Turns a user's procedure text into a compilable function main, compiles and loads it once, and
 * runs it for each reading with Ri and U1..U4 set as integer globals. WrapScript records in
 * TWrappedScript how the user's lines were shifted, so ToUser can map compile and run-time error
 * places back to the user's own line and column. SetScript must succeed before Execute or
 * Calculate will run; SetReading and SetRi only change the inputs for the next run.
 */
#include "core/PSExpress.h"
#include "core/script/Ascii.h"

#include "core/PSExportFunctions.h"
#include "core/script/Fault.h"


namespace {

const char* const kInputNames[5] = {"Ri", "U1", "U2", "U3", "U4"};

// Counts UTF-8 characters by skipping continuation octets (10xxxxxx): "Ом" is four octets but two
// characters.
uint32_t CharacterCount(const std::string& text)
{
    uint32_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    return n;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    // Lines end with CR LF, LF or CR, as a multi-line editor's text may hold any of them.
    std::vector<std::string> lines;
    // An empty text has no lines. A text ending in a line break gets an empty last line, which
    // WrapScript never passes because it trims first.
    if (text.empty())
        return lines;
    size_t start = 0;
    for (;;) {
        size_t stop = start;
        while (stop < text.size() && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        if (stop == text.size()) {
            lines.emplace_back(text, start);
            return lines;
        }
        lines.emplace_back(text, start, stop - start);
        start = stop + ((text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n') ? 2 : 1);
    }
}

// lowerWord must already be lower case, because only the text's letters are lowered; the match is
// ASCII only.
bool ContainsNoCase(const std::string& text, const char* lowerWord)
{
    const size_t n = std::char_traits<char>::length(lowerWord);
    for (size_t i = 0; i + n <= text.size(); ++i) {
        if (script::AsciiLower(text[i]) != lowerWord[0])
            continue;
        size_t k = 1;
        while (k < n && script::AsciiLower(text[i + k]) == lowerWord[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

} // namespace

std::string TWrappedScript::Text() const
{
    size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

script::SourcePos TWrappedScript::ToUser(script::SourcePos pos) const
{
    // For an empty text, every place maps to the point just after the trimmed blanks.
    if (userLineCount == 0)
        return {1 + trimmedLines, 1 + trimmedColumns};
    if (pos.line >= firstUserLine && pos.line < firstUserLine + userLineCount) {
        const uint32_t k = pos.line - firstUserLine;
        uint32_t column = pos.column;
        if (k == 0)
            column = (column > firstLinePrefix ? column - firstLinePrefix : 1) + trimmedColumns;
        return {k + 1 + trimmedLines, column};
    }
    // Places in added lines map to the column after the user's last character; only a one-line
    // text adds the trimmed blanks to that column.
    return {trimmedLines + userLineCount, lastLineLength + 1 + (userLineCount == 1 ? trimmedColumns : 0)};
}

TWrappedScript TPSExpress::WrapScript(const std::string& text)
{
    TWrappedScript w;
    // 1. Trim the text (everything up to a blank, control characters included) and split it.
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') {
        const char c = text[begin];
        // A CR LF counts as one line (through its LF), and a lone CR or LF counts as one line
        // each. Each new line restarts the column count, so trimmedColumns holds only the blanks
        // on the line where the text starts. Example: "\r\n  x" gives one line and two columns.
        if (c == '\n' || (c == '\r' && (begin + 1 >= end || text[begin + 1] != '\n'))) {
            ++w.trimmedLines;
            w.trimmedColumns = 0;
        } else if (c != '\r') {
            ++w.trimmedColumns;
        }
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    const std::string trimmed = text.substr(begin, end - begin);
    w.lines = SplitLines(trimmed);
    w.userLineCount = static_cast<uint32_t>(w.lines.size());
    if (!w.lines.empty())
        w.lastLineLength = CharacterCount(w.lines.back());

    // 2. A text without "result" is a bare expression.
    if (!ContainsNoCase(trimmed, "result")) {
        if (w.lines.empty())
            w.lines.emplace_back("result:=");
        else
            w.lines[0] = "result:=" + w.lines[0];
        w.firstLinePrefix = 8;
        // The closing ";" goes on its own line, so the user's last line and lastLineLength stay
        // unchanged.
        w.lines.emplace_back(";");
    }
    // 3. The header.
    w.lines.insert(w.lines.begin(), "function main : Variant;");
    w.firstUserLine = 2;
    // 4. A block around a text without "begin" (exactly this spelling).
    if (trimmed.find("begin") == std::string::npos) {
        w.lines.insert(w.lines.begin() + 1, "begin");
        w.lines.emplace_back("end;");
        w.firstUserLine = 3;
    }
    return w;
}

TPSExpress::TPSExpress(int32_t U1, int32_t U2, int32_t U3, int32_t U4, int32_t Ri)
    : u_{U1, U2, U3, U4}, ri_(Ri)
{
    RegisterScriptFunctions(executer_);
}

TPSExpress::~TPSExpress() = default;

void TPSExpress::SetScript(const std::string& text)
{
    // Cleared first, so if the text fails to build, Execute throws instead of running the earlier
    // program.
    main_ = -1;
    wrapped_ = WrapScript(text);
    script::Compiler compiler;
    compiler.AddUsesHandler([this](script::Compiler& c, const std::string& unit) {
        // The first registration is stored in a variable before the ||, so both declaration
        // handlers run for every unit.
        const bool declared = RegisterScriptDeclarations(c, unit);
        return DeclareInputs(c, unit) || declared;
    });
    std::shared_ptr<const script::Program> program;
    try {
        program = compiler.Compile(wrapped_.Text());
    } catch (const script::CompileError& e) {
        const script::SourcePos place = wrapped_.ToUser(e.Pos());
        throw EPSCompilerException("Ошибка в выражении: (" + script::DescribeError(e.Reason(), place) + ")", place);
    }
    if (!executer_.Load(program))
        throw EPSCompilerException("Скрипт не загружен.");
    const int main = executer_.FindFunction("main");
    if (main < 0)
        throw EPSCompilerException("Нет функции main.");
    for (int i = 0; i < 5; ++i)
        inputs_[i] = executer_.FindGlobal(kInputNames[i]);
    // Set last, only after loading and the lookup of main have succeeded.
    main_ = main;
}

bool TPSExpress::DeclareInputs(script::Compiler& compiler, const std::string& unitName)
{
    if (unitName != "SYSTEM")
        return false;
    for (const char* name : kInputNames)
        compiler.AddVariable(name, "integer");
    return true;
}

void TPSExpress::SetInputs(script::Machine& executer)
{
    const int32_t values[5] = {ri_, u_[0], u_[1], u_[2], u_[3]};
    for (int i = 0; i < 5; ++i)
        if (inputs_[i] >= 0)
            executer.SetGlobalInteger(inputs_[i], values[i]);
}

void TPSExpress::SetReading(int32_t U1, int32_t U2, int32_t U3, int32_t U4)
{
    u_[0] = U1;
    u_[1] = U2;
    u_[2] = U3;
    u_[3] = U4;
}

void TPSExpress::Execute(script::Value& result)
{
    if (main_ < 0)
        throw EPSCompilerException("Скрипт не выполнен. (" + executer_.LastError() + ")");
    // Each run starts as on a freshly loaded script, so compiling once changes no result.
    executer_.ResetGlobals();
    SetInputs(executer_);
    try {
        result = executer_.Call(main_);
    } catch (const script::RuntimeError& e) {
        // Run-time error places are mapped back to the user's text, as compile errors are.
        throw EScriptRuntimeError("Ошибка выполнения скрипта. "
                                  + script::DescribeError(e.Reason(), wrapped_.ToUser(e.Pos())));
    }
}

double TPSExpress::Calculate()
{
    script::Value result;
    Execute(result);
    try {
        // The result variant must convert to a real; a conversion fault is raised as
        // EScriptRuntimeError.
        return script::ToReal(result);
    } catch (const script::Fault& f) {
        throw EScriptRuntimeError(std::string("Ошибка выполнения скрипта. Результат не является числом: ") + f.what());
    }
}

double TPSExpress::Evaluate(const std::string& text, int32_t Ri, int32_t U1, int32_t U2, int32_t U3, int32_t U4)
{
    // A new runner is made on each call, so the text is compiled again for every evaluation.
    TPSExpress express(U1, U2, U3, U4, Ri);
    express.SetScript(text);
    return express.Calculate();
}
