// The plot interpreter over arbitrary bytes: a screen pass into a small raster image, and an
// export pass that draws the same and writes the simple-HPGL copy. Beyond not crashing and
// ending in time: a pass over a readable file never reports it missing, the export target is
// always written, the box of what was drawn lies within the plot's largest coordinates, and the
// copy is "IN;" then lines of one SP, PU or PD record each, ended by CR LF, whose points (at
// scale 1) are points the plot's commands reached.

#include <QImage>
#include <sys/mman.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "OutputCheck.h"
#include "Plott.h"
#include "RasterCanvas.h"

namespace {

// An anonymous in-memory file, reused by every run: the interpreter and the writer take paths.
struct MemoryFile {
    int fd = ::memfd_create("fuzz", MFD_CLOEXEC);
    QString Path() const { return QString::fromStdString("/proc/self/fd/" + std::to_string(fd)); }

    void Fill(const std::uint8_t* data, std::size_t size) const {
        FUZZ_CHECK(fd >= 0 && ::ftruncate(fd, 0) == 0, "memory file");
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0, "memory file write");
            done += static_cast<std::size_t>(n);
        }
    }
    std::string Contents() const {
        std::string bytes(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)), '\0');
        FUZZ_CHECK(::pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()), "read back");
        return bytes;
    }
};

PlotRequest Request(const QString& file, PassMode mode) {
    PlotRequest request;
    request.File = file;
    request.View.ScaleFactor = 64.0L / 11040;  // an A4 plot across the image
    request.View.ViewWidth = 11040;
    request.View.Device = QSize(64, 48);
    request.Mode = std::move(mode);
    return request;
}

void CheckPass(const PlotResult& result) {
    FUZZ_CHECK(result.End != PlotEnd::NoFile, "a readable plot reported missing");
    if (!result.Extent || !result.Extent->Drawn) return;
    const PlotBox& box = *result.Extent->Drawn;
    FUZZ_CHECK(box.Left <= box.Right && box.Bottom <= box.Top, "an inside-out box of what was drawn");
    FUZZ_CHECK(box.Right <= result.Extent->MaxX && box.Top <= result.Extent->MaxY,
               "drawn beyond the plot's largest coordinates");
}

void CheckCopy(const std::string& copy, const PlotResult& result) {
    FUZZ_CHECK(copy.rfind("IN;\r\n", 0) == 0, "the copy does not begin with IN;");
    std::string records;
    for (std::size_t pos = 0; pos < copy.size();) {
        const std::size_t end = copy.find("\r\n", pos);
        FUZZ_CHECK(end != std::string::npos, "a line of the copy without CR LF");
        const std::string line = copy.substr(pos, end - pos);
        FUZZ_CHECK(line.size() >= 3 && line.back() == ';' && line.find(';') == line.size() - 1,
                   "a line of the copy that is not one record");
        records += line;
        pos = end + 2;
    }
    const long long maxX = result.Extent ? result.Extent->MaxX : 0, maxY = result.Extent ? result.Extent->MaxY : 0;
    const std::string_view fault = CheckNormalOutput(records, {LLONG_MIN, LLONG_MIN, maxX, maxY}, false, false);
    if (!fault.empty()) std::fprintf(stderr, "copy: %.*s\n", static_cast<int>(fault.size()), fault.data());
    FUZZ_CHECK(fault.empty(), "the copy is not simple HPGL within the plot's coordinates");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile plot, copy;
    static QImage image(64, 48, QImage::Format_RGB32);
    plot.Fill(data, size);
    copy.Fill(nullptr, 0);

    image.fill(Qt::white);
    RasterCanvas screen(&image);
    CheckPass(DoPlot(Request(plot.Path(), ScreenPass{}), screen, {}));

    RasterCanvas exported(&image);
    const PlotResult result = DoPlot(Request(plot.Path(), ExportPass{copy.Path()}), exported, {});
    CheckPass(result);
    FUZZ_CHECK(!result.OutputFailed, "the export target could not be written");
    CheckCopy(copy.Contents(), result);
    return 0;
}
