// The settings file reader over arbitrary bytes, and a write-then-read round trip of whatever it
// read: a file the reader takes must be written back so that reading it again gives the same
// settings, and the second writing is then the same text as the first.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "RegFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const char* root = "HKEY_CURRENT_USER";
    RegFile file(root);
    int badLine = 0;
    if (!file.Parse(std::string(reinterpret_cast<const char*>(data), size), badLine)) {
        FUZZ_CHECK(badLine > 0, "a refused file names no line");
        return 0;
    }
    const std::string written = file.Serialize();
    RegFile reread(root);
    FUZZ_CHECK(reread.Parse(written, badLine), "the reader refuses what the writer wrote");
    FUZZ_CHECK(reread.Serialize() == written, "settings changed by being written and read again");
    return 0;
}
