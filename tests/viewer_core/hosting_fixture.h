#pragma once
// Shared by the tests of the translator hosting: a scratch folder, a private
// directory of the test's own, and small ZIP archives built independently of
// the packaging tool, so the reader is checked against archives written
// another way (any recorded offset base, stored or deflated members, wrong
// CRCs, odd names).

#include <stdlib.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "temp_folder.h"

// Sets or clears environment variables for one test and puts them back after.
class EnvOverride {
  public:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = ::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        Apply(name, value);
    }
    EnvOverride() = default;
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;
    ~EnvOverride() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Apply(it->first.c_str(), it->second);
    }

  private:
    static void Apply(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

namespace zip_builder {

struct Member {
    std::string name;
    std::string data;
    bool deflate = true;
    bool badCrc = false;
};

inline void Put16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline std::string RawDeflate(const std::string& data) {
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, data.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// The archive alone. `offsetBase` is what a recorded offset counts from,
// expressed as the archive's own position in the final file: pass the length
// of what precedes the archive for absolute offsets, 0 for offsets counted
// from the archive's start.
inline std::string Archive(const std::vector<Member>& members, std::uint32_t offsetBase,
                           const std::string& comment = "") {
    std::string local, central;
    for (const Member& m : members) {
        std::string packed = m.deflate ? RawDeflate(m.data) : m.data;
        std::uint32_t crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
        if (m.badCrc) crc ^= 0x5A5A5A5A;
        auto common = [&](std::string& s) {
            Put16(s, 20);
            Put16(s, 0);
            Put16(s, m.deflate ? 8 : 0);
            Put32(s, 0x21650973);
            Put32(s, crc);
            Put32(s, static_cast<std::uint32_t>(packed.size()));
            Put32(s, static_cast<std::uint32_t>(m.data.size()));
            Put16(s, static_cast<unsigned>(m.name.size()));
            Put16(s, 0);
        };
        std::uint32_t offset = offsetBase + static_cast<std::uint32_t>(local.size());
        Put32(local, 0x04034B50);
        common(local);
        local += m.name + packed;
        Put32(central, 0x02014B50);
        Put16(central, 20);
        common(central);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, 0x20);
        Put32(central, offset);
        central += m.name;
    }
    std::string end;
    Put32(end, 0x06054B50);
    Put16(end, 0);
    Put16(end, 0);
    Put16(end, static_cast<unsigned>(members.size()));
    Put16(end, static_cast<unsigned>(members.size()));
    Put32(end, static_cast<std::uint32_t>(central.size()));
    Put32(end, offsetBase + static_cast<std::uint32_t>(local.size()));
    Put16(end, static_cast<unsigned>(comment.size()));
    return local + central + end + comment;
}

enum class Offsets { Absolute, Displaced };

// A stand-in program: `prefix` as the program image, the archive after it.
inline std::string Program(const std::string& prefix, const std::vector<Member>& members, Offsets offsets,
                           const std::string& comment = "") {
    std::uint32_t base = offsets == Offsets::Absolute ? static_cast<std::uint32_t>(prefix.size()) : 0;
    return prefix + Archive(members, base, comment);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zip_builder
