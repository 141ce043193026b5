#include "Label.h"

void LabelCharacter(int) {}

void HandleSI() {}
void HandleSR() {}
void HandleDI() {}
void HandleDR() {}
void HandleES() {}
void HandleCS() {}
void HandleCA() {}
void HandleSS() {}
void HandleSA() {}
void HandleCP() {}
void HandleSL() {}

void ResetLabelState() {}

void RecomputeLabelAfterIP() {}
