#include "Label.h"

#include "Font.h"
#include "State.h"

LabelState Labels;

namespace {

// (x, y) along and across the character, turned into the label direction.
FloatPoint Turned(float x, float y) {
    if (!Labels.LabelDirection) return {x, y};
    return {x * Labels.DirectionCos - y * Labels.DirectionSin, x * Labels.DirectionSin + y * Labels.DirectionCos};
}

// A glyph step in font units as a plotter offset: scaled, sheared along the character's own X
// axis, then turned. SC never applies: labels are sized by SI or SR alone.
FloatPoint GlyphOffset(int dx, int dy) {
    float x = static_cast<float>(dx) * Labels.GlyphUnitX;
    const float y = static_cast<float>(dy) * Labels.GlyphUnitY;
    if (Labels.Slant) x = x + y * Labels.SlantTan;
    return Turned(x, y);
}

void ControlCharacter(int c) {
    switch (c) {
        case 8:
            MoveByCells(-1, 0);
            break;  // BS
        case 9:
            MoveByCells(-0.5f, 0);
            break;  // HT
        case 10:
            MoveByCells(0, -1);
            break;  // LF
        case 11:
            MoveByCells(0, 1);
            break;  // VT
        case 13:
            CarriageReturn();
            break;
        case 14:
            Labels.AlternateSelected = true;
            break;  // SO
        case 15:
            Labels.AlternateSelected = false;
            break;  // SI
        default:
            break;  // FF and the rest: nothing
    }
}

}  // namespace

void LabelCharacter(int character) {
    // The reader has already compared the full byte with the terminator; the font knows only
    // 7-bit codes, so 0xC1 draws an A and 0x8D returns the carriage.
    const int c = character & 0x7F;
    if (c < kFontFirstCode)
        ControlCharacter(c);
    else
        DrawGlyph(c);
}

void DrawGlyph(int code) {
    const int set = Labels.AlternateSelected ? Labels.AlternateSet : Labels.StandardSet;
    const Glyph glyph = FontGlyph(set, code);
    const GlyphSpacing spacing = SpacingOf(glyph);
    const FloatPoint start = Plotter.PenPosition;
    if (spacing == kSpacingOverstrike) MoveByCells(-1, 0);
    int pen = 0;
    GlyphReader reader(glyph);
    for (GlyphStep step = reader.Next(); step.Kind != GlyphStepKind::End; step = reader.Next()) {
        if (step.Kind == GlyphStepKind::PenDown) {
            pen = 1;
        } else if (step.Kind == GlyphStepKind::PenUp) {
            pen = 0;
        } else {
            const FloatPoint o = GlyphOffset(step.Dx, step.Dy);
            PlotSegment({Plotter.PenPosition.x + o.x, Plotter.PenPosition.y + o.y}, pen);
        }
    }
    Plotter.PenPosition = start;
    if (spacing == kSpacingAdvance) MoveByCells(1, 0);
}

void MoveByCells(float spaces, float lines) {
    const FloatPoint v = Turned(spaces * Labels.CellAdvance, lines * Labels.LineAdvance);
    Plotter.PenPosition = {Plotter.PenPosition.x + v.x, Plotter.PenPosition.y + v.y};
    if (lines != 0) {
        const FloatPoint w = Turned(0, lines * Labels.LineAdvance);
        Plotter.CarriageReturnPoint = {Plotter.CarriageReturnPoint.x + w.x, Plotter.CarriageReturnPoint.y + w.y};
    }
}

void CarriageReturn() {
    Plotter.PenPosition = Plotter.CarriageReturnPoint;
}
