/*
 * Holds one root's keys and values as a tree and converts it to and from REGEDIT4 text. Parse
 * clears the tree and checks an optional UTF-8 mark and the header. Each logical line from
 * NextLine then goes to ParseLine, where a bracketed header picks or creates the current key and a
 * value line is stored in that key through SetValue. Serialize walks the tree depth first and
 * writes text that Parse reads back. Key names compare blind to ASCII case through Fold, SameName
 * and NameLess.
 */
#include "RegFile.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr const char* Header = "REGEDIT4";
// Lines are written with CR LF; Trim strips the CR again on reading, so files with either line
// ending parse.
constexpr const char* Eol = "\r\n";

// Bytes below space, and DEL: a name holding one cannot be written, and a text holding one is
// written in hex(1) form.
bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Folds ASCII letters only; every other byte, UTF-8 included, compares as it is.
char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

std::string Trim(const std::string& s, std::size_t begin, std::size_t end) {
    while (begin < end && (s[begin] == ' ' || s[begin] == '\t' || s[begin] == '\r')) ++begin;
    while (end > begin && (s[end - 1] == ' ' || s[end - 1] == '\t' || s[end - 1] == '\r')) --end;
    return s.substr(begin, end - begin);
}

// Backslash and quote get a backslash in front, so a"b becomes "a\"b", which Unquote reads back as
// a"b.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& text, std::size_t& pos, std::string& out) {
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // A backslash takes the next character as it is; a backslash with nothing after it fails.
        if (c == '\\') {
            if (++pos == text.size()) return false;
            c = text[pos];
        }
        out += c;
    }
    return false;
}

// A registry string ends at its first 0 byte: what follows is not part of it,
// and a rewrite could not keep it.
std::string StringPart(std::string text) {
    const auto zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "hex:" or "hex(n):" followed by comma-separated two-digit bytes.
bool ParseHex(const std::string& data, int& type, std::string& bytes) {
    // Position of the ':' in plain "hex:".
    std::size_t pos = 3;
    type = 3;  // plain "hex:" is binary data
    if (data.compare(0, 4, "hex(") == 0) {
        const auto close = data.find(')', 4);
        if (close == std::string::npos || close == 4) return false;
        type = 0;
        for (std::size_t i = 4; i < close; ++i) {
            const int d = HexDigit(data[i]);
            // Checking before the shift keeps type within int: at most 0xFFFFFF * 16 + 15.
            // "hex(1):" gives type 1 and pos 6.
            if (d < 0 || type > 0xFFFFFF) return false;
            type = type * 16 + d;
        }
        pos = close + 1;
    }
    if (data.compare(0, 3, "hex") != 0 || pos >= data.size() || data[pos] != ':') return false;
    bytes.clear();
    std::string list = data.substr(pos + 1);
    // Spaces and tabs between bytes are dropped, so "41, 42" is accepted like "41,42".
    list.erase(std::remove_if(list.begin(), list.end(), [](char c) { return c == ' ' || c == '\t'; }), list.end());
    // Each byte takes three characters, "hh,". For "41,42": i=0 reads 41 and finds the comma, i=3
    // reads 42 as the last byte, giving "AB". An empty list gives no bytes and succeeds.
    for (std::size_t i = 0; i < list.size(); i += 3) {
        if (i + 2 > list.size()) return false;
        const int hi = HexDigit(list[i]), lo = HexDigit(list[i + 1]);
        if (hi < 0 || lo < 0 || (i + 2 < list.size() && list[i + 2] != ',')) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool ParseDword(const std::string& digits, std::uint32_t& number) {
    // At most eight hex digits, so the value fits 32 bits; no sign is accepted.
    if (digits.empty() || digits.size() > 8) return false;
    number = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        number = number * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

// A string with control characters cannot stand between quotes; it is kept
// as a string value written in hex, which reads back as the same text.
std::string TextData(const std::string& text) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); })) {
        return Quote(text);
    }
    // For example, "a\tb" becomes hex(1):61,09,62,00. The closing 00 is cut off again by
    // StringPart when the file is parsed.
    std::string out = "hex(1):";
    char byte[4];
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02x,", c);
        out += byte;
    }
    return out + "00";
}

void AppendValue(std::string& out, const RegValue& value) {
    out += value.Name.empty() ? std::string("@") : Quote(value.Name);
    out += '=';
    if (value.Type == RegValue::Kind::Text) {
        out += TextData(value.Text);
    } else if (value.Type == RegValue::Kind::Number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "dword:%08x", value.Number);
        out += digits;
    } else {
        // A value of another kind is written back with its data exactly as it was read.
        out += value.Text;
    }
    out += Eol;
}

// The next line of `text` from `pos`, trimmed; long hex data continues on the
// next line after a trailing "\". Counts the lines it takes.
std::string NextLine(const std::string& text, std::size_t& pos, int& lineNumber) {
    // Lines are split at '\n' only. After the last line pos passes the end of the text, which ends
    // the loops that call this.
    auto take = [&] {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text, pos, end);
        ++lineNumber;
        pos = end + 1;
        return line;
    };
    std::string line = take();
    // Only value lines (starting with a quote or @) are continued, so a header or comment ending
    // in a backslash is left as it is. The backslash is removed and the next trimmed line is
    // appended.
    while (!line.empty() && line.back() == '\\' && (line[0] == '"' || line[0] == '@') && pos < text.size()) {
        line.pop_back();
        line += take();
    }
    return line;
}

}  // namespace

// The same case-blind rule as SameName, so a map ordered by this treats names that differ only in
// ASCII case as one key.
bool NameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Fold(x) < Fold(y); });
}

bool RepresentableName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

bool RepresentableText(const std::string& text) {
    return text.find('\0') == std::string::npos;
}

std::optional<std::vector<std::string>> SplitKeyPath(const std::string& keyPath) {
    std::vector<std::string> names;
    // One leading backslash is optional. "\A\B" gives {"A","B"}, while "" and "\" give no names,
    // meaning the root.
    std::size_t begin = keyPath.empty() || keyPath[0] != '\\' ? 0 : 1;
    while (begin < keyPath.size()) {
        std::size_t end = keyPath.find('\\', begin);
        if (end == std::string::npos) end = keyPath.size();
        std::string name = keyPath.substr(begin, end - begin);
        // A single trailing backslash ends the path ("A\" gives {"A"}), but an empty name anywhere
        // else ("A\\B") fails.
        const bool last = end + 1 >= keyPath.size();
        if (name.empty() || !RepresentableName(name)) return std::nullopt;
        names.push_back(std::move(name));
        if (last) break;
        begin = end + 1;
    }
    return names;
}

RegFile::RegFile(std::string rootName) : rootName_(std::move(rootName)) {
    Clear();
}

void RegFile::Clear() {
    keys_.clear();
    // Every lookup starts from this front element, so keys_ is never left empty.
    keys_.emplace_back();  // the root
}

bool RegFile::Parse(const std::string& text, int& badLine) {
    Clear();
    badLine = 0;
    // A UTF-8 byte order mark is skipped.
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNumber = 0;
    bool sawHeader = false;
    RegKey* current = nullptr;  // the key of the last sound header
    while (pos < text.size()) {
        // The number reported for a bad line is the one where a continued line starts.
        const int first = lineNumber + 1;
        const std::string line = NextLine(text, pos, lineNumber);
        if (line.empty() || line[0] == ';') continue;
        if (!sawHeader) {
            // Not a settings file at all: nothing in it can be trusted.
            if (line != Header) {
                badLine = first;
                return false;
            }
            sawHeader = true;
            continue;
        }
        // Only the first bad line is recorded, but parsing goes on, so the sound lines before and
        // after it are still loaded.
        if (!ParseLine(line, current) && badLine == 0) badLine = first;
    }
    return badLine == 0;
}

bool RegFile::ParseLine(const std::string& line, RegKey*& current) {
    if (line[0] == '[') return ParseHeader(line, current);
    // A value line is rejected when no header has come yet, or when the last header was unsound.
    return current != nullptr && ParseValue(line, *current);
}

bool RegFile::ParseHeader(const std::string& line, RegKey*& current) {
    // Cleared first, so the values under a rejected header are rejected as well.
    current = nullptr;
    if (line.back() != ']') return false;
    const std::string full = line.substr(1, line.size() - 2);
    const auto separator = full.find('\\');
    // The text before the first backslash must name this root, case-blind. "[HKEY_CURRENT_USER]"
    // alone selects the root key itself.
    if (!SameName(full.substr(0, separator), rootName_)) return false;
    const auto path = SplitKeyPath(separator == std::string::npos ? std::string() : full.substr(separator));
    if (!path) return false;
    CreateKey(*path);
    current = FindKey(*path);
    return true;
}

bool RegFile::ParseValue(const std::string& line, RegKey& key) {
    RegValue value;
    std::size_t pos = 1;
    if (line[0] == '"') {
        pos = 0;
        if (!Unquote(line, pos, value.Name)) return false;
    } else if (line[0] != '@') {
        return false;
    }
    pos = line.find_first_not_of(" \t", pos);
    if (pos == std::string::npos || line[pos] != '=') return false;
    const std::string data = Trim(line, pos + 1, line.size());
    if (!data.empty() && data[0] == '"') {
        std::size_t at = 0;
        // Nothing may follow the closing quote.
        if (!Unquote(data, at, value.Text) || at != data.size()) return false;
        value.Text = StringPart(std::move(value.Text));
    } else if (data.compare(0, 6, "dword:") == 0) {
        value.Type = RegValue::Kind::Number;
        if (!ParseDword(data.substr(6), value.Number)) return false;
    } else {
        int type = 0;
        std::string bytes;
        if (!ParseHex(data, type, bytes)) return false;
        // Type 1 is a string in hex form, as TextData writes it; other hex types are kept verbatim
        // as Other.
        if (type == 1) {
            value.Text = StringPart(std::move(bytes));
        } else {
            value.Type = RegValue::Kind::Other;
            value.Text = data;
        }
    }
    SetValue(key, std::move(value));
    return true;
}

// Parents before children, names in case-blind order, as a registry lists
// them. A key with subkeys and no values of its own is not written: the
// header of a subkey brings it back, and writing every level of a deep key
// would make the file grow with the square of its depth.
std::string RegFile::Serialize() const {
    std::string out = std::string(Header) + Eol + Eol;
    auto write = [&](const RegKey& key, const std::string& path) {
        if (key.Values.empty() && !key.Subkeys.empty()) return;
        // The root key gets a header only when it holds values.
        if (&key == &keys_.front() && key.Values.empty()) return;
        out += '[' + path + ']' + Eol;
        for (const RegValue& value : key.Values) AppendValue(out, value);
        out += Eol;
    };
    // Depth first without recursion: a key may be nested thousands deep.
    struct Level {
        const RegKey* key;
        std::map<std::string, RegKey*, NameLess>::const_iterator next;
        std::size_t pathLength;
    };
    std::string path = rootName_;
    write(keys_.front(), path);
    // Each level keeps its own path length, so path is cut back before a sibling's name is added.
    // After HKEY_CURRENT_USER\A\B, the next child of the root cuts path back to
    // "HKEY_CURRENT_USER".
    std::vector<Level> stack{{&keys_.front(), keys_.front().Subkeys.begin(), path.size()}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next == top.key->Subkeys.end()) {
            stack.pop_back();
            continue;
        }
        // The iterator is advanced before push_back, because a reallocation of stack would make
        // top dangle.
        const auto& [name, child] = *top.next++;
        path.resize(top.pathLength);
        path += '\\' + name;
        write(*child, path);
        stack.push_back({child, child->Subkeys.begin(), path.size()});
    }
    return out;
}

RegKey* RegFile::FindKey(const std::vector<std::string>& path) {
    // An empty path finds the root.
    RegKey* key = &keys_.front();
    for (const std::string& name : path) {
        const auto found = key->Subkeys.find(name);
        if (found == key->Subkeys.end()) return nullptr;
        key = found->second;
    }
    return key;
}

bool RegFile::CreateKey(const std::vector<std::string>& path) {
    bool created = false;
    RegKey* key = &keys_.front();
    for (const std::string& name : path) {
        auto found = key->Subkeys.find(name);
        if (found == key->Subkeys.end()) {
            // The result says whether any level was new; Modify in the store skips saving when it
            // is false.
            found = key->Subkeys.emplace(name, &keys_.emplace_back()).first;
            created = true;
        }
        key = found->second;
    }
    return created;
}

bool RegFile::DeleteKey(const std::vector<std::string>& path) {
    if (path.empty()) return false;
    RegKey* parent = FindKey({path.begin(), path.end() - 1});
    // Only the parent's link is erased, so the subtree becomes unreachable and is no longer
    // written.
    return parent != nullptr && parent->Subkeys.erase(path.back()) > 0;
}

RegValue* RegFile::FindValue(RegKey& key, const std::string& name) {
    const auto found = key.ValueIndex.find(name);
    return found == key.ValueIndex.end() ? nullptr : &key.Values[found->second];
}

void RegFile::SetValue(RegKey& key, RegValue value) {
    if (RegValue* existing = FindValue(key, value.Name)) {
        value.Name = existing->Name;  // the name keeps the case it was first written in
        *existing = std::move(value);
    } else {
        // The index is taken before push_back, so it is the new value's position, and Values keeps
        // the order of first writing.
        key.ValueIndex.emplace(value.Name, key.Values.size());
        key.Values.push_back(std::move(value));
    }
}
