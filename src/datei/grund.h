// Why a file could not be read or written, in German: the kinds of fault
// a platform tells apart, for the record and the worksheet alike.
#pragma once

#include <string>

enum class DateiGrund {
    PLATZ,         // the disk is full
    KONTINGENT,    // the user's quota is used up
    RECHTE,        // no permission
    SCHREIBSCHUTZ, // a read-only file system
    EA,            // an input/output error
    FEHLT,         // a folder on the way is missing
    ORDNER,        // the path names a folder
    KEINE_DATEI,   // a FIFO, a device, a socket
    VERWEIS,       // a symbolic link that points nowhere
    LEER,          // an empty file where a record is wanted
    ANDERE_DATEI,  // a file of another kind where a PDF would replace it
    HEFT,          // the record, where a PDF would go
};
std::string datei_grund(DateiGrund grund);
