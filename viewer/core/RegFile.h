#pragma once
// One root of the settings store as a REGEDIT4 text file: keys, string values
// and 32-bit numbers, read and written whole. Value types the viewer does not
// write (hex lists) are kept as they stand, so nothing is lost by a rewrite.

#include <cstdint>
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

struct RegKey {
    std::vector<std::string> Path;  // below the root; empty for the root itself
    std::vector<RegValue> Values;
};

// Splits "\Software\Tessmar\vellix\Options" (leading and trailing "\" allowed)
// into its names. Empty when a name is empty or holds a control character,
// which the file could not represent.
std::optional<std::vector<std::string>> SplitKeyPath(const std::string& keyPath);

// A value or key name the file can hold: no control characters.
bool RepresentableName(const std::string& name);

class RegFile {
  public:
    explicit RegFile(std::string rootName) : rootName_(std::move(rootName)) {}

    // Parses the text of a file; false (with the line number) when it is not a
    // REGEDIT4 file of this root. An empty text is an empty store.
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
    bool ParseHeader(const std::string& line);
    bool ParseValue(const std::string& line);

    std::string rootName_;
    std::vector<RegKey> keys_;
    std::size_t current_ = 0;  // index of the key of the last header while parsing
    bool inKey_ = false;
};
