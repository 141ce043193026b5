#pragma once
// The simple-HPGL copy an export or a plot writes: "IN;", a pen select for
// every pen select read, and every PU and PD rescaled to the target format.

#include <string>
#include <string_view>

#include "PlotOutput.h"
#include "PlotRequest.h"
#include "PlotWriter.h"

// The pen select written for a drawing colour: the pen whose default colour
// it is, else the pen of `pens` that holds it; empty when no pen holds it.
std::string_view PenSelectLine(ColorValue color, const PenPalette& pens);

// The target file shared by the writers: an empty target is never opened, and
// every line to it fails as a line that cannot be written.
class HpglTarget {
  public:
    explicit HpglTarget(QString target) : target_(std::move(target)) {}
    WriteStatus Open();
    WriteStatus Line(std::string_view text);
    WriteStatus PenLine(ColorValue color, const PenPalette& pens);
    bool Close() { return output_.Close(); }
    const QString& Target() const { return target_; }

  private:
    QString target_;
    PlotOutput output_;
};

class HpglWriter final : public PlotWriter {
  public:
    HpglWriter(const ExportPass& mode, const PenPalette& pens)
        : target_(mode.Target), factor_(mode.FormatRatio), scale_(mode.ExportScale), pens_(pens) {}

    WriteStatus Open() override { return target_.Open(); }
    WriteStatus SelectPen(ColorValue color) override { return target_.PenLine(color, pens_); }
    WriteStatus Move(const PenMove& move) override;
    WriteStatus Finish() override { return target_.Close() ? WriteStatus::Ok : WriteStatus::OutputFailed; }
    bool Abandon() override { return target_.Close(); }
    const QString& Target() const override { return target_.Target(); }

  private:
    HpglTarget target_;
    const long double factor_;
    const long double scale_;
    const PenPalette pens_;
    std::string line_;  // reused, so writing a line allocates nothing
};
