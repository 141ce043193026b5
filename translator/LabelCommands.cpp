// The character commands: sets (CS, CA, SS, SA), size (SI, SR), extra space (ES), slant (SL),
// direction (DI, DR) and character plot (CP), with the defaults of DF and the follow-up of IP.
#include "Label.h"

#include "Font.h"
#include "Reader.h"
#include "Report.h"
#include "State.h"

#include <cmath>

namespace {

constexpr float PlotterUnitsPerCm = 400;
constexpr std::int32_t SetNumberLimit = 126;  // beyond it a set number is ignored without a word

// Default sizes: SI in centimetres, SR in percent of P2 - P1.
constexpr double DefaultAbsoluteWidth = 0.285, DefaultAbsoluteHeight = 0.375;
constexpr double DefaultRelativeWidth = 0.75, DefaultRelativeHeight = 1.5;

// The advances follow the size: one cell plus `spaces` cells, one line plus `lines` lines.
void SetExtraSpace(double spaces, double lines) {
    Labels.CellAdvance = static_cast<float>(Labels.GlyphUnitX * kFontCellWidth * (1 + spaces));
    Labels.LineAdvance = static_cast<float>(Labels.GlyphUnitY * kFontCellHeight * (1 + lines));
}

void ApplyRelativeSize() {
    Labels.GlyphUnitX = static_cast<float>((static_cast<double>(Plotter.P2.x) - Plotter.P1.x) * Labels.RelativeSize.x);
    Labels.GlyphUnitY = static_cast<float>((static_cast<double>(Plotter.P2.y) - Plotter.P1.y) * Labels.RelativeSize.y);
}

// Negative sizes are taken as they come: they mirror the characters.
void SetSize(LabelMode mode, double width, double height) {
    Labels.SizeMode = mode;
    if (mode == LabelMode::Absolute) {
        Labels.GlyphUnitX = static_cast<float>(width * PlotterUnitsPerCm / kFontBodySize);
        Labels.GlyphUnitY = static_cast<float>(height * PlotterUnitsPerCm / kFontBodySize);
    } else {
        Labels.RelativeSize = {static_cast<float>(width / 100 / kFontBodySize),
                               static_cast<float>(height / 100 / kFontBodySize)};
        ApplyRelativeSize();
    }
    SetExtraSpace(0, 0);
}

void SizeCommand(LabelMode mode) {
    const int n = ParamCount();
    if (n == 0) {
        if (mode == LabelMode::Absolute)
            SetSize(mode, DefaultAbsoluteWidth, DefaultAbsoluteHeight);
        else
            SetSize(mode, DefaultRelativeWidth, DefaultRelativeHeight);
        return;
    }
    if (n < 2) return;
    const double width = ParamFloat(0), height = ParamFloat(1);
    if (width == 0 || height == 0) return;
    SetSize(mode, width, height);
}

// Direction on along (x, y), which is not the null vector.
void SetDirectionVector(double x, double y) {
    const double length = std::hypot(x, y);
    Labels.LabelDirection = true;
    Labels.DirectionCos = static_cast<float>(x / length);
    Labels.DirectionSin = static_cast<float>(y / length);
}

void ApplyRelativeDirection() {
    SetDirectionVector((static_cast<double>(Plotter.P2.x) - Plotter.P1.x) * Labels.RelativeDirection.x,
                       (static_cast<double>(Plotter.P2.y) - Plotter.P1.y) * Labels.RelativeDirection.y);
}

void DirectionCommand(LabelMode mode) {
    const int n = ParamCount();
    if (n == 1) return;
    double run = 1, rise = 0;
    if (n >= 2) {
        run = ParamFloat(0);
        rise = ParamFloat(1);
        if (run == 0 && rise == 0) return;
    }
    Labels.DirectionMode = mode;
    if (mode == LabelMode::Relative) {
        Labels.RelativeDirection = {static_cast<float>(run / 100), static_cast<float>(rise / 100)};
        ApplyRelativeDirection();
    } else if (run > 0 && rise == 0) {
        Labels.LabelDirection = false;  // plain +X: no turning at all
    } else {
        SetDirectionVector(run, rise);
    }
}

// CS and CA: `target` becomes the directory position of the named set.
void SetCommand(std::int8_t& target) {
    const std::int32_t number = ParamCount() == 0 ? 0 : ParamLong(0);
    if (number < -SetNumberLimit || number > SetNumberLimit) return;
    const int entry = FindFontSet(number);
    if (entry < 0) {
        const char text[2] = {static_cast<char>(number), '\0'};
        Report(ReportCharacterSet, text);
        return;
    }
    target = static_cast<std::int8_t>(entry);
}

}  // namespace

void HandleSI() {
    SizeCommand(LabelMode::Absolute);
}
void HandleSR() {
    SizeCommand(LabelMode::Relative);
}
void HandleDI() {
    DirectionCommand(LabelMode::Absolute);
}
void HandleDR() {
    DirectionCommand(LabelMode::Relative);
}

void HandleES() {
    const int n = ParamCount();
    SetExtraSpace(n > 0 ? ParamFloat(0) : 0, n > 1 ? ParamFloat(1) : 0);
}

void HandleCS() {
    SetCommand(Labels.StandardSet);
}
void HandleCA() {
    SetCommand(Labels.AlternateSet);
}
void HandleSS() {
    Labels.AlternateSelected = false;
}
void HandleSA() {
    Labels.AlternateSelected = true;
}

void HandleCP() {
    const int n = ParamCount();
    if (n == 0) {
        CarriageReturn();
        MoveByCells(0, -1);
    } else if (n == 2) {
        MoveByCells(static_cast<float>(ParamFloat(0)), static_cast<float>(ParamFloat(1)));
    }
}

void HandleSL() {
    if (ParamCount() == 0) {
        Labels.Slant = false;
        return;
    }
    const double tangent = ParamFloat(0);
    if (tangent < -3.5 || tangent > 3.5) return;
    Labels.Slant = tangent != 0;
    Labels.SlantTan = static_cast<float>(tangent);
}

void ResetLabelState() {
    Labels.StandardSet = Labels.AlternateSet = static_cast<std::int8_t>(FindFontSet(0));
    Labels.AlternateSelected = false;
    SetSize(LabelMode::Absolute, DefaultAbsoluteWidth, DefaultAbsoluteHeight);
    Labels.Slant = false;
    Labels.LabelDirection = false;
    Labels.DirectionMode = LabelMode::Absolute;
}

void RecomputeLabelAfterIP() {
    // The advances keep the values they had; only the glyphs follow the new P1 and P2.
    if (Labels.SizeMode == LabelMode::Relative) ApplyRelativeSize();
    if (Labels.DirectionMode == LabelMode::Relative) ApplyRelativeDirection();
}
