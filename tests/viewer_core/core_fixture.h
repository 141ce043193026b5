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

// A fresh folder, removed with everything in it when the test ends.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vellix-core-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(File(name), std::ios::binary) << bytes;
    return File(name);
  }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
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
