// The rating screen after a series.
#include "../console/console.h"
#include "drill.h"

#include <iostream>
#include <sstream>

// Writes the score 1 + 0.5 per right answer on row 14, with a cheer and three
// bells above 4.5, the counts of right and wrong answers on row 16 and the
// prompt on row 25, then waits for any key. At the end of input T becomes
// 'e', so that the main loop goes on to the farewell.
void Bewertung(short richtig)
{
    double note = 1 + 0.5 * richtig;
    con_goto(14, 10);
    std::cout << "deine Bewertung: " << note;
    if (note > 4.5)
        std::cout << "     bravo" << "\a\a\a";
    con_goto(16, 10);
    std::cout << richtig << " richtig    " << f << " falsch";
    con_goto(25, 35);
    std::cout << "Taste druecken";
    std::ostringstream zahl;
    zahl << note;
    erzaehlen("bewertung", "\"note\":\"" + zahl.str() + "\",\"bravo\":" + (note > 4.5 ? "true" : "false")
                               + ",\"richtig\":" + std::to_string(richtig) + ",\"falsch\":" + std::to_string(f));
    int taste = con_getch();
    if (taste == CON_EOF)
        T = 'e';
    else
        c = taste == CON_WIDE ? '\0' : static_cast<char>(taste);
}
