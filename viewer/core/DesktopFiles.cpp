/*
 * Builds and reads back the texts of the viewer's desktop entry and MIME package.
 * ExtsInMimePackage recovers the extension list from the glob rows that MimePackageText writes,
 * matching the exact GlobStart and GlobEnd text. It then passes the list through MergeExts, so the
 * lower-case and upper-case rows of one extension come back as one lower-case entry. Entry values
 * are escaped twice: first as a quoted Exec argument, then as a one-line string value.
 */
#include "DesktopFiles.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::size_t MaxExt = 255;
// Both the writer and the reader use these, so the row layout, indent included, must only be
// changed here.
constexpr const char* GlobStart = "    <glob pattern=\"*.";
constexpr const char* GlobEnd = "\"/>";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string XmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string XmlUnescaped(const std::string& text) {
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto entity = std::find_if(std::begin(entities), std::end(entities), [&](const auto& e) {
            // Each entity is tried at the current position; text such as "&foo;" matches none and
            // is copied character by character.
            return text.compare(i, std::char_traits<char>::length(e.first), e.first) == 0;
        });
        if (entity == std::end(entities)) {
            out += text[i];
        } else {
            out += entity->second;
            // Minus one because the loop's own increment then moves past the entity's last
            // character.
            i += std::char_traits<char>::length(entity->first) - 1;
        }
    }
    return out;
}

// One argument of the Exec key: quoted, with the characters that stay special
// inside quotes escaped, and "%" doubled so it is no field code.
std::string ExecArgument(const std::string& argument) {
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
        if (c == '%') out += '%';
    }
    return out + '"';
}

// A string value of the entry file: escapes keep it on its one line.
std::string EntryValue(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// A backslash in the path becomes two backslashes from ExecArgument and four from EntryValue, so
// the file holds four for each one in the path.
std::string DesktopEntryText(const std::string& programPath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vellix\n"
           "GenericName=HPGL Plot Viewer\n"
           "Comment=View HPGL plot files\n"
           "Exec=" +
           EntryValue(ExecArgument(programPath)) +
           " %f\n"
           "Icon=vellix\n"
           "Terminal=false\n"
           "MimeType=" +
           std::string(HpglMimeType) +
           ";\n"
           "Categories=Graphics;Viewer;\n";
}

bool IsGlobExt(const std::string& ext) {
    // The byte cap is MaxExt; an empty extension would leave the pattern as "*." alone.
    return !ext.empty() && ext.size() <= MaxExt && std::none_of(ext.begin(), ext.end(), [](unsigned char c) {
        return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '*' || c == '?' || c == '[' || c == ']';
    });
}

std::string MimePackageText(const std::vector<std::string>& exts) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"" +
        std::string(HpglMimeType) + "\">\n";
    for (const std::string& ext : exts) {
        const std::string lower = Lower(ext), upper = Upper(ext);
        text += GlobStart + XmlEscaped(lower) + GlobEnd + "\n";
        // An extension without letters, such as "123", gives one row; "plt" gives both "*.plt" and
        // "*.PLT".
        if (upper != lower) text += GlobStart + XmlEscaped(upper) + GlobEnd + "\n";
    }
    text +=
        "    <magic priority=\"50\">\n"
        "      <match type=\"string\" value=\"IN;\" offset=\"0\"/>\n"
        "    </magic>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    return text;
}

std::vector<std::string> ExtsInMimePackage(const std::string& text) {
    std::vector<std::string> exts;
    const std::string start = GlobStart, end = GlobEnd;
    for (std::size_t line = 0; line < text.size();) {
        std::size_t next = text.find('\n', line);
        // A last row without a newline still counts; line then passes the end of the text and the
        // loop stops.
        if (next == std::string::npos) next = text.size();
        const std::string row = text.substr(line, next - line);
        // The size test requires at least one character between the markers, so an empty glob row
        // is skipped.
        if (row.size() > start.size() + end.size() && row.compare(0, start.size(), start) == 0 &&
            row.compare(row.size() - end.size(), end.size(), end) == 0) {
            exts.push_back(XmlUnescaped(row.substr(start.size(), row.size() - start.size() - end.size())));
        }
        line = next + 1;
    }
    // Merging folds the upper-case row of each extension back into its lower-case one and drops
    // repeats.
    return MergeExts({}, exts);
}

std::vector<std::string> MergeExts(std::vector<std::string> known, const std::vector<std::string>& added) {
    std::vector<std::string> merged;
    known.insert(known.end(), added.begin(), added.end());
    for (std::string ext : known) {
        // Dots are removed anywhere, not only at the start: ".PLT" becomes "plt" and "a.b" becomes
        // "ab".
        ext.erase(std::remove(ext.begin(), ext.end(), '.'), ext.end());
        ext = Lower(ext);
        // The first spelling seen keeps its place, so entries from known come before those from
        // added.
        if (std::find(merged.begin(), merged.end(), ext) == merged.end()) merged.push_back(ext);
    }
    return merged;
}
