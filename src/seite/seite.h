// What the web page asks of the program besides the drill, without a
// screen: the vocabulary that its settings dialog, keypad and read-aloud
// are built from (the operations' table, the forms of a set), a set's code
// read and written in one form, and a QR code's squares, so that the page
// says nothing of its own that the program says. Each answer is a JSON
// object in UTF-8. Pure.
#pragma once

#include <string>
#include <string_view>

// The answer to `frage`: "wortschatz" (the vocabulary), "plan CODE" (the
// set of CODE, or why it is refused), "qr TEXT" (the squares of TEXT's QR
// code); {"warum": ...} for any other.
std::string seite_antwort(std::string_view frage);

// A text as a JSON string, quoted and escaped.
std::string seite_json(std::string_view text);
