#pragma once
// The plot a crop writes: "IN;", the pen selects read, for every PU and PD
// the line the crop walker gives for it, and the closing "PU0,0;SP0;PG;".
// The walker is BresenClip (BresenHam.h), unless the caller hands in another
// (the tests' recorders).

#include <functional>
#include <optional>
#include <string>

#include "BresenHam.h"
#include "HpglWriter.h"
#include "PlotRequest.h"
#include "PlotWriter.h"

// Given "PU"/"PD", a device point and the walker's state (ClipScale set to the
// pass's scale before every call), returns the crop line to write (empty:
// nothing) and leaves its state for the next point.
using CropWalker = std::function<std::string(const char* mnemonic, int dx, int dy, CropWalk& walk)>;

class CropWriter final : public PlotWriter {
  public:
    CropWriter(const CropPass& mode, const PenPalette& pens, CropWalker walker)
        : target_(mode.Target),
          window_(mode.Window),
          offsetX_(mode.OffsetX),
          offsetY_(mode.OffsetY),
          screenHeight_(mode.ScreenHeight),
          walk_(mode.Walk),
          pens_(pens),
          walker_(std::move(walker)) {}

    WriteStatus Open() override { return target_.Open(); }
    WriteStatus SelectPen(ColorValue color) override { return target_.PenLine(color, pens_); }
    WriteStatus Move(const PenMove& move) override;
    WriteStatus Finish() override;
    bool Abandon() override { return target_.Close(); }
    const QString& Target() const override { return target_.Target(); }

    // Where the walker stands.
    const CropWalk& Walk() const { return walk_; }
    const QRect& Window() const { return window_; }
    std::int32_t OffsetX() const { return offsetX_; }
    std::int32_t OffsetY() const { return offsetY_; }

  private:
    // Empty when the walker cannot convert the point.
    std::optional<std::string> BresenClip(const char* mnemonic, const QPoint& device);

    HpglTarget target_;
    const QRect window_;
    const std::int32_t offsetX_, offsetY_;
    const int screenHeight_;
    CropWalk walk_;
    const PenPalette pens_;
    const CropWalker walker_;
};
