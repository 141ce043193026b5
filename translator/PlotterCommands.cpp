/*
 * Carries out the commands that change plotter state: defaults, scaling points, user scaling, the
 * window, pen selection, pen movement and the page end. Each handler reads the current command's
 * parameters from the context and writes c.Draw.Plotter. Pen moves go through PairMove to PlotTo,
 * which feeds the output stage. IN resets the pen and the scaling points, then runs DF.
 */
#include "PlotterCommands.h"

#include "LabelCommands.h"
#include "LineType.h"

#include <cmath>
#include <utility>

namespace {

// The pair move shared by PA, PR, PU and PD.
void PairMove(Context& c) {
    // With fewer than two parameters nothing moves, but the PenDown or AbsoluteMode that the
    // calling handler set stays in force.
    if (c.Params.ParamCount() < 2) return;
    float x = c.Params.ParamAsFloat(0);
    float y = c.Params.ParamAsFloat(1);
    // User units are multiplied by the factor, and the offset is added only for absolute moves,
    // because a relative move is a distance. With factor 10 and offset 500, PA 3 gives x 530,
    // while PR 3 adds 30.
    if (c.Draw.Plotter.UserScaling == 1) {
        x = x * c.Draw.Plotter.UserFactor.x;
        y = y * c.Draw.Plotter.UserFactor.y;
        if (c.Draw.Plotter.AbsoluteMode == 1) {
            x = x + c.Draw.Plotter.UserOffset.x;
            y = y + c.Draw.Plotter.UserOffset.y;
        }
    }
    if (c.Draw.Plotter.AbsoluteMode == 0) {
        x = x + c.Draw.Plotter.PenPosition.x;
        y = y + c.Draw.Plotter.PenPosition.y;
    }
    PlotTo(c.Draw, c.LineTypes, {x, y}, c.Draw.Plotter.PenDown);
    // The carriage-return point follows the pen after every pair move, drawn or not.
    c.Draw.Plotter.CarriageReturnPoint = c.Draw.Plotter.PenPosition;
}

}  // namespace

void HandleIN(Context& c) {
    c.Draw.Plotter.PenDown = 0;
    c.Draw.Plotter.SelectedPen = 0;
    c.Draw.Plotter.PenPosition = {0, 0};
    c.Draw.Plotter.P1 = c.Paper().P1;
    c.Draw.Plotter.P2 = c.Paper().P2;
    HandleDF(c);
}

void HandleDF(Context& c) {
    c.Draw.Plotter.AbsoluteMode = 1;
    c.Draw.Plotter.UserScaling = 0;  // the last SC values stay stored, unused
    c.Draw.Plotter.CarriageReturnPoint = c.Draw.Plotter.PenPosition;
    c.LabelTerminator = ETX;
    ResetLineType(c.LineTypes, c.Draw.Plotter);
    ResetLabelState(c.Labels, c.Draw.Plotter);
    c.Draw.Plotter.ClipWindow = HardClipWindow(c.Paper());
}

void HandleIP(Context& c) {
    const int n = c.Params.ParamCount();
    // One or three parameters are ignored outright, so P1, P2 and the carriage-return point keep
    // their values.
    if (n == 1 || n == 3) return;
    if (n == 0) {
        c.Draw.Plotter.P1 = c.Paper().P1;
        c.Draw.Plotter.P2 = c.Paper().P2;
    } else if (n == 2) {
        const FloatPoint p1{c.Params.ParamAsFloat(0), c.Params.ParamAsFloat(1)};
        // P2 keeps its offset from P1.
        const double dx = static_cast<double>(c.Draw.Plotter.P2.x) - c.Draw.Plotter.P1.x;
        const double dy = static_cast<double>(c.Draw.Plotter.P2.y) - c.Draw.Plotter.P1.y;
        // With P1 (0,0) and P2 (1000,800), IP 100,200 gives P2 (1100,1000).
        c.Draw.Plotter.P2 = {static_cast<float>(p1.x + dx), static_cast<float>(p1.y + dy)};
        c.Draw.Plotter.P1 = p1;
    } else {
        c.Draw.Plotter.P1 = {c.Params.ParamAsFloat(0), c.Params.ParamAsFloat(1)};
        c.Draw.Plotter.P2 = {c.Params.ParamAsFloat(2), c.Params.ParamAsFloat(3)};
    }
    // Scaling divides by P2 - P1, so the two never share an axis.
    if (c.Draw.Plotter.P1.x == c.Draw.Plotter.P2.x) c.Draw.Plotter.P2.x = c.Draw.Plotter.P2.x + 1;
    if (c.Draw.Plotter.P1.y == c.Draw.Plotter.P2.y) c.Draw.Plotter.P2.y = c.Draw.Plotter.P2.y + 1;
    // With user scaling on, the factor and offset follow the new points at once. With it off, SC
    // computes them when it turns scaling on.
    if (c.Draw.Plotter.UserScaling == 1) ComputeUserScaling(c.Draw.Plotter);
    RecomputeLabelAfterIP(c.Labels, c.Draw.Plotter);
    RecomputePatternAfterIP(c.LineTypes, c.Draw.Plotter);
    c.Draw.Plotter.CarriageReturnPoint = c.Draw.Plotter.PenPosition;
}

void HandleSC(Context& c) {
    if (c.Params.ParamCount() < 4) {
        c.Draw.Plotter.UserScaling = 0;
    } else {
        const FloatPoint min{c.Params.ParamAsFloat(0), c.Params.ParamAsFloat(2)};
        const FloatPoint max{c.Params.ParamAsFloat(1), c.Params.ParamAsFloat(3)};
        // Compared as stored, so an empty range can never reach the division.
        if (max.x != min.x && max.y != min.y) {
            // An empty range on either axis leaves the earlier SC state, on or off, untouched.
            c.Draw.Plotter.UserMin = min;
            c.Draw.Plotter.UserMax = max;
            c.Draw.Plotter.UserScaling = 1;
            ComputeUserScaling(c.Draw.Plotter);
        }
    }
    c.Draw.Plotter.CarriageReturnPoint = c.Draw.Plotter.PenPosition;
}

void HandleIW(Context& c) {
    const int n = c.Params.ParamCount();
    if (n == 0) {
        c.Draw.Plotter.ClipWindow = HardClipWindow(c.Paper());
        return;
    }
    if (n < 4) return;
    float x1 = c.Params.ParamAsFloat(0), y1 = c.Params.ParamAsFloat(1), x2 = c.Params.ParamAsFloat(2),
          y2 = c.Params.ParamAsFloat(3);
    // Corners may come in either order. After sorting, each is clamped into the hard-clip limits.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const FloatRect& limits = c.Paper().HardClipLimits;
    x1 = std::fmin(std::fmax(x1, limits.xmin), limits.xmax);
    x2 = std::fmin(std::fmax(x2, limits.xmin), limits.xmax);
    y1 = std::fmin(std::fmax(y1, limits.ymin), limits.ymax);
    y2 = std::fmin(std::fmax(y2, limits.ymin), limits.ymax);
    // A window that clamping flattens to a line, such as one lying wholly left of the limits, is
    // ignored and the old window stays.
    if (x1 == x2 || y1 == y2) return;
    c.Draw.Plotter.ClipWindow = {RoundCoord(x1), RoundCoord(y1), RoundCoord(x2), RoundCoord(y2)};
}

void HandleSP(Context& c) {
    const std::int32_t pen = c.Params.ParamCount() > 0 ? c.Params.ParamLong(0) : 0;
    // A pen outside 0..8, including a saturated huge value, is ignored. Without parameters, pen 0
    // is selected and nothing is drawn.
    if (pen >= 0 && pen <= 8) c.Draw.Plotter.SelectedPen = static_cast<std::int8_t>(pen);
}

void HandlePA(Context& c) {
    c.Draw.Plotter.AbsoluteMode = 1;
    PairMove(c);
}

void HandlePR(Context& c) {
    c.Draw.Plotter.AbsoluteMode = 0;
    PairMove(c);
}

void HandlePU(Context& c) {
    c.Draw.Plotter.PenDown = 0;
    PairMove(c);
}

void HandlePD(Context& c) {
    c.Draw.Plotter.PenDown = 1;
    PairMove(c);
}

// The next stroke drawn opens a new page, whose init record the output stage writes.
void HandlePG(Context& c) {
    c.Draw.Output.EndPage();
}
