// The program's answers to the web page: the vocabulary, a set's code and
// a QR code, as JSON.
#include "seite.h"

#include "aufgabe.h"
#include "plan.h"
#include "qr.h"

#include <cstdio>
#include <vector>

namespace {

// `teile` as a JSON array of what they are already.
std::string liste(const std::vector<std::string>& teile)
{
    std::string text = "[";
    for (std::size_t n = 0; n < teile.size(); ++n)
        text += (n ? "," : "") + teile[n];
    return text + "]";
}

// A choice of the dialog: a letter of the code ("" for none) and its name,
// and what else it says of itself (already JSON, each "name":value).
std::string wahl(std::string_view buchstabe, std::string_view name, const std::string& mehr = "")
{
    return "{\"buchstabe\":" + seite_json(buchstabe) + ",\"name\":" + seite_json(name) + (mehr.empty() ? "" : "," + mehr)
           + "}";
}

// The menu's keys as the keypad shows them and a voice says them: the
// operations' and the two of the menu's own, with the syllables a narrow
// key breaks the name at.
std::string menue()
{
    std::vector<std::string> tasten;
    auto taste = [&](char buchstabe, const char* name, const char* silben, int zeile) {
        tasten.push_back("{\"taste\":" + seite_json(std::string(1, buchstabe)) + ",\"name\":" + seite_json(name)
                         + ",\"silben\":" + seite_json(silben) + ",\"zeile\":" + std::to_string(zeile) + "}");
    };
    for (short art = PLUS; art < RECHENART_ENDE; ++art) {
        const Rechenart& r = rechenart(art);
        taste(r.buchstabe, r.name, r.silben, r.menue_zeile);
    }
    taste(TASTE_GEMISCHT, "gemischt", "ge-mischt", 5);
    taste(TASTE_ENDE, "Ende", "En-de", 7);
    return liste(tasten);
}

// Each operation: what it is called, and what a rule of it may be (the
// choices the dialog offers, which make a set's code).
std::string rechenarten()
{
    std::vector<std::string> arten;
    for (short art = PLUS; art < RECHENART_ENDE; ++art) {
        const Rechenart& r = rechenart(art);
        std::string text = "{\"buchstabe\":" + seite_json(std::string(1, r.buchstabe)) + ",\"name\":" + seite_json(r.name)
                           + ",\"wort\":" + seite_json(r.wort) + ",\"zeichen\":" + seite_json(std::string(1, r.zeichen))
                           + ",\"gesprochen\":" + seite_json(r.gesprochen) + ",\"regel\":" + seite_json(r.reihen ? "reihen" : "bis");
        std::vector<std::string> formen = {wahl("", "Ergebnis gesucht"), wahl("p", "eine Zahl fehlt")};
        if (r.reihen) {
            std::vector<std::string> sorten = {wahl("", r.reihen_wort, "\"reihen\":[1,20]")};
            sorten.push_back(wahl("z", "mit Zehnerzahlen", "\"reihen\":[1,10]"));
            if (art == GETEILT)
                sorten.push_back(wahl("r", "mit Rest", "\"reihen\":[2,10],\"allein\":true"));
            text += ",\"sorten\":" + liste(sorten);
        } else {
            std::vector<std::string> bis;
            for (int n : {10, 20, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000})
                bis.push_back(std::to_string(n));
            text += ",\"bis\":" + liste(bis) + ",\"uebergang\":"
                    + liste({wahl("", "mit und ohne \u00dcbergang"), wahl("o", "ohne \u00dcbergang"),
                             wahl("u", "nur mit \u00dcbergang")});
            if (art == PLUS) {
                formen.push_back(wahl("e", "Erg\u00e4nzen bis \u2026", "\"allein\":true"));
                formen.push_back(wahl("z", "Erg\u00e4nzen zum Zehner", "\"allein\":true"));
                formen.push_back(wahl("h", "Erg\u00e4nzen zum Hunderter", "\"allein\":true,\"ab\":200"));
            }
        }
        arten.push_back(text + ",\"formen\":" + liste(formen) + "}");
    }
    return liste(arten);
}

// A set read: its code in one form, its words, and its rules as the
// dialog's controls show them; or why it is refused.
std::string plan(std::string_view code)
{
    Plan p;
    std::string warum;
    if (!plan_lesen(code, p, warum))
        return "{\"warum\":" + seite_json(warum) + "}";
    std::vector<std::string> regeln;
    for (const PlanRegel& r : p.regeln) {
        std::vector<std::string> reihen;
        for (int n = 1; n <= 20; ++n)
            if (r.reihe[n])
                reihen.push_back(std::to_string(n));
        regeln.push_back("{\"art\":" + seite_json(std::string(1, rechenart(r.art).buchstabe)) + ",\"sorte\":"
                         + seite_json(r.sorte ? std::string(1, r.sorte) : "") + ",\"bis\":" + std::to_string(r.bis)
                         + ",\"uebergang\":" + seite_json(r.uebergang ? std::string(1, r.uebergang) : "") + ",\"form\":"
                         + seite_json(r.form ? std::string(1, r.form) : "") + ",\"reihen\":" + liste(reihen) + "}");
    }
    return "{\"code\":" + seite_json(plan_code(p)) + ",\"worte\":" + seite_json(plan_beschreibung(p)) + ",\"regeln\":"
           + liste(regeln) + "}";
}

// The squares of `text`'s QR code, a string of 0 and 1 per row.
std::string qr(std::string_view text)
{
    std::vector<std::string> zeilen;
    for (const std::vector<bool>& zeile : qr_code(text)) {
        std::string z;
        for (bool dunkel : zeile)
            z += dunkel ? '1' : '0';
        zeilen.push_back(seite_json(z));
    }
    return "{\"qr\":" + liste(zeilen) + "}";
}

} // namespace

std::string seite_json(std::string_view text)
{
    std::string s = "\"";
    for (unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            s += '\\';
            s += static_cast<char>(ch);
        } else if (ch < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", ch);
            s += esc;
        } else {
            s += static_cast<char>(ch);
        }
    }
    return s + "\"";
}

std::string seite_antwort(std::string_view frage)
{
    if (frage == "wortschatz")
        return "{\"menue\":" + menue() + ",\"rechenarten\":" + rechenarten() + "}";
    if (frage.substr(0, 5) == "plan ")
        return plan(frage.substr(5));
    if (frage.substr(0, 3) == "qr ")
        return qr(frage.substr(3));
    return "{\"warum\":" + seite_json("unbekannte Frage") + "}";
}
