// Why a file could not be read or written, in German.
#include "grund.h"

// Each of the twelve enumerators of DateiGrund has its own case. A switch with no default lets
// compilers that check enum switches warn when an enumerator is added but not handled here.
std::string datei_grund(DateiGrund grund)
{
    switch (grund) {
    case DateiGrund::PLATZ:
        return "kein Platz mehr auf dem Datentr\u00e4ger";
    case DateiGrund::KONTINGENT:
        return "der Speicherplatz des Benutzers (Quota) ist aufgebraucht";
    case DateiGrund::RECHTE:
        return "keine Berechtigung";
    case DateiGrund::SCHREIBSCHUTZ:
        return "der Datentr\u00e4ger ist schreibgesch\u00fctzt";
    case DateiGrund::EA:
        return "Ein-/Ausgabefehler beim Zugriff auf den Datentr\u00e4ger";
    case DateiGrund::FEHLT:
        return "die Datei oder ein Ordner davor fehlt";
    case DateiGrund::ORDNER:
        return "das ist ein Ordner, keine Datei";
    case DateiGrund::KEINE_DATEI:
        return "das ist keine gew\u00f6hnliche Datei (eine FIFO, ein Ger\u00e4t oder ein Socket)";
    case DateiGrund::VERWEIS:
        return "der symbolische Verweis zeigt auf keine Datei";
    case DateiGrund::ANDERE_DATEI:
        return "die Datei gibt es schon, und sie ist kein PDF; nur ein PDF wird ersetzt";
    case DateiGrund::HEFT:
        return "das ist das Heft der Kinder; dorthin wird nie etwas anderes geschrieben";
    case DateiGrund::LEER:
        return "die Datei ist leer, kein Heft von kopfrechnen";
    }
    // Reached only for a value outside the enumerators, such as an integer cast to DateiGrund; the
    // caller then gets an empty string.
    return "";
}

