// The control statements of short_forms.table, read by the model's resource
// reader and by windres, in a DIALOG and in a DIALOGEX: both must give the
// class, id, text, rectangle and style that the table holds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "resource_script.h"

namespace {

// The two halves of one table line. The expected half uses the layout that Describe writes, so
// whole strings can be compared.
struct ShortForm {
    std::string statement;
    std::string expected;  // class id "text" x y width height style
};

// Returns the rows in file order. A file that cannot be opened gives an empty vector and no error,
// which is why the tests first assert on the number of rows.
std::vector<ShortForm> TableRows() {
    std::ifstream file(SHORT_FORMS_TABLE);
    std::vector<ShortForm> rows;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t arrow = line.find(" => ");
        if (line.empty() || line[0] == '#' || arrow == std::string::npos) {
            continue;
        }
        // The first arrow splits the line, and adding 4 skips its characters: for "A => B" arrow
        // is 1, which gives "A" and, from index 5, "B".
        rows.push_back({line.substr(0, arrow), line.substr(arrow + 4)});
    }
    return rows;
}

// Keeps the table's order, so control i of the dialog belongs to row i. It writes no FONT
// statement, and ReadDialog relies on that.
std::string Script(const std::vector<ShortForm>& rows, const char* kind) {
    std::string script = std::string("SHORTFORMS ") + kind + " 0, 0, 200, 200\nBEGIN\n";
    for (const ShortForm& row : rows) {
        script += "    " + row.statement + "\n";
    }
    return script + "END\n";
}

// Brings both readers' results into one text form. Id 1, rectangle 4, 20, 30, 14 and style
// 0x50010000 of a BUTTON named OK give: BUTTON 1 "OK" 4 20 30 14 0x50010000.
std::string Describe(const std::string& className, long id, const std::string& text, int x, int y,
                     int width, int height, std::uint32_t style) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(style));
    std::ostringstream out;
    out << className << ' ' << id << " \"" << text << "\" " << x << ' ' << y << ' ' << width << ' '
        << height << ' ' << hex;
    return out.str();
}

// The controls of the first dialog of a compiled resource file, described as
// the table describes them; nothing when the file holds no dialog it can read.
class CompiledDialog {
public:
    explicit CompiledDialog(std::string bytes) : bytes_(std::move(bytes)) {}

    // Walks the resource entries from the start of the bytes; an entry opens with its data size,
    // its header size and its type. At the first dialog it sets position_ to the body, which
    // ReadDialog needs before it can start.
    std::optional<std::vector<std::string>> Controls() {
        std::size_t entry = 0;
        while (entry + 8 <= bytes_.size()) {
            const std::uint32_t dataSize = Dword(entry);
            const std::uint32_t headerSize = Dword(entry + 4);
            if (Word(entry + 8) == 0xFFFF && Word(entry + 10) == 5) {  // RT_DIALOG
                position_ = entry + headerSize;
                return ReadDialog();
            }
            // Entries begin on multiples of four: one at 32 with a 32-byte header and 101 bytes of
            // data ends at 165, so the next begins at 168.
            entry = (entry + headerSize + dataSize + 3) & ~std::size_t{3};
        }
        return std::nullopt;
    }

private:
    // Reads the low byte first. A word past the end reads as 0, so callers need no check before a
    // read. The unsigned char casts keep a byte such as 0x80 from spreading its sign into the high
    // bits.
    std::uint16_t Word(std::size_t at) const {
        if (at + 2 > bytes_.size()) {
            return 0;
        }
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                          static_cast<unsigned char>(bytes_[at + 1]) << 8);
    }
    std::uint32_t Dword(std::size_t at) const {
        return Word(at) | static_cast<std::uint32_t>(Word(at + 2)) << 16;
    }
    std::uint16_t TakeWord() {
        position_ += 2;
        return Word(position_ - 2);
    }
    std::uint32_t TakeDword() {
        position_ += 4;
        return Dword(position_ - 4);
    }
    // A name or an ordinal; the table's texts are ASCII.
    std::string TakeName() {
        // 0xFFFF announces an ordinal in the next word, so 0xFFFF 0x0080 becomes "#128". An absent
        // name is a single zero word, which the loop below turns into an empty string.
        if (Word(position_) == 0xFFFF) {
            position_ += 2;
            return "#" + std::to_string(TakeWord());
        }
        std::string name;
        while (position_ < bytes_.size()) {
            const std::uint16_t c = TakeWord();
            if (c == 0) {
                break;
            }
            name += c < 0x80 ? static_cast<char>(c) : '?';
        }
        return name;
    }

    std::optional<std::vector<std::string>> ReadDialog() {
        // A DIALOGEX template opens with the words 1 and 0xFFFF, a DIALOG directly with its style,
        // so the parts before the control count differ in length.
        const bool extended = Word(position_) == 1 && Word(position_ + 2) == 0xFFFF;
        position_ += extended ? 16 : 8;  // version, help id, styles
        const unsigned count = TakeWord();
        position_ += 8;  // rectangle
        TakeName();      // menu
        TakeName();      // class
        // With no font in the script the controls follow the caption; a FONT statement would put
        // further fields here that must be taken first.
        TakeName();      // caption
        std::vector<std::string> controls;
        for (unsigned i = 0; i < count; ++i) {
            // Controls start on multiples of four, so 70 moves to 72. Counting from the start of
            // the file works because the dialog's body begins on such a multiple too.
            position_ = (position_ + 3) & ~std::size_t{3};
            std::uint32_t style = 0;
            if (extended) {
                position_ += 8;  // help id, extended style
                style = TakeDword();
            } else {
                style = TakeDword();
                position_ += 4;  // extended style
            }
            int rectangle[4];
            for (int& value : rectangle) {
                // Signed, so the word 0xFFFF gives -1 and not 65535.
                value = static_cast<std::int16_t>(TakeWord());
            }
            // A DIALOG keeps 16 bits of the id, a DIALOGEX 32.
            const long id = extended ? static_cast<std::int32_t>(TakeDword())
                                     : static_cast<std::int16_t>(TakeWord());
            std::string className = TakeName();
            const std::string text = TakeName();
            // The word here counts the bytes of data after it; the 2 passes the count itself,
            // which is present even when it is 0.
            position_ += 2 + Word(position_);  // creation data
            // Reads past the end yield zeros but still advance position_, so one check per control
            // finds a truncated file. The controls already described are dropped with it.
            if (position_ > bytes_.size()) {
                return std::nullopt;
            }
            const char* const ordinals[] = {"BUTTON",  "EDIT",      "STATIC",
                                            "LISTBOX", "SCROLLBAR", "COMBOBOX"};
            for (unsigned ordinal = 0x80; ordinal <= 0x85; ++ordinal) {
                if (className == "#" + std::to_string(ordinal)) {
                    className = ordinals[ordinal - 0x80];
                }
            }
            controls.push_back(Describe(className, id, text, rectangle[0], rectangle[1],
                                        rectangle[2], rectangle[3], style));
        }
        return controls;
    }

    std::string bytes_;
    std::size_t position_ = 0;
};

TEST(ShortForms, TheModelReadsThemAsTheTableSays) {
    const std::vector<ShortForm> rows = TableRows();
    ASSERT_GT(rows.size(), 10u) << "cannot read " << SHORT_FORMS_TABLE;
    for (const char* kind : {"DIALOG", "DIALOGEX"}) {
        SCOPED_TRACE(kind);
        model::ResourceScript resources;
        std::string error;
        ASSERT_TRUE(resources.Load(Script(rows, kind), &error)) << error;
        // The script spells the name SHORTFORMS, so this lookup must ignore case.
        const model::DialogTemplate* dialog = resources.FindDialog("ShortForms");
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->controls.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].statement);
            const model::ControlTemplate& control = dialog->controls[i];
            EXPECT_EQ(Describe(control.className, control.id, control.text, control.x, control.y,
                               control.width, control.height, control.style),
                      rows[i].expected);
        }
    }
}

TEST(ShortForms, WindresReadsThemAsTheTableSays) {
#ifndef WINDRES_PROGRAM
    GTEST_SKIP() << "windres is not installed; the table stays as measured";
#else
    const std::vector<ShortForm> rows = TableRows();
    ASSERT_GT(rows.size(), 10u) << "cannot read " << SHORT_FORMS_TABLE;
    // The process id keeps test runs going on at the same time from overwriting each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("short_forms." + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const char* kind : {"DIALOG", "DIALOGEX"}) {
        SCOPED_TRACE(kind);
        const std::filesystem::path script = folder / "short_forms.rc";
        const std::filesystem::path compiled = folder / "short_forms.res";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before windres opens it.
        std::ofstream(script) << Script(rows, kind);
        const std::string command = std::string("'") + WINDRES_PROGRAM + "' -O res '" +
                                    script.string() + "' '" + compiled.string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream file(compiled, std::ios::binary);
        CompiledDialog dialog{std::string(std::istreambuf_iterator<char>(file), {})};
        const std::optional<std::vector<std::string>> controls = dialog.Controls();
        ASSERT_TRUE(controls) << "no dialog in " << compiled;
        ASSERT_EQ(controls->size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(rows[i].statement);
            EXPECT_EQ((*controls)[i], rows[i].expected);
        }
    }
    std::filesystem::remove_all(folder);
#endif
}

}  // namespace
