#include "RegFile.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* Header = "REGEDIT4";
constexpr const char* Eol = "\r\n";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

bool SamePath(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), SameName);
}

bool PathBelowOrAt(const std::vector<std::string>& path, const std::vector<std::string>& top) {
    return path.size() >= top.size() && std::equal(top.begin(), top.end(), path.begin(), SameName);
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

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
        if (c == '\\') {
            if (++pos == text.size()) return false;
            c = text[pos];
        }
        out += c;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Fold(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "hex:" or "hex(n):" followed by comma-separated two-digit bytes.
bool ParseHex(const std::string& data, int& type, std::string& bytes) {
    std::size_t pos = 3;
    type = 3;  // plain "hex:" is binary data
    if (data.compare(0, 4, "hex(") == 0) {
        const auto close = data.find(')', 4);
        if (close == std::string::npos || close == 4) return false;
        type = 0;
        for (std::size_t i = 4; i < close; ++i) {
            const int d = HexDigit(data[i]);
            if (d < 0 || type > 0xFFFFFF) return false;
            type = type * 16 + d;
        }
        pos = close + 1;
    }
    if (data.compare(0, 3, "hex") != 0 || pos >= data.size() || data[pos] != ':') return false;
    bytes.clear();
    std::string list = data.substr(pos + 1);
    list.erase(std::remove_if(list.begin(), list.end(), [](char c) { return c == ' ' || c == '\t'; }), list.end());
    for (std::size_t i = 0; i < list.size(); i += 3) {
        if (i + 2 > list.size()) return false;
        const int hi = HexDigit(list[i]), lo = HexDigit(list[i + 1]);
        if (hi < 0 || lo < 0 || (i + 2 < list.size() && list[i + 2] != ',')) return false;
        bytes += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

bool ParseDword(const std::string& digits, std::uint32_t& number) {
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
    std::string out = "hex(1):";
    char byte[4];
    for (unsigned char c : text) {
        std::snprintf(byte, sizeof byte, "%02x,", c);
        out += byte;
    }
    return out + "00";
}

}  // namespace

bool RepresentableName(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) { return IsControl(static_cast<unsigned char>(c)); });
}

std::optional<std::vector<std::string>> SplitKeyPath(const std::string& keyPath) {
    std::vector<std::string> names;
    std::size_t begin = keyPath.empty() || keyPath[0] != '\\' ? 0 : 1;
    while (begin < keyPath.size()) {
        std::size_t end = keyPath.find('\\', begin);
        if (end == std::string::npos) end = keyPath.size();
        std::string name = keyPath.substr(begin, end - begin);
        const bool last = end + 1 >= keyPath.size();
        if (name.empty() || !RepresentableName(name)) return std::nullopt;
        names.push_back(std::move(name));
        if (last) break;
        begin = end + 1;
    }
    return names;
}

bool RegFile::Parse(const std::string& text, int& badLine) {
    keys_.clear();
    inKey_ = false;
    bool sawHeader = false;
    std::size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        badLine = ++lineNumber;
        pos = end + 1;
        // Long hex data continues on the next line after a trailing "\".
        while (!line.empty() && line.back() == '\\' && (line[0] == '"' || line[0] == '@') && pos < text.size()) {
            end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            line.pop_back();
            line += Trim(text.substr(pos, end - pos));
            ++lineNumber;
            pos = end + 1;
        }
        if (line.empty() || line[0] == ';') continue;
        if (!sawHeader) {
            if (line != Header) return false;
            sawHeader = true;
            continue;
        }
        if (!(line[0] == '[' ? ParseHeader(line) : ParseValue(line))) return false;
    }
    badLine = 0;
    return true;
}

bool RegFile::ParseHeader(const std::string& line) {
    if (line.back() != ']') return false;
    const std::string full = line.substr(1, line.size() - 2);
    const auto separator = full.find('\\');
    if (!SameName(full.substr(0, separator), rootName_)) return false;
    const auto path = SplitKeyPath(separator == std::string::npos ? std::string() : full.substr(separator));
    if (!path) return false;
    CreateKey(*path);
    for (current_ = 0; !SamePath(keys_[current_].Path, *path); ++current_) {
    }
    inKey_ = true;
    return true;
}

bool RegFile::ParseValue(const std::string& line) {
    if (!inKey_) return false;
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
    const std::string data = Trim(line.substr(pos + 1));
    if (!data.empty() && data[0] == '"') {
        std::size_t at = 0;
        if (!Unquote(data, at, value.Text) || at != data.size()) return false;
    } else if (data.compare(0, 6, "dword:") == 0) {
        value.Type = RegValue::Kind::Number;
        if (!ParseDword(data.substr(6), value.Number)) return false;
    } else {
        int type = 0;
        std::string bytes;
        if (!ParseHex(data, type, bytes)) return false;
        if (type == 1) {
            value.Text = bytes.substr(0, bytes.find('\0'));
        } else {
            value.Type = RegValue::Kind::Other;
            value.Text = data;
        }
    }
    SetValue(keys_[current_], std::move(value));
    return true;
}

std::string RegFile::Serialize() const {
    std::vector<const RegKey*> order;
    for (const RegKey& key : keys_) order.push_back(&key);
    // Parents before children, names in case-blind order, as a registry lists them.
    std::sort(order.begin(), order.end(), [](const RegKey* a, const RegKey* b) {
        return std::lexicographical_compare(a->Path.begin(), a->Path.end(), b->Path.begin(), b->Path.end(),
                                            [](const std::string& x, const std::string& y) {
                                                return std::lexicographical_compare(
                                                    x.begin(), x.end(), y.begin(), y.end(),
                                                    [](char p, char q) { return Fold(p) < Fold(q); });
                                            });
    });
    std::string out = std::string(Header) + Eol + Eol;
    for (const RegKey* key : order) {
        out += '[' + rootName_;
        for (const std::string& name : key->Path) out += '\\' + name;
        out += std::string("]") + Eol;
        for (const RegValue& value : key->Values) {
            out += value.Name.empty() ? std::string("@") : Quote(value.Name);
            out += '=';
            if (value.Type == RegValue::Kind::Text) {
                out += TextData(value.Text);
            } else if (value.Type == RegValue::Kind::Number) {
                char digits[16];
                std::snprintf(digits, sizeof digits, "dword:%08x", value.Number);
                out += digits;
            } else {
                out += value.Text;
            }
            out += Eol;
        }
        out += Eol;
    }
    return out;
}

RegKey* RegFile::FindKey(const std::vector<std::string>& path) {
    for (RegKey& key : keys_) {
        if (SamePath(key.Path, path)) return &key;
    }
    return nullptr;
}

bool RegFile::CreateKey(const std::vector<std::string>& path) {
    bool created = false;
    for (std::size_t depth = 1; depth <= path.size(); ++depth) {
        const std::vector<std::string> level(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(depth));
        if (FindKey(level) == nullptr) {
            keys_.push_back({level, {}});
            created = true;
        }
    }
    if (path.empty() && FindKey(path) == nullptr) {
        keys_.push_back({path, {}});
        created = true;
    }
    return created;
}

bool RegFile::DeleteKey(const std::vector<std::string>& path) {
    const auto removed =
        std::remove_if(keys_.begin(), keys_.end(), [&](const RegKey& key) { return PathBelowOrAt(key.Path, path); });
    const bool found = removed != keys_.end();
    keys_.erase(removed, keys_.end());
    return found;
}

RegValue* RegFile::FindValue(RegKey& key, const std::string& name) {
    for (RegValue& value : key.Values) {
        if (SameName(value.Name, name)) return &value;
    }
    return nullptr;
}

void RegFile::SetValue(RegKey& key, RegValue value) {
    if (RegValue* existing = FindValue(key, value.Name)) {
        value.Name = existing->Name;  // the name keeps the case it was first written in
        *existing = std::move(value);
    } else {
        key.Values.push_back(std::move(value));
    }
}
