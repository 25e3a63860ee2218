// The program's answers to the web page (seite.h), called by the page on
// an instance of the module that runs no drill.
#include "seite.h"

#include <emscripten.h>
#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE const char* kopfrechnen_seite(const char* frage)
{
    static std::string antwort;
    antwort = seite_antwort(frage);
    return antwort.c_str();
}
