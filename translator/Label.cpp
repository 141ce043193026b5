#include "Label.h"

#include "Font.h"

namespace {

// (x, y) along and across the character, turned into the label direction.
FloatPoint Turned(const LabelState& labels, float x, float y) {
    if (!labels.LabelDirection) return {x, y};
    return {x * labels.DirectionCos - y * labels.DirectionSin, x * labels.DirectionSin + y * labels.DirectionCos};
}

// A glyph step in font units as a plotter offset: scaled, sheared along the character's own X
// axis, then turned. SC never applies: labels are sized by SI or SR alone.
FloatPoint GlyphOffset(const LabelState& labels, int dx, int dy) {
    float x = static_cast<float>(dx) * labels.GlyphUnitX;
    const float y = static_cast<float>(dy) * labels.GlyphUnitY;
    if (labels.Slant) x = x + y * labels.SlantTan;
    return Turned(labels, x, y);
}

void ControlCharacter(PlotterState& plotter, LabelState& labels, int c) {
    switch (c) {
        case 8:
            MoveByCells(plotter, labels, -1, 0);
            break;  // BS
        case 9:
            MoveByCells(plotter, labels, -0.5f, 0);
            break;  // HT
        case 10:
            MoveByCells(plotter, labels, 0, -1);
            break;  // LF
        case 11:
            MoveByCells(plotter, labels, 0, 1);
            break;  // VT
        case 13:
            CarriageReturn(plotter);
            break;
        case 14:
            labels.AlternateSelected = true;
            break;  // SO
        case 15:
            labels.AlternateSelected = false;
            break;  // SI
        default:
            break;  // FF and the rest: nothing
    }
}

}  // namespace

void LabelCharacter(Drawing& d, LabelState& labels, int character) {
    // The reader has already compared the full byte with the terminator; the font knows only
    // 7-bit codes, so 0xC1 draws an A and 0x8D returns the carriage.
    const int c = character & 0x7F;
    if (c < kFontFirstCode)
        ControlCharacter(d.Plotter, labels, c);
    else
        DrawGlyph(d, labels, c);
}

void DrawGlyph(Drawing& d, const LabelState& labels, int code) {
    const int set = labels.AlternateSelected ? labels.AlternateSet : labels.StandardSet;
    const Glyph glyph = FontGlyph(set, code);
    const GlyphSpacing spacing = SpacingOf(glyph);
    const FloatPoint start = d.Plotter.PenPosition;
    if (spacing == kSpacingOverstrike) MoveByCells(d.Plotter, labels, -1, 0);
    int pen = 0;
    GlyphReader reader(glyph);
    for (GlyphStep step = reader.Next(); step.Kind != GlyphStepKind::End; step = reader.Next()) {
        if (step.Kind == GlyphStepKind::PenDown) {
            pen = 1;
        } else if (step.Kind == GlyphStepKind::PenUp) {
            pen = 0;
        } else {
            const FloatPoint o = GlyphOffset(labels, step.Dx, step.Dy);
            PlotSegment(d, {d.Plotter.PenPosition.x + o.x, d.Plotter.PenPosition.y + o.y}, pen);
        }
    }
    d.Plotter.PenPosition = start;
    if (spacing == kSpacingAdvance) MoveByCells(d.Plotter, labels, 1, 0);
}

void MoveByCells(PlotterState& plotter, const LabelState& labels, float spaces, float lines) {
    const FloatPoint v = Turned(labels, spaces * labels.CellAdvance, lines * labels.LineAdvance);
    plotter.PenPosition = {plotter.PenPosition.x + v.x, plotter.PenPosition.y + v.y};
    if (lines != 0) {
        const FloatPoint w = Turned(labels, 0, lines * labels.LineAdvance);
        plotter.CarriageReturnPoint = {plotter.CarriageReturnPoint.x + w.x, plotter.CarriageReturnPoint.y + w.y};
    }
}

void CarriageReturn(PlotterState& plotter) {
    plotter.PenPosition = plotter.CarriageReturnPoint;
}
