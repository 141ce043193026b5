#include "Plott.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "HpglWriter.h"
#include "PlotReader.h"
#include "ViewTransform.h"

namespace {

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

// Grows a box that starts out empty (Left > Right).
void Include(PlotBox& box, std::int32_t x, std::int32_t y) {
    box.Left = std::min(box.Left, x);
    box.Right = std::max(box.Right, x);
    box.Bottom = std::min(box.Bottom, y);
    box.Top = std::max(box.Top, y);
}

constexpr PlotBox EmptyBox = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};

// The writer a mode has: none for the screen and for printing.
std::unique_ptr<PlotWriter> WriterFor(const PlotRequest& request, const PlotHooks& hooks) {
    if (const auto* exportPass = std::get_if<ExportPass>(&request.Mode)) {
        return std::make_unique<HpglWriter>(*exportPass, request.Pens.Colors);
    }
    if (const auto* cropPass = std::get_if<CropPass>(&request.Mode)) {
        return std::make_unique<CropWriter>(*cropPass, request.Pens.Colors, hooks.BresenClip);
    }
    return nullptr;
}

constexpr int CommandsPerClockCheck = 16;

class PlotPass {
  public:
    PlotPass(const PlotRequest& request, PlotCanvas& canvas, const PlotHooks& hooks);

    PlotResult Run();

  private:
    enum class Outcome { Go, Failed, OutputFailed };

    PlotResult Steps();
    PlotResult Fail(Outcome outcome);
    Outcome Loop();
    Outcome HandleCommand(std::string_view k);
    Outcome PenCommand(std::string_view k);
    static Outcome From(WriteStatus status);
    void LetMessagesThrough();
    void MaybeLetMessagesThrough(bool blockRead = false);
    void CloseResult(PlotResult& result);

    const PlotRequest& request_;
    PlotCanvas& canvas_;
    const PlotHooks& hooks_;
    const std::unique_ptr<PlotWriter> writer_;
    CropWriter* const cropWriter_;   // writer_ when cropping: it draws nothing
    HpglWriter* const hpglWriter_;   // writer_ when exporting: called directly, once per command
    const bool letMessagesThrough_;  // between commands: screen and crop passes
    long double scale_;
    std::int32_t panX_, panY_;
    int height_;
    PlotReader reader_;
    bool stopped_ = false;
    std::optional<PlotExtent> extent_;
    PlotBox drawn_ = EmptyBox;
    bool penUp_ = false;  // the pen stands at (penX_, penY_) after a PU
    std::int32_t penX_ = 0, penY_ = 0;
    int commandsSinceCheck_ = 0;
    std::chrono::steady_clock::time_point lastMessages_;
};

PlotPass::PlotPass(const PlotRequest& request, PlotCanvas& canvas, const PlotHooks& hooks)
    : request_(request),
      canvas_(canvas),
      hooks_(hooks),
      writer_(WriterFor(request, hooks)),
      cropWriter_(std::holds_alternative<CropPass>(request.Mode) ? static_cast<CropWriter*>(writer_.get()) : nullptr),
      hpglWriter_(std::holds_alternative<ExportPass>(request.Mode) ? static_cast<HpglWriter*>(writer_.get()) : nullptr),
      // Without hooks (a headless render) there is nothing to let through.
      letMessagesThrough_(
          (std::holds_alternative<ScreenPass>(request.Mode) || std::holds_alternative<CropPass>(request.Mode)) &&
          (hooks.LetMessagesThrough || hooks.StopRequested)),
      scale_(request.View.ScaleFactor),
      height_(request.View.Device.height()) {
    if (const auto* print = std::get_if<PrintPass>(&request.Mode)) {
        // The page shows what the screen shows: ViewWidth plot units across the page.
        scale_ = ScaleFor(request.View.ViewWidth, print->Page.width());
        height_ = print->Page.height();
    }
    panX_ = PixelPan(request.View.PanX, scale_);
    panY_ = PixelPan(request.View.PanY, scale_);
}

PlotResult PlotPass::Run() {
    try {
        return Steps();
    } catch (...) {
        // A hook or the canvas raised: the pass ends where it is, as at any error.
        return Fail(Outcome::Failed);
    }
}

PlotResult PlotPass::Steps() {
    if (std::holds_alternative<PrintPass>(request_.Mode)) canvas_.SetPenInsideFrame();
    switch (reader_.Open(request_.File)) {
        case PlotReader::OpenStatus::Missing:
            return {PlotEnd::NoFile, false, {}, {}, {}, {}};
        case PlotReader::OpenStatus::Unreadable:
            return Fail(Outcome::Failed);
        case PlotReader::OpenStatus::Ready:
            break;
    }
    if (writer_) {
        if (const Outcome out = From(writer_->Open()); out != Outcome::Go) return Fail(out);
    }
    extent_.emplace();
    LetMessagesThrough();

    if (const Outcome out = Loop(); out != Outcome::Go) return Fail(out);
    canvas_.Flush();
    if (writer_) {
        if (const Outcome out = From(writer_->Finish()); out != Outcome::Go) return Fail(out);
    }
    PlotResult result{PlotEnd::Finished, false, {}, extent_, PlotFormatOf(extent_->MaxX, extent_->MaxY), {}};
    CloseResult(result);
    return result;
}

PlotResult PlotPass::Fail(Outcome outcome) {
    try {
        canvas_.Flush();
    } catch (...) {
        // Whatever the canvas could not put out is lost; the writer below still must be closed.
    }
    const bool outputFailed = (writer_ && !writer_->Abandon()) || outcome == Outcome::OutputFailed;
    PlotResult result{PlotEnd::Failed, outputFailed, {}, extent_, {}, {}};
    if (outputFailed && writer_) result.Target = writer_->Target();
    CloseResult(result);
    return result;
}

void PlotPass::CloseResult(PlotResult& result) {
    if (cropWriter_) result.Walk = cropWriter_->Walk();
    if (result.Extent && drawn_.Left <= drawn_.Right) result.Extent->Drawn = drawn_;
}

PlotPass::Outcome PlotPass::From(WriteStatus status) {
    switch (status) {
        case WriteStatus::Ok:
            return Outcome::Go;
        case WriteStatus::BadPlot:
            return Outcome::Failed;
        case WriteStatus::OutputFailed:
            return Outcome::OutputFailed;
    }
    return Outcome::Failed;
}

PlotPass::Outcome PlotPass::Loop() {
    std::string_view command;
    while (!stopped_) {
        switch (reader_.Next(command)) {
            case PlotReader::Step::Command:
                if (const Outcome out = HandleCommand(command); out != Outcome::Go) return out;
                break;
            case PlotReader::Step::Block:
                // A file of blanks, or one long command, still lets a key through.
                if (letMessagesThrough_) MaybeLetMessagesThrough(true);
                break;
            case PlotReader::Step::End:
                return Outcome::Go;
            case PlotReader::Step::Error:
            case PlotReader::Step::Malformed:
                return Outcome::Failed;
        }
    }
    return Outcome::Go;
}

// k is the command text including its leading ';' (none for the first).
PlotPass::Outcome PlotPass::HandleCommand(std::string_view k) {
    const std::size_t length = k.size();
    if (request_.Pens.Black) {
        canvas_.SetPenColor(Colors::Black);
    } else if (length == 4 && k[0] == ';' && k[1] == 'S' && k[2] == 'P' && k[3] >= '1' && k[3] <= '6') {
        canvas_.SetPenColor(request_.Pens.Colors[static_cast<std::size_t>(k[3] - '0')]);
    }
    if (writer_ && length >= 3 && k[length - 1] != '0' && k[length - 2] == 'P' && k[length - 3] == 'S') {
        if (const Outcome out = From(writer_->SelectPen(canvas_.PenColor())); out != Outcome::Go) return out;
    }
    return length > 4 ? PenCommand(k) : Outcome::Go;
}

PlotPass::Outcome PlotPass::PenCommand(std::string_view k) {
    bool down;
    if (k[1] == 'P' && k[2] == 'U') {
        down = false;
    } else if (k[1] == 'P' && k[2] == 'D') {
        down = true;
    } else {
        return Outcome::Failed;
    }

    // X is the field before the last comma, Y the one after it.
    const char* const params = k.data() + 3;
    const char* const end = k.data() + k.size();
    const char* lastComma = end;
    while (lastComma != params && *(lastComma - 1) != ',') --lastComma;
    if (lastComma == params) return Outcome::Failed;
    --lastComma;
    const char* xBegin = lastComma;
    while (xBegin != params && *(xBegin - 1) != ',') --xBegin;
    std::int32_t x = 0, y = 0;
    if (!ParseInt32(xBegin, lastComma, x) || !ParseInt32(lastComma + 1, end, y)) return Outcome::Failed;

    const auto device = PlotToDevice(x, y, scale_, panX_, panY_, height_);
    if (!device) return Outcome::Failed;
    if (letMessagesThrough_) MaybeLetMessagesThrough();

    if (!cropWriter_) {
        if (down) {
            canvas_.LineTo(device->x(), device->y());
        } else {
            canvas_.MoveTo(device->x(), device->y());
        }
    }
    if (hpglWriter_) {
        if (const Outcome out = From(hpglWriter_->Move({down, x, y, *device, scale_})); out != Outcome::Go) return out;
    } else if (cropWriter_) {
        if (const Outcome out = From(cropWriter_->Move({down, x, y, *device, scale_})); out != Outcome::Go) return out;
    }
    extent_->MaxX = std::max(extent_->MaxX, x);
    extent_->MaxY = std::max(extent_->MaxY, y);
    // A line's start is the point before it: a PD's end is in the box already.
    if (down) {
        if (penUp_) Include(drawn_, penX_, penY_);
        Include(drawn_, x, y);
    }
    penUp_ = !down;
    penX_ = x;
    penY_ = y;
    return Outcome::Go;
}

void PlotPass::LetMessagesThrough() {
    canvas_.Flush();
    if (hooks_.LetMessagesThrough) hooks_.LetMessagesThrough();
    if (hooks_.StopRequested && hooks_.StopRequested()) stopped_ = true;
    lastMessages_ = std::chrono::steady_clock::now();
    commandsSinceCheck_ = 0;
}

// Reading the clock costs more than a short command, so it is read only every
// few commands; a person still sees a key stop the pass at once.
void PlotPass::MaybeLetMessagesThrough(bool blockRead) {
    if (hooks_.MessageInterval.count() > 0) {
        if (++commandsSinceCheck_ < CommandsPerClockCheck && !blockRead) return;
        commandsSinceCheck_ = 0;
        if (std::chrono::steady_clock::now() - lastMessages_ < hooks_.MessageInterval) return;
    }
    LetMessagesThrough();
}

}  // namespace

PlotResult DoPlot(PlotRequest request, PlotCanvas& canvas, const PlotHooks& hooks) {
    PlotPass pass(request, canvas, hooks);
    return pass.Run();
}
