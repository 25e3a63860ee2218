// What the program answers the web page: the vocabulary from the table of
// operations, a set read and written in one form or refused with its
// reason, a QR code's squares; all as JSON.
#include "qr.h"
#include "seite.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Seite, AnswersTheVocabularyASetAndAQrCode)
{
    const std::string wortschatz = seite_antwort("wortschatz");
    for (const char* teil : {
             "{\"taste\":\"a\",\"name\":\"Addition\",\"silben\":\"Ad-di-ti-on\",\"zeile\":1}",
             "{\"taste\":\"e\",\"name\":\"Ende\",\"silben\":\"En-de\",\"zeile\":7}",
             "\"buchstabe\":\"d\",\"name\":\"Division\",\"wort\":\"geteilt\",\"zeichen\":\":\",\"gesprochen\":\"geteilt durch\"",
             "{\"buchstabe\":\"r\",\"name\":\"mit Rest\",\"reihen\":[2,10],\"allein\":true}",
             "{\"buchstabe\":\"h\",\"name\":\"Erg\u00e4nzen zum Hunderter\",\"allein\":true,\"ab\":200}",
             "\"bis\":[10,20,100,200,300,400,500,600,700,800,900,1000]",
         })
        EXPECT_NE(wortschatz.find(teil), std::string::npos) << teil << "\nin\n" << wortschatz;

    // A set read from what the dialog's controls make, in one form.
    EXPECT_EQ(seite_antwort("plan m1.2.3.4.5.6.7.8.9.10,a20o"),
              "{\"code\":\"a20o,m1-10\",\"worte\":\"Plan: plus bis 20 ohne \u00dcbergang, Einmaleins 1 bis 10\",\"regeln\":["
              "{\"art\":\"a\",\"sorte\":\"\",\"bis\":20,\"uebergang\":\"o\",\"form\":\"\",\"reihen\":[]},"
              "{\"art\":\"m\",\"sorte\":\"\",\"bis\":0,\"uebergang\":\"\",\"form\":\"\",\"reihen\":[1,2,3,4,5,6,7,8,9,10]}]}");
    EXPECT_EQ(seite_antwort("plan d2-9r"),
              "{\"code\":\"d2-9r\",\"worte\":\"Plan: geteilt durch 2 bis 9, mit Rest\",\"regeln\":["
              "{\"art\":\"d\",\"sorte\":\"r\",\"bis\":0,\"uebergang\":\"\",\"form\":\"\",\"reihen\":[2,3,4,5,6,7,8,9]}]}");
    EXPECT_EQ(seite_antwort("plan a5"),
              "{\"warum\":\"\u201ea5\u201c: die Zahl nach a muss von 10 bis 100 gehen oder ein voller Hunderter bis 1000 sein, "
              "zum Beispiel a20 oder a1000\"}");
    // A control character in a message is no JSON's end.
    EXPECT_EQ(seite_json("a\"b\\c\n"), "\"a\\\"b\\\\c\\u000a\"");

    // The squares of the same encoder as the worksheet's.
    const std::string text = "https://school.example/k/#aufgaben=m3";
    std::string rows;
    for (const auto& row : qr_code(text)) {
        rows += rows.empty() ? "\"" : ",\"";
        for (bool dark : row)
            rows += dark ? '1' : '0';
        rows += "\"";
    }
    EXPECT_EQ(seite_antwort("qr " + text), "{\"qr\":[" + rows + "]}");
    EXPECT_EQ(seite_antwort("was"), "{\"warum\":\"unbekannte Frage\"}");
}

} // namespace
