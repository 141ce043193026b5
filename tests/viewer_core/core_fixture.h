#pragma once
// Shared by the viewer-core tests: a scratch folder and a canvas that records
// what a pass draws, in a form that reads well in a table of cases.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "PlotCanvas.h"
#include "PlotRequest.h"
#include "temp_folder.h"

inline std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A screen pass over `file` at `scale`, unpanned, on a device of `device` pixels.
inline PlotRequest ScreenRequest(const std::string& file, QSize device, long double scale = 1.0L) {
    PlotRequest request;
    request.File = QString::fromStdString(file);
    request.View.ScaleFactor = scale;
    request.View.Device = device;
    return request;
}

// Logs "C<colour>" for a colour set, "M<x>,<y>" for a move and "L<x>,<y>" for a
// line, separated by blanks.
class RecordingCanvas : public PlotCanvas {
  public:
    void SetPenColor(ColorValue color) override {
        Log('C', std::to_string(color));
        color_ = color;
    }
    ColorValue PenColor() const override { return color_; }
    void SetPenInsideFrame() override { insideFrame_ = true; }
    void MoveTo(int x, int y) override { Log('M', std::to_string(x).append(",").append(std::to_string(y))); }
    void LineTo(int x, int y) override { Log('L', std::to_string(x).append(",").append(std::to_string(y))); }

    const std::string& Drawn() const { return log_; }
    bool InsideFrame() const { return insideFrame_; }

  private:
    void Log(char kind, const std::string& values) {
        if (!log_.empty()) log_ += ' ';
        log_ += kind;
        log_ += values;
    }

    std::string log_;
    ColorValue color_ = 0;
    bool insideFrame_ = false;
};
