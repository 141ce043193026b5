#pragma once
// One root of the settings store as a REGEDIT4 text file: keys, string values
// and 32-bit numbers, read and written whole. Value types the viewer does not
// write (hex lists) are kept as they stand, so nothing is lost by a rewrite.
// Reading is linear in the file's size: keys form a tree in which each key
// holds only its own name, so a deeply nested key costs no more than its line.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct RegValue {
    enum class Kind { Text, Number, Other };
    std::string Name;  // empty: the key's default value ("@" in the file)
    Kind Type = Kind::Text;
    std::string Text;          // Text: the string; Other: the data as written after "="
    std::uint32_t Number = 0;  // Number
};

// Registry names compare without regard to case.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

struct RegKey {
    std::vector<RegValue> Values;                             // in the order first written
    std::map<std::string, std::size_t, NameLess> ValueIndex;  // name → position in Values
    std::map<std::string, RegKey*, NameLess> Subkeys;         // the name as first written
};

// Splits "\Software\Tessmar\vellix\Options" (leading and trailing "\" allowed)
// into its names. Empty when a name is empty or holds a control character,
// which the file could not represent.
std::optional<std::vector<std::string>> SplitKeyPath(const std::string& keyPath);

// A value or key name the file can hold: no control characters.
bool RepresentableName(const std::string& name);

// A text a string value can hold: a registry string ends at its first 0 byte.
bool RepresentableText(const std::string& text);

class RegFile {
  public:
    explicit RegFile(std::string rootName);
    // The tree points into keys_: a copy would point into the original.
    RegFile(const RegFile&) = delete;
    RegFile& operator=(const RegFile&) = delete;
    RegFile(RegFile&&) = default;
    RegFile& operator=(RegFile&&) = default;

    // Parses the text of a file. False, with the number of the first damaged
    // line, when it is not a clean REGEDIT4 file of this root; the keys and
    // values of every sound line are kept all the same (a damaged header drops
    // the values below it). An empty text is an empty store.
    bool Parse(const std::string& text, int& badLine);
    std::string Serialize() const;

    // Names compare without regard to case, as registry names do.
    RegKey* FindKey(const std::vector<std::string>& path);
    // Finds the key or creates it with every missing level; true when created.
    bool CreateKey(const std::vector<std::string>& path);
    // Removes the key with all keys below it; false when there was none.
    bool DeleteKey(const std::vector<std::string>& path);

    static RegValue* FindValue(RegKey& key, const std::string& name);
    // Replaces a value of that name, whatever its type, or adds one.
    static void SetValue(RegKey& key, RegValue value);

  private:
    void Clear();
    bool ParseLine(const std::string& line, RegKey*& current);
    bool ParseHeader(const std::string& line, RegKey*& current);
    static bool ParseValue(const std::string& line, RegKey& key);

    std::string rootName_;
    // Every key, the root first; a deque, so keys never move while the tree
    // points at them. Keys cut off by DeleteKey stay here, unreachable, until
    // the next Parse.
    std::deque<RegKey> keys_;
};
