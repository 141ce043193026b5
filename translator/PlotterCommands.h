#pragma once
// The commands that change the plotter state: IN, DF, IP, SC, IW, SP, the pen movements PA, PR,
// PU, PD, and the page commands PG, AF, NR.

#include "Context.h"

void HandleIN(Context& c);
void HandleDF(Context& c);
void HandleIP(Context& c);
void HandleSC(Context& c);
void HandleIW(Context& c);
void HandleSP(Context& c);
void HandlePA(Context& c);
void HandlePR(Context& c);
void HandlePU(Context& c);
void HandlePD(Context& c);
void HandlePG(Context& c);  // also AF and NR
