/*
 * Turns a scenario file into numbered lines of words and judges what a player observed against
 * them. ReadScenario splits the lines; the parsers for numbers, keys and buttons answer none for a
 * word they don't know, which leaves the report to the caller, who has the line number. ExpectBox
 * and ExpectNoBox share the caller's count of boxes already dealt with and pass mismatches to
 * Verdict, which prints and counts each one at once. Verdict::Finish comes last: it goes through
 * the lines not yet played and turns the count into the exit status.
 */
#include "scenario_script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "platform.h"

namespace scenario {

namespace {

// Splits a line into words; "..." is one word, in which \n is a line feed,
// \" a quote and \\ a backslash.
bool SplitWords(const std::string& text, std::vector<std::string>& words, std::string& error) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        // A quote opens a quoted text only at the start of a word; inside a plain word it is an
        // ordinary character.
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // An escaped quote is consumed here and so never reaches the closing test above.
                // Any character other than n stands for itself after the backslash.
                if (c == '\\' && i < text.size()) {
                    const char escaped = text[i++];
                    c = escaped == 'n' ? '\n' : escaped;
                }
                word += c;
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
                word += text[i++];
            }
        }
        // An empty pair of quotes still adds a word, so expect text 104 "" has the four words its
        // check asks for.
        words.push_back(word);
    }
    return true;
}

struct KeyName {
    const char* name;
    unsigned code;
};
constexpr KeyName KeyNames[] = {
    {"Tab", platform::VK_TAB},        {"Enter", platform::VK_RETURN},
    {"Escape", platform::VK_ESCAPE},  {"Space", platform::VK_SPACE},
    {"Backspace", platform::VK_BACK}, {"Delete", platform::VK_DELETE},
    {"Home", platform::VK_HOME},      {"End", platform::VK_END},
    {"Left", platform::VK_LEFT},      {"Right", platform::VK_RIGHT},
    {"Up", platform::VK_UP},          {"Down", platform::VK_DOWN},
    {"F4", platform::VK_F4},          {"F10", platform::VK_F10},
};

}  // namespace

std::optional<std::vector<Line>> ReadScenario(const char* fileName) {
    std::ifstream file(fileName);
    if (!file) {
        std::cout << fileName << ": cannot be read\n";
        return std::nullopt;
    }
    std::vector<Line> lines;
    std::string text;
    // Skipped lines are counted too, so a reported number is the line's place in the file.
    for (int number = 1; std::getline(file, text); ++number) {
        // A file with CR LF line ends can leave the CR here, where it would become part of the
        // last word.
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        const std::size_t first = text.find_first_not_of(" \t");
        if (first == std::string::npos || text[first] == '#') {
            continue;
        }
        // The indentation is cut off because some steps, such as "memory runs low", are recognised
        // by their whole text.
        Line line{number, text.substr(first), {}};
        std::string error;
        if (!SplitWords(line.text, line.words, error)) {
            std::cout << fileName << ":" << number << ": " << error << "\n";
            return std::nullopt;
        }
        // The line has a character that is not blank, so it holds at least one word; the runner
        // reads the first word without checking.
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string WithoutMnemonic(const std::string& text) {
    std::string plain;
    for (char c : text) {
        if (c != '&') {
            plain += c;
        }
    }
    return plain;
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    // Only the line feed is escaped, which keeps a report on one line; quotes and backslashes
    // appear as they are.
    for (char c : text) {
        quoted += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return quoted + "\"";
}

std::optional<long> ParseNumber(const std::string& word) {
    char* end = nullptr;
    // Base 0 accepts the forms of C: "104" is 104 and "0x0030" is 48, but "010" is octal 8.
    const long value = std::strtol(word.c_str(), &end, 0);
    // For an empty word end already points at the terminating null, so without the first test it
    // would pass as 0. "12a" fails because end stops at the a.
    if (word.empty() || *end != '\0') {
        return std::nullopt;
    }
    return value;
}

std::optional<Key> ParseKey(const std::string& name) {
    Key key;
    std::string rest = name;
    // Prefixes may come in either order, so Shift+Alt+Tab and Alt+Shift+Tab give the same key.
    for (;;) {
        if (rest.rfind("Shift+", 0) == 0) {
            key.shift = true;
            rest = rest.substr(6);
        } else if (rest.rfind("Alt+", 0) == 0) {
            key.alt = true;
            rest = rest.substr(4);
        } else {
            break;
        }
    }
    for (const KeyName& known : KeyNames) {
        if (rest == known.name) {
            key.code = known.code;
            return key;
        }
    }
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so both "d"
    // and "D" give 0x44.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        key.code = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(rest[0])));
        return key;
    }
    return std::nullopt;
}

std::optional<int> ParseButton(const std::string& name) {
    const struct {
        const char* name;
        int id;
    } buttons[] = {{"OK", platform::IDOK},
                   {"Cancel", platform::IDCANCEL},
                   {"Yes", platform::IDYES},
                   {"No", platform::IDNO}};
    for (const auto& button : buttons) {
        if (name == button.name) {
            return button.id;
        }
    }
    return std::nullopt;
}

std::vector<std::string> MenuPath(const Line& line) {
    // The path starts with one empty text for the first item, and the loop skips word 0, the verb.
    std::vector<std::string> path(1);
    for (std::size_t i = 1; i < line.words.size(); ++i) {
        if (line.words[i] == ">") {
            path.emplace_back();
        } else {
            // Words between two ">" are joined by one blank: choose File > Save As gives "File"
            // and "Save As".
            path.back() += (path.back().empty() ? "" : " ") + line.words[i];
        }
    }
    return path;
}

// The status word itself is not examined here; Verdict::Finish reports one that is not a number.
bool IsExitExpectation(const Line& line) {
    return line.words.size() == 3 && line.words[0] == "expect" && line.words[1] == "exit";
}

void ExpectBox(const Line& line, const std::vector<BoxSeen>& shown, std::size_t& expected,
               Verdict& verdict) {
    if (expected >= shown.size()) {
        verdict.Fail(line.number, "no further message box was shown");
        return;
    }
    // The count moves on even when the box differs, so one wrong box costs one failure and the
    // next expectation meets the next box.
    const BoxSeen& box = shown[expected++];
    const auto style = ParseNumber(line.words[6]);
    if (box.text != line.words[2] || box.caption != line.words[4] || !style ||
        static_cast<unsigned>(*style) != box.style) {
        char actualStyle[16];
        std::snprintf(actualStyle, sizeof actualStyle, "0x%04X", box.style);
        verdict.Fail(line.number, "the box was " + Quoted(box.text) + " caption " +
                                      Quoted(box.caption) + " style " + actualStyle);
    }
}

void ExpectNoBox(const Line& line, const std::vector<BoxSeen>& shown, std::size_t& expected,
                 Verdict& verdict) {
    if (shown.size() > expected) {
        verdict.Fail(line.number, "a box " + Quoted(shown[expected].text) + " was shown");
        // All boxes shown so far now count as dealt with, so a later check does not report them
        // again.
        expected = shown.size();
    }
}

void Verdict::Fail(int lineNumber, const std::string& what) {
    ++failures_;
    std::cout << fileName_ << ":" << lineNumber << ": " << what;
    // Number 0 stands for a failure that belongs to no line, so no line is quoted.
    if (lineNumber > 0) {
        for (const Line& line : lines_) {
            if (line.number == lineNumber) {
                std::cout << "\n    in: " << line.text;
            }
        }
    }
    std::cout << "\n";
}

int Verdict::Finish(std::size_t next, int exitStatus, bool stillRunning) {
    if (stillRunning) {
        // The blame goes to the first line not yet played, or to none when all were played.
        Fail(next < lines_.size() ? lines_[next].number : 0,
             "the program was still running when the scenario ended");
    }
    bool exitExpected = false;
    // The loop does not stop at an exit expectation, so steps written after it fail as well. With
    // 8 lines, next at 5 and the exit line last, lines_[5] and lines_[6] fail and lines_[7] is
    // compared with the status.
    for (; next < lines_.size(); ++next) {
        const Line& line = lines_[next];
        if (!IsExitExpectation(line)) {
            Fail(line.number, "the program ended (exit status " + std::to_string(exitStatus) +
                                  ") before this step");
            continue;
        }
        exitExpected = true;
        const auto expected = ParseNumber(line.words[2]);
        if (!expected || *expected != exitStatus) {
            Fail(line.number, "exit status " + std::to_string(exitStatus));
        }
    }
    // A scenario without an exit expectation fails even if all its observations held.
    if (!exitExpected) {
        Fail(0, "the scenario does not say which exit status to expect");
    }
    std::cout << fileName_ << ": " << (failures_ == 0 ? "passed" : "FAILED") << "\n";
    std::cout.flush();
    return failures_ == 0 ? 0 : 1;
}

}  // namespace scenario
