// plovex: translates full HPGL into the simple HPGL the viewer draws.
#include "Program.h"

int main(int argc, char** argv) {
    return RunPlovex(argc, argv, {stdout, true, true});
}
