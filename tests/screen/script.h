// The screen scripts of tests/scripts/ as the pseudo-terminal's runner
// reads them: a script's cases, each a list of steps with its loops
// unrolled and its names put in. tests/scripts/README.md describes the
// language; web/test/scripts.test.mjs reads it for the browser.
#pragma once

#include <string>
#include <vector>

namespace script {

// A colour a condition asks for: one of the 16 indexed colours, the
// terminal's default, or none asked for.
constexpr int DEFAULT_COLOUR = -1;
constexpr int ANY_COLOUR = -3;

// A piece of a text: bytes as they are, or what the last answer typed;
// either right-aligned in `width` cells where it is given.
struct Piece {
    bool typed = false;
    std::string bytes;
    int width = 0;
};
using Text = std::vector<Piece>;

struct Range {
    int lo = 0, hi = -1;
    bool given = false;
};

struct Condition {
    enum Kind { TEXT, ROW, BLANK, BLANK_ROW, BLANK_SCREEN, CURSOR, COLOUR, BELLS, WRITTEN, TASK, MENU, OPTIONS, RUNNING };
    Kind kind = TEXT;
    bool negated = false;
    // Row and column from 1; 0: not given (a row's start, the cursor's
    // column, the row `but` which a blank screen may hold characters).
    int row = 0, col = 0;
    // Cells (blank), bells, times written.
    int count = 0;
    Text text;
    int fg = ANY_COLOUR, bg = ANY_COLOUR;
    // A task's operators (any of them) and its numbers' bounds.
    std::string ops;
    Range first, second, answer;
    // The condition as written, for a failure's message.
    std::string source;
};

struct Step {
    enum Kind { TYPE, ANSWER, WAIT, EXPECT, SETTLE, MARK };
    Kind kind = TYPE;
    // The file and line, and the line as written.
    std::string where;
    Text text;
    int task = 0;
    bool right = true;
    int ms = 0;
    std::vector<Condition> conditions;
};

struct Case {
    // Empty for a script without cases.
    std::string name;
    std::vector<Step> steps;
};

struct Script {
    // The file's name without ".txt".
    std::string name;
    std::vector<Case> cases;
};

// Reads the script in `path`; throws std::runtime_error with the file and
// line of a fault in it.
Script read(const std::string& path);

// The bytes of `text`, given what the last answer typed.
std::string render(const Text& text, const std::string& typed);

// The number of cells `bytes` take: one a character of UTF-8.
int cells(const std::string& bytes);

} // namespace script
