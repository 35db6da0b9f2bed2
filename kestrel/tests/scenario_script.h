#pragma once

// The scenario files as both players read them: the lines and their words,
// the names of keys, buttons and menu items, and the verdict kept while a
// scenario plays. The form is described in scenario_runner.cpp.

#include <optional>
#include <string>
#include <vector>

namespace scenario {

struct Line {
    int number = 0;
    std::string text;
    std::vector<std::string> words;  // quoted words without their quotes
};

// The scenario's steps and observations, or none (with the reason printed)
// when the file cannot be read.
std::optional<std::vector<Line>> ReadScenario(const char* fileName);

std::string WithoutMnemonic(const std::string& text);
std::string Quoted(const std::string& text);
std::optional<long> ParseNumber(const std::string& word);

// A key of "press": Tab, Shift+Tab, Alt+Down, Alt+D ... as a virtual-key code.
struct Key {
    unsigned code = 0;
    bool shift = false;
    bool alt = false;
};
std::optional<Key> ParseKey(const std::string& name);

// A button of "answer" (OK, Cancel, Yes, No) as its id.
std::optional<int> ParseButton(const std::string& name);

// The item texts of "choose File > Test".
std::vector<std::string> MenuPath(const Line& line);

// "expect exit N", the scenario's last word on the program.
bool IsExitExpectation(const Line& line);

// A message box as a player saw it.
struct BoxSeen {
    std::string text;
    std::string caption;
    unsigned style = 0;
};

class Verdict;

// "expect box TEXT caption CAPTION style STYLE" against the boxes shown so
// far, in order of opening: the next one not yet expected, which expected
// counts.
void ExpectBox(const Line& line, const std::vector<BoxSeen>& shown, std::size_t& expected,
               Verdict& verdict);
// "expect no box": none shown beyond those expected.
void ExpectNoBox(const Line& line, const std::vector<BoxSeen>& shown, std::size_t& expected,
                 Verdict& verdict);

// The failures of one scenario as it plays, printed as they are found.
class Verdict {
public:
    Verdict(std::string fileName, const std::vector<Line>& lines)
        : fileName_(std::move(fileName)), lines_(lines) {}

    void Fail(int lineNumber, const std::string& what);

    // Checks the end of the program against the lines from next on, prints
    // the verdict and answers the player's exit status.
    int Finish(std::size_t next, int exitStatus, bool stillRunning);

private:
    std::string fileName_;
    const std::vector<Line>& lines_;
    int failures_ = 0;
};

}  // namespace scenario
