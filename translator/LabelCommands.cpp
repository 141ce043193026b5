// The character commands: sets (CS, CA, SS, SA), size (SI, SR), extra space (ES), slant (SL),
// direction (DI, DR) and character plot (CP), with the defaults of DF and the follow-up of IP.
#include "LabelCommands.h"

#include "Font.h"

#include <cmath>

namespace {

// SI sizes are given in centimetres; this factor turns them into plotter units. The default width
// 0.285 cm, for example, becomes 114 units before it is divided by kFontBodySize.
constexpr float PlotterUnitsPerCm = 400;
// A set number inside -126..126 that the font does not know is reported. A number outside that
// range leaves the set unchanged.
constexpr std::int32_t SetNumberLimit = 126;  // beyond it a set number is ignored without a word

// Default sizes: SI in centimetres, SR in percent of P2 - P1.
constexpr double DefaultAbsoluteWidth = 0.285, DefaultAbsoluteHeight = 0.375;
// These are percent of P2 - P1. SetSize divides them by 100 and by kFontBodySize, so they become a
// share per font unit.
constexpr double DefaultRelativeWidth = 0.75, DefaultRelativeHeight = 1.5;

// The advances follow the size: one cell plus `spaces` cells, one line plus `lines` lines.
void SetExtraSpace(LabelState& labels, double spaces, double lines) {
    // Both advances are derived from the current glyph units. Every size change passes 0, 0 here,
    // so a later SI or SR drops any extra space ES has set. Example: spaces 0.5 gives a step of
    // 1.5 cells.
    labels.CellAdvance = static_cast<float>(labels.GlyphUnitX * kFontCellWidth * (1 + spaces));
    labels.LineAdvance = static_cast<float>(labels.GlyphUnitY * kFontCellHeight * (1 + lines));
}

void ApplyRelativeSize(LabelState& labels, const PlotterState& plotter) {
    // The subtraction is done in double, so two far-apart float corners cannot overflow. When P2
    // lies below or left of P1, the product is negative and the characters are mirrored.
    labels.GlyphUnitX = static_cast<float>((static_cast<double>(plotter.P2.x) - plotter.P1.x) * labels.RelativeSize.x);
    labels.GlyphUnitY = static_cast<float>((static_cast<double>(plotter.P2.y) - plotter.P1.y) * labels.RelativeSize.y);
}

// Negative sizes are taken as they come: they mirror the characters.
void SetSize(LabelState& labels, const PlotterState& plotter, LabelMode mode, double width, double height) {
    // The mode is kept so that RecomputeLabelAfterIP knows whether the glyph units must follow P1
    // and P2.
    labels.SizeMode = mode;
    if (mode == LabelMode::Absolute) {
        labels.GlyphUnitX = static_cast<float>(width * PlotterUnitsPerCm / kFontBodySize);
        labels.GlyphUnitY = static_cast<float>(height * PlotterUnitsPerCm / kFontBodySize);
    } else {
        // Only this share is stored. The glyph units come from it and from the current P1 and P2,
        // here and again after each IP.
        labels.RelativeSize = {static_cast<float>(width / 100 / kFontBodySize),
                               static_cast<float>(height / 100 / kFontBodySize)};
        ApplyRelativeSize(labels, plotter);
    }
    // A new size restarts the advances at one cell and one line.
    SetExtraSpace(labels, 0, 0);
}

void SizeCommand(LabelState& labels, const PlotterState& plotter, const CommandParams& params, LabelMode mode) {
    const int n = params.ParamCount();
    // With no parameters, each mode falls back to its own defaults: centimetres for SI, percent
    // for SR.
    if (n == 0) {
        if (mode == LabelMode::Absolute)
            SetSize(labels, plotter, mode, DefaultAbsoluteWidth, DefaultAbsoluteHeight);
        else
            SetSize(labels, plotter, mode, DefaultRelativeWidth, DefaultRelativeHeight);
        return;
    }
    // A single parameter is ignored and the state is left unchanged.
    if (n < 2) return;
    const double width = params.ParamFloat(0), height = params.ParamFloat(1);
    // A zero width or height is ignored, while negative values are accepted.
    if (width == 0 || height == 0) return;
    SetSize(labels, plotter, mode, width, height);
}

// Direction on along (x, y), which is not the null vector.
void SetDirectionVector(LabelState& labels, double x, double y) {
    const double length = std::hypot(x, y);
    labels.LabelDirection = true;
    labels.DirectionCos = static_cast<float>(x / length);
    labels.DirectionSin = static_cast<float>(y / length);
}

void ApplyRelativeDirection(LabelState& labels, const PlotterState& plotter) {
    SetDirectionVector(labels, (static_cast<double>(plotter.P2.x) - plotter.P1.x) * labels.RelativeDirection.x,
                       (static_cast<double>(plotter.P2.y) - plotter.P1.y) * labels.RelativeDirection.y);
}

void DirectionCommand(LabelState& labels, const PlotterState& plotter, const CommandParams& params, LabelMode mode) {
    const int n = params.ParamCount();
    // With one parameter the command is ignored. With none, run 1 and rise 0 are used, which is
    // plain +X in the command's own mode.
    if (n == 1) return;
    double run = 1, rise = 0;
    if (n >= 2) {
        run = params.ParamFloat(0);
        rise = params.ParamFloat(1);
        // The null vector is rejected here, so SetDirectionVector never divides an absolute
        // direction by a zero length.
        if (run == 0 && rise == 0) return;
    }
    labels.DirectionMode = mode;
    if (mode == LabelMode::Relative) {
        // Kept as shares of P2 - P1 so that IP can turn the direction again. Example: DR 50,100
        // stores 0.5 and 1.
        labels.RelativeDirection = {static_cast<float>(run / 100), static_cast<float>(rise / 100)};
        ApplyRelativeDirection(labels, plotter);
    } else if (run > 0 && rise == 0) {
        labels.LabelDirection = false;  // plain +X: no turning at all
    } else {
        SetDirectionVector(labels, run, rise);
    }
}

// CS and CA: `target` becomes the directory position of the named set.
void SetCommand(std::int8_t& target, const CommandParams& params, Reports& reports) {
    // With no parameter the command asks for set 0.
    const std::int32_t number = params.ParamCount() == 0 ? 0 : params.ParamLong(0);
    if (number < -SetNumberLimit || number > SetNumberLimit) return;
    const int entry = FindFontSet(number);
    if (entry < 0) {
        const char text[2] = {static_cast<char>(number), '\0'};
        reports.Report(ReportCharacterSet, text);
        return;
    }
    // The target keeps the set's position in the font directory, not its number.
    target = static_cast<std::int8_t>(entry);
}

}  // namespace

void HandleSI(LabelState& labels, const PlotterState& plotter, const CommandParams& params) {
    SizeCommand(labels, plotter, params, LabelMode::Absolute);
}
void HandleSR(LabelState& labels, const PlotterState& plotter, const CommandParams& params) {
    SizeCommand(labels, plotter, params, LabelMode::Relative);
}
void HandleDI(LabelState& labels, const PlotterState& plotter, const CommandParams& params) {
    DirectionCommand(labels, plotter, params, LabelMode::Absolute);
}
void HandleDR(LabelState& labels, const PlotterState& plotter, const CommandParams& params) {
    DirectionCommand(labels, plotter, params, LabelMode::Relative);
}

void HandleES(LabelState& labels, const CommandParams& params) {
    const int n = params.ParamCount();
    // A missing parameter counts as 0. Because the advances scale with the current size, ES must
    // follow SI or SR to last.
    SetExtraSpace(labels, n > 0 ? params.ParamFloat(0) : 0, n > 1 ? params.ParamFloat(1) : 0);
}

void HandleCS(LabelState& labels, const CommandParams& params, Reports& reports) {
    SetCommand(labels.StandardSet, params, reports);
}
void HandleCA(LabelState& labels, const CommandParams& params, Reports& reports) {
    SetCommand(labels.AlternateSet, params, reports);
}
void HandleSS(LabelState& labels) {
    labels.AlternateSelected = false;
}
void HandleSA(LabelState& labels) {
    labels.AlternateSelected = true;
}

void HandleCP(LabelState& labels, PlotterState& plotter, const CommandParams& params) {
    const int n = params.ParamCount();
    if (n == 0) {
        // With no parameters: back to the carriage return point, then one line down. Since lines
        // is -1, the carriage return point also moves, so the next CR stays on the new line.
        CarriageReturn(plotter);
        MoveByCells(plotter, labels, 0, -1);
    } else if (n == 2) {
        // Any count other than 0 or 2 is ignored.
        MoveByCells(plotter, labels, static_cast<float>(params.ParamFloat(0)),
                    static_cast<float>(params.ParamFloat(1)));
    }
}

void HandleSL(LabelState& labels, const CommandParams& params) {
    if (params.ParamCount() == 0) {
        labels.Slant = false;
        return;
    }
    const double tangent = params.ParamFloat(0);
    // A tangent beyond ±3.5 is ignored. Zero turns slant off but is still stored.
    if (tangent < -3.5 || tangent > 3.5) return;
    labels.Slant = tangent != 0;
    labels.SlantTan = static_cast<float>(tangent);
}

void ResetLabelState(LabelState& labels, const PlotterState& plotter) {
    // Both sets go to the directory position of set 0.
    labels.StandardSet = labels.AlternateSet = static_cast<std::int8_t>(FindFontSet(0));
    labels.AlternateSelected = false;
    // SetSize also resets the extra space. The stored relative size and direction stay, but they
    // go unused while both modes are absolute.
    SetSize(labels, plotter, LabelMode::Absolute, DefaultAbsoluteWidth, DefaultAbsoluteHeight);
    labels.Slant = false;
    labels.LabelDirection = false;
    labels.DirectionMode = LabelMode::Absolute;
}

void RecomputeLabelAfterIP(LabelState& labels, const PlotterState& plotter) {
    // The advances keep the values they had; only the glyphs follow the new P1 and P2.
    if (labels.SizeMode == LabelMode::Relative) ApplyRelativeSize(labels, plotter);
    // Direction is recomputed separately from size, so a relative direction follows P1 and P2 even
    // when the size is absolute.
    if (labels.DirectionMode == LabelMode::Relative) ApplyRelativeDirection(labels, plotter);
}
