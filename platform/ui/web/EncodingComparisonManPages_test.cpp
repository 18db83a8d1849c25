#include "ui/web/PageEncoding.h"

#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/Encoded.h"
#include "ui/testing/EncodingComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui::testing;
using ui::PageEncoding;

// Sentences of Debian's translated manual pages (the manpages-de, -da, -fi, -nb and -sv packages, translated by the
// manpages-l10n project, GPL-3.0-or-later), each with quotation marks touching its words as its translators write
// them: » « of German, « » of Danish and Norwegian, ” of Finnish and Swedish. Kept apart from the texts the guess was
// weighed on while it was built.
struct Language {
    const char* name;
    std::vector<std::string> sentences;
};

const Language kLanguages[] = {
    {"German",
     {"rpm2archive wandelt die als Argumente angegebenen .rpm-Dateien in Tar-Archive. Standardmäßig werden sie mit "
      "gzip komprimiert und mit der Endung ».tgz« gespeichert.",
      "Ein einheitlicher Ressourcenname (URN, »Uniform Resource Name«) ist eine URI, die global eindeutig und dauerhaft "
      "sein muss, selbst wenn die Ressource aufhört zu existieren oder unverfügbar wird.",
      "Beispiel: um den in Linux 3.9 hinzugefügten Modus »freeze« auszunutzen, können Sie systemctl suspend wie folgt "
      "verwenden:"}},
    {"Danish",
     {"Hvis konsollen er en seriel konsol, så vises »serial« i stedet for.",
      "Fixpspps er et perl-filter, der »retter« PostScript fra PSPrint, så det fungerer korrekt med Angus Duggans "
      "psutils-pakke."}},
    {"Finnish",
     {"/var/run/utmp on oletus TIEDOSTO. /var/log/wtmp TIEDOSTOna on yleinen. Jos ARG1 ja ARG2 annetaan, -m on "
      "oletetaan: ”am i” tai ”mom likes” ovat tavallisia.",
      "LTYYPPI on ”old”, ”new” tai ”unchanged”. GTYYPPI on LTYYPPI tai ”changed”."}},
    {"Norwegian",
     {"(hvis du ikke argumenterer, brukes «descriptor»)",
      "-b, --escape Skriv ut skiftetegn («escapes») i C-stil for ikke-grafiske tegn.",
      "-c Med -lt: sorter etter og vis «ctime» (tidspunkt for forrige endring av filstatus); med -l: vis «ctime», "
      "sorter etter navn; ellers: sorter etter «ctime», med nyeste øverst."}},
    {"Swedish",
     {"-g, --global Producera en man-sökväg som består av alla sökvägar som benämnts som ”globala” i "
      "konfigurationsfilen för man-db."}},
};

// Each sentence, in windows-1252 and in ISO-8859-1 where that holds it, in every placing, is read at least as well as
// either detector alone reads it, by language and encoding.
TEST(EncodingComparisonManPages, ReadsQuotationMarksTouchingWordsAtLeastAsWellAsEitherDetectorAlone) {
    const ns::test::DefaultLocale american("en_US");
    const PageEncoding written = *PageEncoding::forLabel("windows-1252");
    for (const Language& language : kLanguages)
        for (const char* charset : {"windows-1252", "ISO-8859-1"}) {
            Tally tally;
            for (const std::string& sentence : language.sentences) {
                const std::string bytes = encoded(charset, sentence);
                if (bytes.empty()) continue;
                ASSERT_EQ(written.decode(bytes, kComparisonCap), sentence);
                for (const Placing& placing : kPlacings) tally.add(readPage(placing.page(bytes), bytes, written));
            }
            expectAtLeastEitherDetector(std::string(language.name) + " in " + charset, tally);
        }
}

}  // namespace
