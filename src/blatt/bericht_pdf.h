// The record's report on paper, for a parents' evening or the class's
// folder: the report's text as the terminal shows it (its 60 columns,
// headings in bold, the Lernstand's symbols in their colours, the bars),
// set in the PDF's standard fonts on A4 or US Letter pages, each cell one
// character a PDF's text tools read. Pure.
#pragma once

#include <string>

// The PDF of `text` (the report's lines, UTF-8, with the colour sequences
// a terminal gets), `titel` in the document's information and each page's
// foot with `datum` and the page's number.
std::string bericht_pdf(const std::string& text, const std::string& titel, const std::string& datum, bool letter);
