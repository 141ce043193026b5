#pragma once
// Labels (LB) drawn with the stroke font, and the character commands that set their size,
// direction, slant, spacing and character sets.
//
// Not carried out yet: label text reaches LabelCharacter and is dropped there; the character
// commands do nothing. The LB command itself has no handler of its own: its text arrives
// character by character through LabelCharacter while the reader reads it.

// Called by the reader with every character of LB text, the terminator included.
void LabelCharacter(int character);

void HandleSI();
void HandleSR();
void HandleDI();
void HandleDR();
void HandleES();
void HandleCS();
void HandleCA();
void HandleSS();
void HandleSA();
void HandleCP();
void HandleSL();

// Hook of DF (and so IN): character sets, size, extra space, slant and direction back to their
// defaults. (The label terminator is reset by the reader's own hook.)
void ResetLabelState();

// Hook of IP, called after P1 and P2 changed: recomputes the relative character size, then the
// relative direction, each only when its relative mode is in force.
void RecomputeLabelAfterIP();
