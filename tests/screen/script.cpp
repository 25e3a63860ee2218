/*
 * Reads a screen script file into a Script, then offers two helpers for playing its texts. Each
 * line is cut into tokens. Leading "case" lines give each case its named values, and the remaining
 * lines become a tree of nodes in which each "for ... end" loop holds its own lines. That tree is
 * then unrolled once per case into a flat list of Steps, with names replaced by the case's and the
 * loops' values. Every error throws std::runtime_error prefixed with the file and line. render
 * fills a typed answer into a Text, and cells counts the characters of UTF-8 bytes.
 */
#include "script.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace script {

namespace {

// WORD is a bare word, STRING a quoted text with its escapes already resolved, and PUNCT one of
// the marks ( ) =.
struct Token {
    enum Kind { WORD, STRING, PUNCT };
    Kind kind;
    std::string text;
};

// no is the line's number in the file and is kept for messages. source is the line without
// surrounding blanks, shown in Step::where. tokens come from the whole line.
struct Line {
    int no;
    std::string source;
    std::vector<Token> tokens;
};

// A step naming a case's value given as "-" is left out for that case.
struct Absent {};

// A line of the script, or a loop with its lines.
struct Node {
    Line line;
    // When loop is set, names are the loop variables, list the raw value tokens after "in"
    // (continuation lines included), and body the lines up to the matching end. Otherwise only
    // line is used.
    bool loop = false;
    std::vector<std::string> names;
    std::vector<Token> list;
    std::vector<Node> body;
};

using Names = std::map<std::string, Token>;

// The bytes as a script writes them, for a message: control bytes as \xHH.
std::string shown(const std::string& bytes)
{
    // Bytes below 0x20 and 0x7f become \x and two lowercase hex digits, so a carriage return shows
    // as \x0d. Bytes above 0x7f, such as UTF-8, pass unchanged.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f)
            out += std::string("\\x") + hex[b >> 4] + hex[b & 15];
        else
            out += c;
    }
    return out;
}

// Holds the file name used in messages. read drives the other methods: lines, then block, then
// unroll, which calls steps, condition and text for each line.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    [[noreturn]] void fail(int line, const std::string& what) const
    {
        throw std::runtime_error(file_ + ":" + std::to_string(line) + ": " + what);
    }

    // Cuts a line into words, quoted texts and the marks ( ) =.
    std::vector<Token> tokens(int no, const std::string& s) const
    {
        // Scans left to right, one token per pass. For example, type "7\r" gives WORD type and a
        // STRING holding 7 and a carriage return.
        std::vector<Token> out;
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '(' || c == ')' || c == '=') {
                out.push_back({Token::PUNCT, std::string(1, c)});
                ++i;
            } else if (c == '"') {
                std::string text;
                // Starts after the opening quote and stops with i on the closing quote, which the
                // ++i after the loop steps past.
                for (++i;; ++i) {
                    if (i >= s.size())
                        fail(no, "a text without its closing quote");
                    if (s[i] == '"')
                        break;
                    if (s[i] != '\\') {
                        text += s[i];
                        continue;
                    }
                    if (++i >= s.size())
                        fail(no, "a backslash at the end of the line");
                    switch (s[i]) {
                    case 'r': text += '\r'; break;
                    case 'n': text += '\n'; break;
                    case 't': text += '\t'; break;
                    case '\\': text += '\\'; break;
                    case '"': text += '"'; break;
                    case 'x': {
                        // Both digits must lie before the line's end; a closing quote has to
                        // follow them anyway.
                        if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1]))
                            || !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
                            fail(no, "\\x needs two hex digits");
                        // Two hex digits read in base 16 give 0 to 255, stored as one byte.
                        text += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                        i += 2;
                        break;
                    }
                    default: fail(no, std::string("unknown escape \\") + s[i]);
                    }
                }
                ++i;
                out.push_back({Token::STRING, text});
            } else {
                // A word runs up to a blank, a mark or a quote, so a=b gives three tokens and x"y"
                // gives a word and then a text.
                size_t end = i;
                while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '('
                       && s[end] != ')' && s[end] != '=' && s[end] != '"')
                    ++end;
                out.push_back({Token::WORD, s.substr(i, end - i)});
                i = end;
            }
        }
        return out;
    }

    // The lines of `path` that hold something, comments left out.
    std::vector<Line> lines(const std::string& path) const
    {
        std::ifstream in(path);
        if (!in)
            fail(0, "cannot be read");
        std::vector<Line> out;
        std::string s;
        for (int no = 1; std::getline(in, s); ++no) {
            // Lines of only spaces, tabs and carriage returns, and lines whose first other
            // character is #, are skipped. A # later in a line is kept. The counter still
            // advances, so messages give the file's own line numbers.
            size_t start = s.find_first_not_of(" \t\r");
            if (start == std::string::npos || s[start] == '#')
                continue;
            size_t end = s.find_last_not_of(" \t\r");
            out.push_back({no, s.substr(start, end - start + 1), tokens(no, s)});
        }
        return out;
    }

    // The lines from `at` up to the `end` that closes them (or the file's
    // end, at the top), loops made nodes of their own.
    std::vector<Node> block(const std::vector<Line>& lines, size_t& at, bool inner) const
    {
        // at is shared by reference: a for line calls block again with inner set, and that call
        // returns just past its end, so the outer loop goes on after it. An end at the top level
        // is an error, and so is reaching the file's end inside a loop.
        std::vector<Node> out;
        while (at < lines.size()) {
            const Line& line = lines[at++];
            const std::string& first = line.tokens[0].text;
            if (line.tokens[0].kind == Token::WORD && first == "end") {
                if (!inner)
                    fail(line.no, "an end without its for");
                return out;
            }
            Node node;
            node.line = line;
            if (line.tokens[0].kind == Token::WORD && first == "for") {
                node.loop = true;
                size_t i = 1;
                // Names are taken up to "in", and each must be a word. For example, for k v in (1
                // "a") (2 "b") gives the names k and v.
                for (; i < line.tokens.size() && line.tokens[i].text != "in"; ++i) {
                    if (line.tokens[i].kind != Token::WORD)
                        fail(line.no, "for takes names, then in");
                    node.names.push_back(line.tokens[i].text);
                }
                // i reaching the token count means "in" never came.
                if (node.names.empty() || i == line.tokens.size())
                    fail(line.no, "for NAME... in VALUES");
                node.list.assign(line.tokens.begin() + static_cast<long>(i) + 1, line.tokens.end());
                // The list goes on over the lines that begin with "(".
                while (at < lines.size() && lines[at].tokens[0].kind == Token::PUNCT && lines[at].tokens[0].text == "(") {
                    node.list.insert(node.list.end(), lines[at].tokens.begin(), lines[at].tokens.end());
                    ++at;
                }
                node.body = block(lines, at, true);
            }
            out.push_back(std::move(node));
        }
        if (inner)
            fail(lines.empty() ? 0 : lines.back().no, "a for without its end");
        return out;
    }

    // The value `token` stands for: a name's, or itself.
    static const Token& value(const Token& token, const Names& names)
    {
        // Only words are looked up; texts and marks stand for themselves. The result refers either
        // to the argument or into the map, so number compares addresses to tell whether a name was
        // found. A name bound to "-" throws Absent, and unroll drops that whole step for the case.
        if (token.kind != Token::WORD)
            return token;
        auto it = names.find(token.text);
        if (it == names.end())
            return token;
        if (it->second.kind == Token::WORD && it->second.text == "-")
            throw Absent{};
        return it->second;
    }

    // Digits only, so a sign makes it false: "-3" is not a number here.
    static bool is_number(const std::string& s)
    {
        if (s.empty())
            return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        return true;
    }

    // Whether `token` is, or names, a number.
    static bool numeric(const Token& token, const Names& names)
    {
        // Strips a trailing +N or -N, then accepts digits or a name whose value is digits. With k
        // bound to 3, "k+1" yields base "k", which gives "3", so the result is true. op > 0 keeps
        // a leading sign from being read as an offset.
        if (token.kind != Token::WORD)
            return false;
        const std::string& s = token.text;
        size_t op = s.find_last_of("+-");
        std::string base = op != std::string::npos && op > 0 && is_number(s.substr(op + 1)) ? s.substr(0, op) : s;
        if (is_number(base))
            return true;
        Token name{Token::WORD, base};
        const Token& v = value(name, names);
        return v.kind == Token::WORD && is_number(v.text);
    }

    // A number: written out, a name, or a name with +N or -N.
    int number(const Token& token, const Names& names, int no) const
    {
        // Digits are read directly. Otherwise the last + or - with digits after it splits off an
        // offset, and the base is read recursively. With k=3, "k+1+2" splits into "k+1" and 2,
        // then "k" and 1, giving 6. std::stoi throws std::out_of_range for digit strings beyond
        // int.
        if (token.kind != Token::WORD)
            fail(no, "a number was asked for, not a text");
        const std::string& s = token.text;
        if (is_number(s))
            return std::stoi(s);
        size_t op = s.find_last_of("+-");
        if (op != std::string::npos && op > 0 && is_number(s.substr(op + 1))) {
            int base = number(Token{Token::WORD, s.substr(0, op)}, names, no);
            int off = std::stoi(s.substr(op + 1));
            return s[op] == '+' ? base + off : base - off;
        }
        const Token& v = value(token, names);
        // v being token itself means no name matched.
        if (&v == &token || v.kind != Token::WORD || !is_number(v.text))
            fail(no, "not a number: " + s);
        return std::stoi(v.text);
    }

    // A range A..B, or a name that stands for one.
    Range range(const Token& token, const Names& names, int no) const
    {
        // Splits at the first "..", and each side goes through number. So "1..10" gives 1 and 10,
        // and "k..k+2" with k=3 gives 3 and 5.
        const Token& v = value(token, names);
        size_t dots = v.kind == Token::WORD ? v.text.find("..") : std::string::npos;
        if (dots == std::string::npos)
            fail(no, "not a range A..B: " + token.text);
        return {number(Token{Token::WORD, v.text.substr(0, dots)}, names, no),
                number(Token{Token::WORD, v.text.substr(dots + 2)}, names, no), true};
    }

    // A text from `at` up to `and` or the line's end (or `stop` tokens
    // before it): quoted texts, names, numbers and `typed`, each
    // right-aligned in W cells where written NAME:W.
    Text text(const std::vector<Token>& t, size_t& at, size_t stop, const Names& names, int no) const
    {
        // Each token up to stop or "and" becomes one Piece. NAME:W pads on the left at parse time:
        // k:4 with k=7 gives "   7", and the width is then cleared. Only typed pieces keep their
        // width, for render to pad with what was typed. Numbers are tried before text names, so
        // "k+1" is computed rather than looked up.
        Text out;
        for (; at < stop && !(t[at].kind == Token::WORD && t[at].text == "and"); ++at) {
            Token token = t[at];
            Piece piece;
            if (token.kind == Token::WORD) {
                size_t colon = token.text.find(':');
                // colon > 0 keeps a word such as ":4" from being read as a bare width.
                if (colon != std::string::npos && colon > 0 && is_number(token.text.substr(colon + 1))) {
                    piece.width = std::stoi(token.text.substr(colon + 1));
                    token.text = token.text.substr(0, colon);
                }
            }
            if (token.kind == Token::WORD && token.text == "typed") {
                piece.typed = true;
            } else if (token.kind == Token::STRING) {
                piece.bytes = token.text;
            } else if (token.kind == Token::WORD && numeric(token, names)) {
                piece.bytes = std::to_string(number(token, names, no));
            } else {
                const Token& v = value(token, names);
                if (v.kind != Token::STRING)
                    fail(no, "not a text: " + token.text);
                piece.bytes = v.text;
            }
            if (!piece.typed && piece.width > static_cast<int>(piece.bytes.size()))
                piece.bytes = std::string(static_cast<size_t>(piece.width) - piece.bytes.size(), ' ') + piece.bytes;
            if (!piece.typed)
                piece.width = 0;
            out.push_back(piece);
        }
        if (out.empty())
            fail(no, "a text was asked for");
        return out;
    }

    // The colours a script names, by their indexes.
    static const std::map<std::string, int>& colours()
    {
        // Colour names map to palette indexes; "default" maps to DEFAULT_COLOUR from the header.
        static const std::map<std::string, int> named = {
            {"black", 0}, {"blue", 4}, {"light-aqua", 14}, {"bright-white", 15}, {"default", DEFAULT_COLOUR}};
        return named;
    }

    // One condition from `at`, up to `and` or the line's end.
    Condition condition(const std::vector<Token>& t, size_t& at, const Names& names, int no) const
    {
        // Consumes tokens from at and stops at "and" or the line's end; any leftover token before
        // that is an error. The consumed tokens are joined back into source for messages, with
        // texts quoted and control bytes shown as \xHH.
        Condition c;
        size_t from = at;
        // word tests the current token, more says the condition still has tokens, num takes the
        // next one as a number, and colour_at takes the next one as a colour name.
        auto word = [&](const char* w) { return at < t.size() && t[at].kind == Token::WORD && t[at].text == w; };
        auto more = [&] { return at < t.size() && !word("and"); };
        auto num = [&] {
            if (!more())
                fail(no, "a number is missing");
            return number(t[at++], names, no);
        };
        auto colour_at = [&] {
            auto it = more() ? colours().find(t[at].text) : colours().end();
            if (it == colours().end())
                fail(no, "not a colour: " + (more() ? t[at].text : std::string()) + " (black, blue, light-aqua, bright-white, default)");
            ++at;
            return it->second;
        };
        if (word("not")) {
            c.negated = true;
            ++at;
        }
        if (!more())
            fail(no, "a condition is missing");
        std::string kind = t[at++].text;
        if (kind == "text") {
            c.kind = Condition::TEXT;
            c.row = num();
            c.col = num();
            c.text = text(t, at, t.size(), names, no);
        } else if (kind == "row") {
            c.kind = Condition::ROW;
            c.row = num();
            // A column is taken only when the next token is a number or names one; otherwise the
            // text starts there. So row 3 "abc" and row 3 10 "abc" are both accepted.
            if (more() && numeric(t[at], names))
                c.col = num();
            c.text = text(t, at, t.size(), names, no);
        } else if (kind == "blank") {
            if (word("row")) {
                ++at;
                c.kind = Condition::BLANK_ROW;
                c.row = num();
            } else if (word("screen")) {
                ++at;
                c.kind = Condition::BLANK_SCREEN;
            } else {
                c.kind = Condition::BLANK;
                c.row = num();
                c.col = num();
                c.count = num();
            }
            // "on COLOUR" goes only with the row and screen forms, as in blank screen on blue but
            // row 7. The form with row, column and count takes no colour.
            if (c.kind != Condition::BLANK && word("on")) {
                ++at;
                c.bg = colour_at();
            }
            if (c.kind == Condition::BLANK_SCREEN && word("but")) {
                ++at;
                if (!word("row"))
                    fail(no, "blank screen ... but row R");
                ++at;
                c.row = num();
            }
        } else if (kind == "cursor") {
            c.kind = Condition::CURSOR;
            c.row = num();
            if (more())
                c.col = num();
        } else if (kind == "colour") {
            c.kind = Condition::COLOUR;
            c.row = num();
            c.col = num();
            // The foreground is optional and the background follows "on". If both are left at
            // ANY_COLOUR, the condition would test nothing and is refused.
            if (more() && !word("on"))
                c.fg = colour_at();
            if (word("on")) {
                ++at;
                c.bg = colour_at();
            }
            if (c.fg == ANY_COLOUR && c.bg == ANY_COLOUR)
                fail(no, "colour R C FG on BG: give a colour");
        } else if (kind == "bells") {
            c.kind = Condition::BELLS;
            c.count = num();
        } else if (kind == "written") {
            c.kind = Condition::WRITTEN;
            // The text runs up to the last token before "and" or the line's end, and that last
            // token is the count. For example, written "\a" 3 gives a bell and 3. Fewer than two
            // tokens leave no room for both.
            size_t stop = at;
            while (stop < t.size() && !(t[stop].kind == Token::WORD && t[stop].text == "and"))
                ++stop;
            if (stop - at < 2)
                fail(no, "written TEXT N");
            c.text = text(t, at, stop - 1, names, no);
            c.count = num();
        } else if (kind == "task") {
            c.kind = Condition::TASK;
            c.row = num();
            // An optional operator text comes first, then up to three ranges filled in order:
            // first, second, answer. An example is task 4 "+-" 1..20 1..20 0..20.
            if (more()) {
                const Token& ops = value(t[at++], names);
                if (ops.kind != Token::STRING)
                    fail(no, "a task's operators are a text, such as \"+-x:\"");
                c.ops = ops.text;
            }
            Range* bounds[] = {&c.first, &c.second, &c.answer};
            for (Range* r : bounds)
                if (more())
                    *r = range(t[at++], names, no);
        } else if (kind == "menu") {
            c.kind = Condition::MENU;
        } else if (kind == "options") {
            c.kind = Condition::OPTIONS;
        } else if (kind == "running") {
            c.kind = Condition::RUNNING;
        } else {
            fail(no, "no such condition: " + kind);
        }
        if (more())
            fail(no, "more than the condition takes: " + t[at].text);
        for (size_t i = from; i < at; ++i)
            c.source += (i > from ? " " : "") + (t[i].kind == Token::STRING ? "\"" + shown(t[i].text) + "\"" : t[i].text);
        return c;
    }

    // The step on `line`, with `names` put in.
    std::vector<Step> steps(const Line& line, const Names& names) const
    {
        // Returns a list because one answer line with a range yields one step per task. Every
        // other kind yields exactly one step, with where set to file:line: source.
        const std::vector<Token>& t = line.tokens;
        int no = line.no;
        Step s;
        s.where = file_ + ":" + std::to_string(no) + ": " + line.source;
        const std::string& kind = t[0].text;
        size_t at = 1;
        if (kind == "type") {
            s.kind = Step::TYPE;
            s.text = text(t, at, t.size(), names, no);
            if (at != t.size())
                fail(no, "type takes one text");
        } else if (kind == "answer") {
            // Exactly three tokens are needed. The verdict goes through value, so a case may
            // supply right or wrong, or "-" to drop the step.
            std::string verdict = t.size() == 3 ? value(t[2], names).text : "";
            if (verdict != "right" && verdict != "wrong")
                fail(no, "answer K right|wrong");
            Range tasks;
            const Token& k = value(t[1], names);
            if (k.kind == Token::WORD && k.text.find("..") != std::string::npos)
                tasks = range(t[1], names, no);
            else
                tasks.lo = tasks.hi = number(t[1], names, no);
            std::vector<Step> out;
            // answer 1..8 right gives eight ANSWER steps, for tasks 1 to 8. A range whose upper
            // end is below its lower end gives none.
            for (int task = tasks.lo; task <= tasks.hi; ++task) {
                Step a = s;
                a.kind = Step::ANSWER;
                a.task = task;
                a.right = verdict == "right";
                out.push_back(a);
            }
            return out;
        } else if (kind == "wait" || kind == "expect") {
            s.kind = kind == "wait" ? Step::WAIT : Step::EXPECT;
            // After each condition, at stands either at the line's end or on "and", which ++at
            // skips. A trailing "and" then fails as a missing condition.
            for (;;) {
                s.conditions.push_back(condition(t, at, names, no));
                if (at == t.size())
                    break;
                ++at;  // and
            }
        } else if (kind == "settle") {
            s.kind = Step::SETTLE;
            if (t.size() != 2)
                fail(no, "settle MS");
            s.ms = number(t[1], names, no);
        } else if (kind == "mark") {
            s.kind = Step::MARK;
            if (t.size() != 1)
                fail(no, "mark takes nothing");
        } else {
            fail(no, "no such step: " + kind);
        }
        return {s};
    }

    // The steps of `nodes`, loops unrolled, with `names` put in.
    void unroll(const std::vector<Node>& nodes, Names names, std::vector<Step>& out) const
    {
        // names is taken by value, so each round's bindings reach only its own body, and an inner
        // loop's name hides an outer one of the same name. Absent is caught per step, so only the
        // step naming a "-" value is left out.
        for (const Node& node : nodes) {
            int no = node.line.no;
            if (!node.loop) {
                try {
                    for (Step& s : steps(node.line, names))
                        out.push_back(std::move(s));
                } catch (const Absent&) {
                }
                continue;
            }
            // The values of each round: a range, single values, or groups
            // in parentheses with a value for each name.
            std::vector<std::vector<Token>> rounds;
            const std::vector<Token>& list = node.list;
            // A single name with one A..B word gives one round per integer. A single name with a
            // list gives one round per token, each resolved through value so outer names pass
            // their values on. Several names take groups: for a b in (1 2) (3 4) gives the rounds
            // {1,2} and {3,4}.
            if (node.names.size() == 1 && list.size() == 1 && list[0].kind == Token::WORD
                && list[0].text.find("..") != std::string::npos) {
                Range r = range(list[0], names, no);
                for (int v = r.lo; v <= r.hi; ++v)
                    rounds.push_back({Token{Token::WORD, std::to_string(v)}});
            } else if (node.names.size() == 1) {
                for (const Token& v : list)
                    rounds.push_back({value(v, names)});
            } else {
                for (size_t i = 0; i < list.size();) {
                    if (list[i].text != "(")
                        fail(no, "a for of several names takes groups: (a b) (c d)");
                    std::vector<Token> group;
                    for (++i; i < list.size() && list[i].text != ")"; ++i)
                        group.push_back(value(list[i], names));
                    // i++ both checks that a ")" was found and steps past it.
                    if (i++ == list.size() || group.size() != node.names.size())
                        fail(no, "a group has one value for each name");
                    rounds.push_back(group);
                }
            }
            // Only an empty list is refused; A..B with B below A gives no rounds and no error.
            if (rounds.empty() && list.empty())
                fail(no, "for ... in what?");
            for (const std::vector<Token>& round : rounds) {
                Names inner = names;
                for (size_t i = 0; i < node.names.size(); ++i)
                    inner[node.names[i]] = round[i];
                unroll(node.body, inner, out);
            }
        }
    }

    // The script's name is the file name without its directory and its ".txt". The body is parsed
    // once and unrolled once per case. Without case lines, a single unnamed case with no names is
    // used.
    Script read(const std::string& path)
    {
        Script script;
        size_t slash = path.find_last_of('/');
        script.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
        if (script.name.size() > 4 && script.name.compare(script.name.size() - 4, 4, ".txt") == 0)
            script.name.resize(script.name.size() - 4);
        std::vector<Line> all = lines(path);
        // The cases first, then the steps.
        std::vector<std::pair<std::string, Names>> cases;
        size_t at = 0;
        for (; at < all.size() && all[at].tokens[0].kind == Token::WORD && all[at].tokens[0].text == "case"; ++at) {
            const Line& line = all[at];
            const std::vector<Token>& t = line.tokens;
            if (t.size() < 2 || t[1].kind != Token::WORD)
                fail(line.no, "case NAME name=value ...");
            Names values;
            // Values come in threes: name, =, value. For example, case plus op="+" n=3 binds op to
            // a text and n to the word 3.
            for (size_t i = 2; i < t.size(); i += 3) {
                if (i + 2 >= t.size() || t[i].kind != Token::WORD || t[i + 1].text != "=" || t[i + 2].kind == Token::PUNCT)
                    fail(line.no, "a case's values are name=value");
                values[t[i].text] = t[i + 2];
            }
            // Every case must give the same names as the first: the same count, and each of its
            // names present in the first case.
            bool same = cases.empty() || values.size() == cases.front().second.size();
            for (const auto& [name, v] : values)
                same = same && (cases.empty() || cases.front().second.count(name));
            if (!same)
                fail(line.no, "every case gives the same names (\"-\" for none)");
            cases.emplace_back(t[1].text, values);
        }
        if (cases.empty())
            cases.emplace_back("", Names{});
        std::vector<Node> body = block(all, at, false);
        if (body.empty())
            fail(0, "no steps");
        for (const auto& [name, values] : cases) {
            Case c{name, {}};
            unroll(body, values, c.steps);
            script.cases.push_back(std::move(c));
        }
        return script;
    }

private:
    std::string file_;
};

} // namespace

Script read(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // Messages name the path from the last directory on, so tests/scripts/menu.txt is reported as
    // scripts/menu.txt.
    size_t dir = slash == std::string::npos ? std::string::npos : path.find_last_of('/', slash - 1);
    return Reader(dir == std::string::npos ? path : path.substr(dir + 1)).read(path);
}

// Fixed pieces were padded when read and have width 0. A typed piece takes the typed text and is
// padded on the left to its width: with width 4, a typed "12" renders as "  12".
std::string render(const Text& text, const std::string& typed)
{
    std::string out;
    for (const Piece& p : text) {
        std::string bytes = p.typed ? typed : p.bytes;
        if (p.width > static_cast<int>(bytes.size()))
            bytes = std::string(static_cast<size_t>(p.width) - bytes.size(), ' ') + bytes;
        out += bytes;
    }
    return out;
}

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). "Ü", written in two bytes,
// therefore counts as one cell, and each character is taken as one cell wide.
int cells(const std::string& bytes)
{
    int n = 0;
    for (char c : bytes)
        n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return n;
}

} // namespace script
