#include "Arc.h"

void HandleCI() {}

void HandleAA() {}

void HandleAR() {}
