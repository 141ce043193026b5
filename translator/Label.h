#pragma once
// Labels (LB) drawn with the stroke font, and the character commands that set their size,
// direction, slant, spacing and character sets.
//
// The LB command has no handler of its own: its text arrives character by character through
// LabelCharacter while the reader reads it. Glyph strokes go straight to PlotSegment, so a label
// leaves PenDown and the line-type phase as they were.

#include "Geometry.h"
#include "Plotter.h"

#include <cstdint>

// Size set by SI (centimetres) or SR (share of P2 - P1); direction by DI or DR likewise.
enum class LabelMode : std::uint8_t { Absolute, Relative };

// The character state, kept for the whole run; DF sets the defaults.
struct LabelState {
    std::int8_t StandardSet = 0;     // position in the font's set directory (CS)
    std::int8_t AlternateSet = 0;    // position in the font's set directory (CA)
    bool AlternateSelected = false;  // SA, SO: labels use the alternate set

    LabelMode SizeMode = LabelMode::Absolute;
    FloatPoint RelativeSize;  // SR width and height, each / 100 / 32, for IP to recompute
    float GlyphUnitX = 0;     // plotter units per font unit across the character
    float GlyphUnitY = 0;     // and up it
    float CellAdvance = 0;    // character step, plotter units
    float LineAdvance = 0;    // line step, plotter units

    bool Slant = false;
    float SlantTan = 0;

    bool LabelDirection = false;  // off: labels run along +X
    float DirectionCos = 1;
    float DirectionSin = 0;
    LabelMode DirectionMode = LabelMode::Absolute;
    FloatPoint RelativeDirection;  // DR run and rise, each / 100, for IP to recompute
};

// Called by the reader with every character of LB text, the terminator included.
void LabelCharacter(Drawing& d, LabelState& labels, int character);

// Draws the printable code (32..127) of the selected set at the pen, per its spacing flag.
void DrawGlyph(Drawing& d, const LabelState& labels, int code);

// Moves the pen by cells along the label direction and lines across it; a line part also moves
// the carriage return point. Nothing is written.
void MoveByCells(PlotterState& plotter, const LabelState& labels, float spaces, float lines);

// Back to the start of the current label line (CR).
void CarriageReturn(PlotterState& plotter);
