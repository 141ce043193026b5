#pragma once
// The plovex program around the translation: the command line, the two files, the console line,
// Ctrl-C, and the exit code.

#include <cstdio>

// Where the program's text goes. The program uses stdout, /dev/tty and signal handlers; tests
// run it in-process with a memory stream and neither console nor handlers.
struct ProgramChannels {
    std::FILE* messages;
    bool console;
    bool signals;
};

// The whole run: banner, options, files, translation, finish. Returns the exit code.
int RunPlovex(int argc, const char* const* argv, const ProgramChannels& channels);
