// plovex: translates full HPGL into the simple HPGL the viewer draws.
#include "Frame.h"

int main(int argc, char** argv) {
    return RunPlovex(argc, argv, {stdout, true, true});
}
