/*
 * Turns each look into ncurses attributes through one table that holds a colour and a monochrome
 * form. Start picks between the two once ncurses is running and keeps the answer in a file-wide
 * flag, which Of reads on every call; until Start succeeds, looks come out monochrome.
 */
#include "palette.h"

#include <cstdlib>
#include <iterator>

namespace terminal {

namespace {

bool colour = false;

struct Colours {
    Palette::Look look;
    short foreground;
    short background;
    attr_t attributes;  // in colour
    attr_t monochrome;
};

constexpr Colours colours[] = {
    {Palette::Look::Screen, COLOR_WHITE, COLOR_BLUE, A_NORMAL, A_NORMAL},
    {Palette::Look::Window, COLOR_BLACK, COLOR_WHITE, A_NORMAL, A_NORMAL},
    {Palette::Look::Caption, COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_REVERSE},
    {Palette::Look::Field, COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_UNDERLINE},
    {Palette::Look::Focus, COLOR_WHITE, COLOR_BLUE, A_BOLD, A_REVERSE},
    {Palette::Look::KeyLine, COLOR_BLACK, COLOR_CYAN, A_NORMAL, A_REVERSE},
    {Palette::Look::Mark, COLOR_RED, COLOR_WHITE, A_BOLD, A_BOLD},
};

// Colour pairs are numbered from 1 in the table's order.
short PairOf(Palette::Look look) {
    // The number follows the enumerator's value: Screen (0) gets pair 1, Mark (6) gets pair 7.
    // Pair 0 is ncurses' default pair.
    return static_cast<short>(static_cast<int>(look) + 1);
}

}  // namespace

bool Palette::NoColourAsked() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && *value != '\0';
}

void Palette::Start() {
    colour = false;
    // The order matters: COLOR_PAIRS is set only by start_color. Seven looks plus pair 0 need at
    // least 8 pairs.
    if (NoColourAsked() || !has_colors() || start_color() != OK ||
        COLOR_PAIRS <= static_cast<int>(std::size(colours))) {
        return;
    }
    for (const Colours& entry : colours) {
        init_pair(PairOf(entry.look), entry.foreground, entry.background);
    }
    colour = true;
}

bool Palette::InColour() {
    return colour;
}

attr_t Palette::Of(Look look) {
    for (const Colours& entry : colours) {
        if (entry.look == look) {
            // The monochrome form carries no pair bits, so it draws in pair 0.
            return colour ? entry.attributes | COLOR_PAIR(PairOf(look)) : entry.monochrome;
        }
    }
    return A_NORMAL;
}

}  // namespace terminal
