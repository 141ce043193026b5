#include "Plott.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "PlotOutput.h"
#include "ViewTransform.h"

namespace {

// ---- Reading -------------------------------------------------------------

enum class ReadStatus { Missing, Unreadable, Read };

struct PlotData {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
};

// Reads the whole file in one piece. Only a regular file counts as existing:
// a directory, device or pipe named as a plot is treated as no file, which also
// keeps an endless device such as /dev/zero from hanging the viewer.
ReadStatus ReadPlotFile(const QString& fileName, PlotData& data) {
    const FileDescriptor fd(::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? ReadStatus::Missing : ReadStatus::Unreadable;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadStatus::Missing;
    // The size is a first guess (one more, to see the end without growing): a
    // file still being written may have grown meanwhile.
    std::size_t capacity = static_cast<std::size_t>(info.st_size) + 1;
    data.bytes.reset(new (std::nothrow) char[capacity]);
    data.size = 0;
    while (data.bytes) {
        if (data.size == capacity) {
            std::unique_ptr<char[]> larger(new (std::nothrow) char[capacity * 2]);
            if (larger) std::memcpy(larger.get(), data.bytes.get(), data.size);
            data.bytes = std::move(larger);
            capacity *= 2;
            continue;
        }
        const ssize_t got = ::read(fd.get(), data.bytes.get() + data.size, capacity - data.size);
        if (got == 0) return ReadStatus::Read;
        if (got < 0 && errno != EINTR) return ReadStatus::Unreadable;
        if (got > 0) data.size += static_cast<std::size_t>(got);
    }
    return ReadStatus::Unreadable;  // no memory for it
}

// The data ends at the first 0 byte; line breaks and blanks carry no meaning
// anywhere, not even inside numbers, so they are dropped before the commands
// are cut. Returns the remaining length.
std::size_t PrepareData(char* bytes, std::size_t size) {
    if (const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, size))) {
        size = static_cast<std::size_t>(zero - bytes);
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n' && c != ' ') bytes[kept++] = c;
    }
    return kept;
}

// Decimal digits with an optional sign, within 32 bits.
bool ParseInt32(const char* begin, const char* end, std::int32_t& value) {
    bool negative = false;
    if (begin != end && (*begin == '-' || *begin == '+')) negative = *begin++ == '-';
    if (begin == end) return false;
    std::int64_t magnitude = 0;
    for (; begin != end; ++begin) {
        if (*begin < '0' || *begin > '9') return false;
        magnitude = magnitude * 10 + (*begin - '0');
        if (magnitude > 2147483648LL) return false;
    }
    if (!negative && magnitude > 2147483647LL) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void AppendNumber(std::string& text, std::int64_t value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

// ---- Pen lines -----------------------------------------------------------

constexpr std::array<std::string_view, 6> PenSelectLines = {"SP1;", "SP2;", "SP3;", "SP4;", "SP5;", "SP6;"};

// The pen select an export writes for the drawing pen's colour: the pen whose
// default colour it is. A colour of the user's own palette names the pen that
// holds it, so an export keeps the plot's pens; a colour no pen holds any more
// writes nothing.
std::string_view PenLine(ColorValue color, const std::array<ColorValue, 7>& penColors) {
    for (std::size_t pen = 1; pen <= 6; ++pen) {
        if (DefaultPenColors[pen] == color) return PenSelectLines[pen - 1];
    }
    for (std::size_t pen = 1; pen <= 6; ++pen) {
        if (penColors[pen] == color) return PenSelectLines[pen - 1];
    }
    return {};
}

// ---- The pass ------------------------------------------------------------

constexpr int CommandsPerClockCheck = 16;

class PlotPass {
  public:
    PlotPass(ViewerState& state, PlotCanvas& canvas, int width, int height, const PlotHooks& hooks)
        : state_(state), canvas_(canvas), width_(width), height_(height), hooks_(hooks) {}

    PlotResult Run(const QString& fileName);

  private:
    enum class Outcome { Go, Failed, OutputFailed };

    PlotResult Steps(const QString& fileName);
    void BeginPrint();
    void EndPrint();
    PlotResult Fail(Outcome outcome);
    Outcome Loop(char* data, std::size_t size);
    Outcome HandleCommand(const char* k, std::size_t length);
    Outcome PenCommand(const char* k, std::size_t length);
    Outcome WriteLine(std::string_view text);
    bool Writing() const { return (state_.ExportMode || state_.CropMode) && !state_.OutputFile.isEmpty(); }
    void LetMessagesThrough();
    void MaybeLetMessagesThrough();

    ViewerState& state_;
    PlotCanvas& canvas_;
    const int width_;
    const int height_;
    const PlotHooks& hooks_;
    PlotOutput output_;
    bool printing_ = false;
    long double savedScale_ = 0;
    std::int32_t printPanX_ = 0, printPanY_ = 0;
    int commandsSinceCheck_ = 0;
    std::chrono::steady_clock::time_point lastMessages_;
    std::string exportLine_;  // reused, so writing a line allocates nothing
};

PlotResult PlotPass::Run(const QString& fileName) {
    try {
        return Steps(fileName);
    } catch (...) {
        // A hook or the canvas raised: the pass ends where it is, as at any error.
        return Fail(Outcome::Failed);
    }
}

PlotResult PlotPass::Steps(const QString& fileName) {
    if (state_.PrintMode) BeginPrint();
    PlotData data;
    switch (ReadPlotFile(fileName, data)) {
        case ReadStatus::Missing:
            EndPrint();
            // The export or crop asked for is spent: it must not fall on a later plot.
            state_.ExportMode = false;
            return {PlotEnd::NoFile, false, {}};
        case ReadStatus::Unreadable:
            return Fail(Outcome::Failed);
        case ReadStatus::Read:
            break;
    }
    if (Writing()) {
        if (!output_.Open(state_.OutputFile)) return Fail(Outcome::OutputFailed);
        if (const Outcome out = WriteLine("IN;"); out != Outcome::Go) return Fail(out);
    }
    state_.MaxX = 0;
    state_.MaxY = 0;
    LetMessagesThrough();

    if (const Outcome out = Loop(data.bytes.get(), PrepareData(data.bytes.get(), data.size)); out != Outcome::Go) {
        return Fail(out);
    }
    canvas_.Flush();
    if (state_.CropMode) {
        if (const Outcome out = WriteLine("PU0,0;SP0;PG;"); out != Outcome::Go) return Fail(out);
    }
    if ((state_.ExportMode || state_.CropMode) && !output_.Close()) return Fail(Outcome::OutputFailed);
    state_.ExportMode = false;
    state_.LastOutside = false;
    EndPrint();
    state_.PlotFormat = PlotFormatOf(state_.MaxX, state_.MaxY);
    state_.ExportScale = 1.0L;
    return {PlotEnd::Finished, false, {}};
}

// The page shows what the screen shows: ViewWidth plot units across the page.
void PlotPass::BeginPrint() {
    printing_ = true;
    savedScale_ = state_.ScaleFactor;
    state_.ScaleFactor = ScaleFor(state_.ViewWidth, width_);
    printPanX_ = PixelPan(state_.PanX, state_.ScaleFactor);
    printPanY_ = PixelPan(state_.PanY, state_.ScaleFactor);
    canvas_.SetPenInsideFrame();
}

void PlotPass::EndPrint() {
    if (!printing_) return;
    state_.ScaleFactor = savedScale_;
    printing_ = false;
}

PlotResult PlotPass::Fail(Outcome outcome) {
    try {
        canvas_.Flush();
    } catch (...) {
        // Whatever the canvas could not put out is lost; the state below still must be put right.
    }
    const bool outputFailed = !output_.Close() || outcome == Outcome::OutputFailed;
    state_.ExportMode = false;
    EndPrint();
    return {PlotEnd::Failed, outputFailed, outputFailed ? state_.OutputFile : QString()};
}

PlotPass::Outcome PlotPass::Loop(char* data, std::size_t size) {
    const char* const end = data + size;
    const char* command = data;  // the first command has no leading ';'
    const char* searchFrom = data;
    while (!state_.AbortDraw) {
        const std::size_t left = static_cast<std::size_t>(end - searchFrom);
        const auto* semicolon = static_cast<const char*>(std::memchr(searchFrom, ';', left));
        if (semicolon == nullptr) break;  // text after the last ';' is never executed
        if (const Outcome out = HandleCommand(command, static_cast<std::size_t>(semicolon - command));
            out != Outcome::Go) {
            return out;
        }
        command = semicolon;
        searchFrom = semicolon + 1;
    }
    return Outcome::Go;
}

// k is the command text including its leading ';' (none for the first).
PlotPass::Outcome PlotPass::HandleCommand(const char* k, std::size_t length) {
    if (state_.BlackPens) {
        canvas_.SetPenColor(Colors::Black);
    } else if (length == 4 && k[0] == ';' && k[1] == 'S' && k[2] == 'P' && k[3] >= '1' && k[3] <= '6') {
        canvas_.SetPenColor(state_.PenColors[static_cast<std::size_t>(k[3] - '0')]);
    }
    if (Writing() && length >= 3 && k[length - 1] != '0' && k[length - 2] == 'P' && k[length - 3] == 'S') {
        const std::string_view line = PenLine(canvas_.PenColor(), state_.PenColors);
        if (!line.empty()) {
            if (const Outcome out = WriteLine(line); out != Outcome::Go) return out;
        }
    }
    return length > 4 ? PenCommand(k, length) : Outcome::Go;
}

PlotPass::Outcome PlotPass::PenCommand(const char* k, std::size_t length) {
    const char* mnemonic = nullptr;
    if (k[1] == 'P' && k[2] == 'U') mnemonic = "PU";
    if (k[1] == 'P' && k[2] == 'D') mnemonic = "PD";
    if (mnemonic == nullptr) return Outcome::Failed;

    // X is the field before the last comma, Y the one after it.
    const char* const params = k + 3;
    const char* const end = k + length;
    const char* lastComma = end;
    while (lastComma != params && *(lastComma - 1) != ',') --lastComma;
    if (lastComma == params) return Outcome::Failed;
    --lastComma;
    const char* xBegin = lastComma;
    while (xBegin != params && *(xBegin - 1) != ',') --xBegin;
    std::int32_t x = 0, y = 0;
    if (!ParseInt32(xBegin, lastComma, x) || !ParseInt32(lastComma + 1, end, y)) return Outcome::Failed;

    const std::int32_t panX = printing_ ? printPanX_ : state_.PixelPanX;
    const std::int32_t panY = printing_ ? printPanY_ : state_.PixelPanY;
    const auto device = PlotToDevice(x, y, state_.ScaleFactor, panX, panY, height_);
    if (!device) return Outcome::Failed;
    if (!state_.PrintMode && !state_.ExportMode) MaybeLetMessagesThrough();

    std::string clipLine;
    if (state_.CropMode) {
        state_.ClipScale = state_.ScaleFactor;
        if (hooks_.BresenClip) clipLine = hooks_.BresenClip(mnemonic, device->x(), device->y());
    } else if (mnemonic[1] == 'U') {
        canvas_.MoveTo(device->x(), device->y());
    } else {
        canvas_.LineTo(device->x(), device->y());
    }

    if (state_.ExportMode) {
        const auto ex = RoundHalfEven(static_cast<long double>(x) * state_.FormatRatio * state_.ExportScale);
        const auto ey = RoundHalfEven(static_cast<long double>(y) * state_.FormatRatio * state_.ExportScale);
        if (!ex || !ey) return Outcome::Failed;
        exportLine_.assign(mnemonic, 2);
        AppendNumber(exportLine_, *ex);
        exportLine_ += ',';
        AppendNumber(exportLine_, *ey);
        exportLine_ += ';';
        if (const Outcome out = WriteLine(exportLine_); out != Outcome::Go) return out;
    }
    if (state_.CropMode && !clipLine.empty()) {
        if (const Outcome out = WriteLine(clipLine); out != Outcome::Go) return out;
    }
    state_.MaxX = std::max(state_.MaxX, x);
    state_.MaxY = std::max(state_.MaxY, y);
    return Outcome::Go;
}

// A line to a target that is not open (an empty OutputFile) fails like a line
// that cannot be written.
PlotPass::Outcome PlotPass::WriteLine(std::string_view text) {
    if (!output_.IsOpen() || !output_.WriteLine(text)) return Outcome::OutputFailed;
    return Outcome::Go;
}

void PlotPass::LetMessagesThrough() {
    canvas_.Flush();
    if (hooks_.LetMessagesThrough) hooks_.LetMessagesThrough();
    lastMessages_ = std::chrono::steady_clock::now();
    commandsSinceCheck_ = 0;
}

// Reading the clock costs more than a short command, so it is read only every
// few commands; a person still sees a key stop the pass at once.
void PlotPass::MaybeLetMessagesThrough() {
    if (hooks_.MessageInterval.count() > 0) {
        if (++commandsSinceCheck_ < CommandsPerClockCheck) return;
        commandsSinceCheck_ = 0;
        if (std::chrono::steady_clock::now() - lastMessages_ < hooks_.MessageInterval) return;
    }
    LetMessagesThrough();
}

}  // namespace

PlotResult DoPlot(ViewerState& state, const QString& fileName, PlotCanvas& canvas, int width, int height,
                  const PlotHooks& hooks) {
    PlotPass pass(state, canvas, width, height, hooks);
    return pass.Run(fileName);
}
