// Fuzz target: the page's questions. Every question gets one JSON object
// that JSON.parse takes (the page parses each answer as it comes), its
// strings without a raw control character; a set's answer holds its code
// or why it is refused; a QR code's squares stand in a square.
#include "seite.h"
#include "typed.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A JSON value's syntax from `at` on in `s` (no whitespace: the program
// writes none); advances `at` past it, false where it is not JSON.
bool value(const std::string& s, std::size_t& at, int depth);

bool string(const std::string& s, std::size_t& at)
{
    if (at >= s.size() || s[at] != '"')
        return false;
    for (++at; at < s.size(); ++at) {
        unsigned char ch = static_cast<unsigned char>(s[at]);
        if (ch < 0x20)
            return false;
        if (ch == '"') {
            ++at;
            return true;
        }
        if (ch == '\\') {
            if (++at >= s.size())
                return false;
            if (s[at] == 'u') {
                for (int k = 0; k < 4; ++k)
                    if (++at >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[at])))
                        return false;
            } else if (std::string("\"\\/bfnrt").find(s[at]) == std::string::npos) {
                return false;
            }
        }
    }
    return false;
}

// The items of an object or array, from after its opening bracket.
bool items(const std::string& s, std::size_t& at, int depth, char close, bool named)
{
    if (at < s.size() && s[at] == close) {
        ++at;
        return true;
    }
    for (;;) {
        if (named && !(string(s, at) && at < s.size() && s[at++] == ':'))
            return false;
        if (!value(s, at, depth + 1) || at >= s.size())
            return false;
        char ch = s[at++];
        if (ch == close)
            return true;
        if (ch != ',')
            return false;
    }
}

bool value(const std::string& s, std::size_t& at, int depth)
{
    if (depth > 32 || at >= s.size())
        return false;
    char ch = s[at];
    if (ch == '"')
        return string(s, at);
    if (ch == '{' || ch == '[')
        return items(s, ++at, depth, ch == '{' ? '}' : ']', ch == '{');
    for (const char* word : {"true", "false", "null"})
        if (s.compare(at, std::string(word).size(), word) == 0) {
            at += std::string(word).size();
            return true;
        }
    std::size_t from = at;
    if (s[at] == '-')
        ++at;
    while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])))
        ++at;
    return at > from && std::isdigit(static_cast<unsigned char>(s[at - 1]));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const char* const fragen[] = {"plan ", "qr ", "", "wortschatz"};
    std::string frage = size ? std::string(fragen[data[0] % 4]) : std::string();
    if (size)
        frage.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string antwort = seite_antwort(frage);
    std::size_t at = 0;
    if (antwort.empty() || antwort[0] != '{' || !value(antwort, at, 0) || at != antwort.size())
        fail_with_bytes("seite", "the answer is not one JSON object", frage);
    if (frage.rfind("plan ", 0) == 0 && antwort.rfind("{\"code\":", 0) != 0 && antwort.rfind("{\"warum\":\"", 0) != 0)
        fail_with_bytes("seite", "a set's answer holds neither its code nor why it is refused", frage);
    if (frage.rfind("qr ", 0) == 0) {
        // Each row as long as there are rows.
        std::size_t rows = 0, width = 0;
        for (std::size_t p = antwort.find('"', 6); p != std::string::npos;) {
            std::size_t end = antwort.find('"', p + 1);
            if (end == std::string::npos)
                break;
            std::size_t w = end - p - 1;
            if (rows++ && w != width)
                fail_with_bytes("seite", "a QR code's rows differ in length", frage);
            width = w;
            p = antwort.find('"', end + 1);
        }
        if (rows != width)
            fail_with_bytes("seite", "a QR code's squares are not a square", frage);
    }
    return 0;
}
