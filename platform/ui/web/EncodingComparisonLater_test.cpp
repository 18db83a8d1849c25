/*
 * Builds pages in known encodings from texts held in UTF-8 and tallies how the guess and either
 * detector alone read them, expecting the guess to do no worse. A text is put in the form its
 * encoding can write, cut into slices, encoded, and decoded again to prove that the bytes carry
 * it; only then is it wrapped in each placing and read. Signs skip the slicing and go as whole
 * sentences. Each reading counts twice, for its language and encoding or its sign, and for its
 * placing, so placings are judged after the last page.
 */
#include "ui/web/PageEncoding.h"

#include "foundation/Text.h"
#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/Encoded.h"
#include "ui/testing/EncodingComparison.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using namespace ui::testing;
using ui::PageEncoding;

// Texts written after the guess and without sight of it, in registers the first sets do not have: forum complaints,
// reviews, weather, notices, chat, recipes, results. Each holds only what every encoding listed for it can hold.
struct Language {
    // Serves only to label a tally, so it may say more than the language: Serbian stands twice in
    // the table, told apart by its script in parentheses, because its two scripts are written in
    // different encodings.
    const char* name;
    // Each name also goes to PageEncoding::forLabel, so it has to be a label known there too.
    // ISO-8859-16 is the one name that does not reach ICU: bytesIn sends it to inLatin10. Every
    // charset gets a tally of its own, so three names here, as for Russian, make three comparisons
    // over the same texts.
    std::vector<const char*> charsets;  // as ICU names them
    // Held in UTF-8, once for all the charsets of the language; asWrittenIn adapts the spelling
    // where a charset needs another, and bytesIn encodes the slices.
    std::vector<std::string> texts;
};

// A new row needs no other change as long as its texts survive encoding and decoding in every
// charset it lists; the test stops at the first slice that does not. Romanian is the row where the
// charsets differ in spelling: windows-1250 and ISO-8859-2 have ş and ţ with cedillas, ISO-8859-16
// has ș and ț with commas below. The simplified Chinese texts come out as the same bytes in GBK
// and gb18030, so there only the encoding a reading is held against changes.
const Language kLanguages[] = {
    {"German", {"windows-1252"},
     {"Seit dem letzten Update startet mein Drucker nur noch jedes zweite Mal. Der Kundendienst schickt mir immer "
      "dieselbe Antwort, ich solle den Treiber neu installieren, das habe ich längst fünfmal gemacht. Hat jemand "
      "eine Lösung, bevor ich das Gerät aus dem Fenster werfe?",
      "Morgen wird es im Süden sonnig bei bis zu 28 Grad, im Norden ziehen dagegen dichte Wolken auf. Am Nachmittag "
      "sind örtlich Gewitter mit Hagel möglich. Die Nacht bleibt schwül, erst am Sonntag kühlt es spürbar ab."}},
    {"French", {"windows-1252"},
     {"J'ai acheté cet aspirateur il y a deux mois et je suis plutôt déçue. Il est puissant, c'est vrai, mais il "
      "fait un bruit épouvantable et la batterie ne tient même pas vingt minutes. Pour ce prix-là, j'attendais "
      "beaucoup mieux.",
      "Avis aux riverains : en raison de travaux de voirie, la rue des Écoles sera fermée à la circulation du lundi "
      "au vendredi. Le stationnement y sera interdit et les véhicules gênants seront enlevés. Merci de votre "
      "compréhension."}},
    {"Spanish", {"windows-1252"},
     {"¿Dónde estás? Ya llevo veinte minutos esperándote en la puerta del cine y la película empieza enseguida. Si "
      "no llegas a tiempo, entro yo solo y te guardo el asiento, ¿vale?",
      "Para el gazpacho, tritura un kilo de tomates maduros con un pimiento verde, un pepino pequeño y medio diente "
      "de ajo. Añade aceite de oliva, un chorrito de vinagre y sal al gusto. Déjalo enfriar en la nevera al menos "
      "dos horas antes de servirlo."}},
    {"Portuguese", {"windows-1252"},
     {"Alguém sabe porque é que a minha encomenda ainda não chegou? Paguei há três semanas e o site continua a "
      "dizer que está em preparação. Já enviei vários e-mails, mas ninguém me responde.",
      "O Benfica venceu ontem o Sporting de Braga por três golos a um, num jogo marcado pela chuva intensa. O "
      "avançado brasileiro bisou na segunda parte e saiu aplaudido de pé. Com esta vitória, a equipa mantém a "
      "liderança isolada do campeonato."}},
    {"Italian", {"windows-1252"},
     {"Per la carbonara servono guanciale, tuorli d'uovo, pecorino romano e pepe nero macinato al momento. Mentre "
      "la pasta cuoce, rosolate il guanciale finché diventa croccante. Scolate gli spaghetti al dente e mescolateli "
      "fuori dal fuoco con le uova sbattute, così la salsa resta cremosa.",
      "Domani cielo sereno su gran parte della penisola, con temperature in aumento fino a trenta gradi. Nel "
      "pomeriggio sono possibili temporali sulle Alpi e sull'Appennino centrale. La città più calda sarà Firenze, "
      "dove l'afa si farà sentire già a metà mattina."}},
    {"Dutch", {"windows-1252"},
     {"De koptelefoon zit prettig en het geluid is helder, ook bij hoog volume. Wel jammer dat de ruisonderdrukking "
      "in de trein nauwelijks iets doet. Na een week is één van de oorkussentjes al losgeraakt, dus ik geef hem drie "
      "sterren.",
      "Let op: vanaf maandag wordt de Kerkstraat opgebroken voor de aanleg van nieuwe rioolbuizen. Bewoners kunnen "
      "hun auto tijdelijk parkeren achter de sporthal. De werkzaamheden duren naar verwachting tot half juli; het "
      "café op de hoek blijft gewoon bereikbaar."}},
    {"Afrikaans", {"windows-1252"},
     {"Ek het gister my fiets by die winkel laat regmaak, maar vanoggend is die ketting alweer af. Die eienaar het "
      "gesê dit sal nooit weer gebeur nie. Ken iemand in Pretoria 'n werkswinkel wat sy woord hou? Ek moet môre weer "
      "sonder vervoer klaarkom.",
      "Môre word dit warm en sonnig oor die Wes-Kaap, met 'n hoogste temperatuur van 31 grade in Worcester. Teen die "
      "aand kan 'n sterk suidoostewind opsteek. In die binneland is daar 'n kans vir donderstorms, veral oor die "
      "Vrystaat."}},
    {"Danish", {"windows-1252"},
     {"Er der andre, der har problemer med den nye app fra banken? Hver gang jeg prøver at logge på, får jeg en "
      "fejlbesked om, at min kode er forkert. Jeg har nulstillet den to gange og ringet til kundeservice, men "
      "ventetiden var over en time.",
      "Over marken går en stille blæst, og tågen lægger sig om gården. Søen står blank som et spejl i skumringen, og "
      "ænderne trækker sydpå over de høstede marker."}},
    {"Norwegian", {"windows-1252"},
     {"Fra mandag blir Storgata stengt for biltrafikk mellom torget og brua på grunn av graving. Bussene kjører om "
      "Kirkegata i hele perioden. Beboere får tilgang til garasjene sine, men må regne med støv og støy på dagtid. "
      "Arbeidet skal etter planen være ferdig før skolestart.",
      "Hei! Er du hjemme i kveld? Jeg har bakt altfor mange boller og tenkte å stikke innom med noen. Si fra om det "
      "passer, ellers legger jeg dem i fryseren til i morgen."}},
    {"Swedish", {"windows-1252"},
     {"Jag köpte de här löparskorna inför ett maraton och är mycket nöjd. De sitter som en smäck, dämpar bra på "
      "asfalt och har klarat över trehundra kilometer utan att slitas. Enda nackdelen är att de blir väldigt varma "
      "på sommaren.",
      "Tre Kronor vann i går kväll mot Finland med fyra mål mot två inför en fullsatt arena i Stockholm. Segermålet "
      "kom i slutet av tredje perioden efter ett snyggt passningsspel. Nästa match spelas på lördag mot Tjeckien."}},
    {"Finnish", {"windows-1252"},
     {"Huomenna sää on Etelä-Suomessa pilvinen ja sateinen, ja lämpötila pysyttelee kymmenen asteen tuntumassa. "
      "Lapissa voi sataa jo lunta, ja tiet ovat paikoin liukkaita. Viikonloppuna aurinko pilkistää jälleen.",
      "Onko kenelläkään kokemusta tästä pyykinpesukoneesta? Meillä se pitää linkouksen aikana niin kovaa ääntä, että "
      "naapurit ovat valittaneet. Huoltomies kävi jo kahdesti, mutta vika ei korjaantunut."}},
    {"Icelandic", {"windows-1252"},
     {"Það verður hæg norðlæg átt og bjart veður á Norðurlandi í dag, en skýjað syðra og dálítil súld við "
      "ströndina. Hiti verður á bilinu fimm til tólf stig. Á morgun þykknar upp og fer að rigna vestanlands.",
      "Hæ, ertu búin að kaupa miðana á tónleikana? Ég get sótt þig klukkan sjö ef þú vilt, það er ekkert mál. Mundu "
      "bara að taka með þér hlýja peysu, það er spáð frosti í kvöld."}},
    {"Faroese", {"windows-1252"},
     {"Í morgin verður hvassur vestanvindur og regn um alt landið. Tað kann blása upp til storm á Suðuroy "
      "seinnapartin, og fólk verður biðið um at vera varið á vegunum. Hitin verður millum sjey og tíggju stig.",
      "Víkingur vann í gjárkvøldið á Tórsvølli við trimum málum móti einum. Áskoðararnir vóru nøgdir við leikin, sum "
      "var spennandi frá fyrsta minutti. Næsti dystur verður leikin í Klaksvík um vikuskiftið."}},
    {"Irish", {"windows-1252"},
     {"Fógra do mhuintir an bhaile: beidh an leabharlann dúnta Dé Luain mar gheall ar obair dheisiúcháin ar an "
      "díon. Osclófar arís í Dé Máirt ag a deich a chlog ar maidin. Gabhaimid buíochas libh as bhur bhfoighne.",
      "Beidh sé fuar agus gaofar amárach, le ceathanna troma san iarthar agus sa tuaisceart. Beidh na huasteochtaí "
      "idir ocht agus aon chéim déag. Tiocfaidh feabhas ar an aimsir Dé Sathairn."}},
    {"Welsh", {"windows-1252"},
     {"Haia, wyt ti'n dod i'r gêm nos Sadwrn? Mae Dad wedi cael tocynnau ychwanegol, felly does dim rhaid i ti "
      "dalu. Cwrdd o flaen y castell am chwech, iawn? Paid â bod yn hwyr!",
      "Bydd hi'n sych ac yn heulog yfory ar draws y gogledd, ond fe fydd cawodydd trwm yn y de-orllewin erbyn y "
      "prynhawn. Tymheredd uchaf o bymtheg gradd. Mae rhybudd am wyntoedd cryfion ar hyd yr arfordir."}},
    {"Catalan", {"windows-1252"},
     {"Per fer pa amb tomàquet, torreu unes llesques de pa de pagès i fregueu-les amb mig tomàquet ben madur. "
      "Afegiu-hi un raig d'oli d'oliva i una mica de sal. Si voleu, podeu acompanyar-ho amb pernil o formatge.",
      "Fa tres setmanes que espero que em tornin els diners d'un vol cancel·lat. L'aerolínia diu que el "
      "reemborsament ja està en marxa, però al meu compte encara no hi ha res. Algú sap on puc presentar una "
      "reclamació?"}},
    {"Basque", {"windows-1252"},
     {"Bihar eguraldi ona izango da Euskal Herri osoan, eguzkia nagusi eta tenperatura goxoekin. Arratsaldean "
      "hego-haizea ibiliko da kostaldean, eta Iruñean hogeita hamar gradu ere izan daitezke. Igandean euria "
      "itzuliko da.",
      "Kaixo! Gaur arratsaldean futbol partidara joango zara? Nik bi sarrera ditut, baina lagunak ezin du etorri. "
      "Idatzi iezadazu lehenbailehen, mesedez, Iruñera autobusez joan behar dut eta."}},
    {"Galician", {"windows-1252"},
     {"Aviso á veciñanza: o vindeiro martes cortarase a subministración de auga na rúa do Hórreo entre as nove e "
      "as dúas da tarde. O concello pide desculpas polas molestias e lembra que haberá un camión cisterna na praza.",
      "Merquei esta cafeteira hai un mes e estou moi contenta. Fai un café saboroso, é doada de limpar e ocupa pouco "
      "sitio na cociña. A única pega é que a xarra de vidro parece bastante fráxil."}},
    {"Albanian", {"windows-1252"},
     {"Për byrekun me spinaq duhen petë të holla, një tufë spinaq, djathë i bardhë dhe pak gjalpë. Spinaqin e "
      "grini imët dhe e përzieni me djathin. Shtroni petët në tavë, hidhni mbushjen dhe piqeni në furrë derisa të "
      "marrë ngjyrë të artë.",
      "A e di dikush pse interneti në Tiranë është kaq i ngadaltë këtë javë? Kam telefonuar tri herë në shërbimin e "
      "klientit dhe më thonë gjithmonë që po e rregullojnë. Po paguaj për një shërbim që nuk funksionon fare."}},
    {"Estonian", {"windows-1257", "ISO-8859-13"},
     {"Homme on Eestis pilves ilm ja kohati sajab vihma, saartel võib puhuda tugev edelatuul. Õhutemperatuur "
      "püsib kümne kraadi ümber. Nädalavahetusel läheb ilm soojemaks, sobib hästi šašlõki grillimiseks.",
      "Ostsin selle elektritõukeratta eelmisel kuul ja olen üldiselt rahul. Aku peab vastu umbes kolmkümmend "
      "kilomeetrit ning pidurid on töökindlad. Kahjuks ei mahu see meie garaaži seinahoidikule ja laadija on üsna "
      "lärmakas."}},
    {"Latvian", {"windows-1257", "ISO-8859-13"},
     {"Jau otro nedēļu mūsu mājā nav karstā ūdens, un apsaimniekotājs neatbild uz zvaniem. Kaimiņi saka, ka "
      "remontdarbi esot ievilkušies, bet neviens mūs nav brīdinājis. Vai kāds zina, kur par to var sūdzēties?",
      "Aukstajai zupai vajadzīgs kefīrs, vārītas bietes, gurķi, dilles un nedaudz ķiploka. Bietes un gurķus "
      "sagriež sīkos salmiņos, pārlej ar aukstu kefīru un pievieno sāli. Pasniedz ar karstiem kartupeļiem; tas ir "
      "vasaras ēdiens visai ģimenei."}},
    {"Lithuanian", {"windows-1257", "ISO-8859-13"},
     {"Rytoj Lietuvoje vyraus debesuotas oras, vietomis trumpai palis. Vakarinėje dalyje pūs stiprus pietvakarių "
      "vėjas, o pajūryje gūsiai sieks dvidešimt metrų per sekundę. Temperatūra dieną bus nuo dvylikos iki "
      "šešiolikos laipsnių.",
      "Labas, ar jau išėjai iš darbo? Užsuk į parduotuvę ir nupirk pieno, duonos ir kiaušinių. Vaikai nori blynų "
      "vakarienei, o mano automobilis vėl neužsiveda. Grįšiu apie šeštą."}},
    {"Polish", {"windows-1250", "ISO-8859-2"},
     {"Kupiłem ten odkurzacz miesiąc temu i jestem rozczarowany. Ssie dobrze tylko przez pierwsze dziesięć minut, "
      "potem słabnie, a akumulator ładuje się całą noc. Obsługa sklepu odesłała mnie do producenta, który nie "
      "odpisuje na maile.",
      "Uwaga mieszkańcy! W czwartek od godziny ósmej do szesnastej nastąpi przerwa w dostawie prądu na ulicach "
      "Źródlanej i Łąkowej. Prosimy o wcześniejsze wyłączenie urządzeń elektrycznych. Za utrudnienia "
      "przepraszamy."}},
    {"Czech", {"windows-1250", "ISO-8859-2"},
     {"Zítra bude v Čechách zataženo a místy přeháňky, na horách může sněžit. Teploty vystoupí jen na osm až "
      "dvanáct stupňů. Na Moravě bude vát silný jihovýchodní vítr s nárazy kolem sedmdesáti kilometrů za hodinu.",
      "Ahoj, nezapomeň, že zítra jedeme k babičce. Vezmi si teplou bundu a něco na čtení, cesta potrvá skoro tři "
      "hodiny. Koupím cestou koláče, ty s tvarohem, co máš rád."}},
    {"Slovak", {"windows-1250", "ISO-8859-2"},
     {"Slovenskí hokejisti zvíťazili v prípravnom zápase nad Nemeckom tri ku dvom. Rozhodujúci gól strelil v "
      "predĺžení mladý útočník z Nitry. Tréner bol s výkonom mužstva spokojný, no upozornil na chyby v obrane.",
      "Na bryndzové halušky potrebujete pol kila zemiakov, hladkú múku, bryndzu a slaninu. Zemiaky nastrúhajte, "
      "zmiešajte s múkou a soľou a cesto pretláčajte cez sito do vriacej vody. Halušky zmiešajte s bryndzou, "
      "posypte opečenou slaninou a podávajte s kyslým mliekom."}},
    {"Slovene", {"windows-1250", "ISO-8859-2"},
     {"Že tretji dan nimam interneta, operater pa mi vsakič obljubi, da bo tehnik prišel jutri. Plačujem "
      "najdražji paket, zdaj pa moram delati iz kavarne. Ali ima kdo podobno izkušnjo?",
      "Jutri bo pretežno oblačno, popoldne bodo nastajale plohe in nevihte. Na Primorskem bo pihala burja, ki bo "
      "ponekod presegla sto kilometrov na uro. Najvišje dnevne temperature bodo od štirinajst do osemnajst "
      "stopinj."}},
    {"Hungarian", {"windows-1250", "ISO-8859-2"},
     {"Ez a kenyérsütőgép teljesen megfelel az elvárásaimnak. A kenyér héja ropogós, a belseje puha, és reggelre "
      "friss, meleg kenyér vár. Egyetlen hibája, hogy dagasztáskor elég hangos, ezért vékony falú lakásba nem "
      "ajánlom.",
      "Tegnap este a Ferencváros két-egyre legyőzte a Debrecent. A győztes gólt a hosszabbítás első percében "
      "szerezte a csapat új szélsője. A szurkolók fergeteges hangulatot teremtettek, a lefújás után tűzijáték is "
      "volt."}},
    {"Croatian", {"windows-1250", "ISO-8859-2"},
     {"Sutra će na Jadranu biti sunčano i vruće, s temperaturom do trideset i četiri stupnja. U unutrašnjosti su "
      "poslijepodne mogući pljuskovi s grmljavinom. Na Šibenskom području, između Splita i Zadra, puhat će umjerena "
      "bura.",
      "Hej, jesi li vidio da su nam otkazali let? Moramo naći drugi način da stignemo do Zagreba prije petka. Ja bih "
      "išla vlakom, barem ćemo vidjeti nešto usput, što kažeš?"}},
    {"Bosnian", {"windows-1250", "ISO-8859-2"},
     {"Za pravi bosanski lonac treba vam junetina, krompir, mrkva, kupus, luk i nekoliko čena bijelog luka. Sve "
      "se slaže u zemljani lonac u slojevima, zalije vodom i kuha na laganoj vatri najmanje tri sata. Najbolji je "
      "sutradan, kad se okusi dobro prožmu.",
      "Obavještavamo građane da će zbog radova na vodovodnoj mreži u ulici Ferhadija u srijedu doći do prekida u "
      "snabdijevanju vodom. Radovi počinju u osam sati, a trebali bi biti završeni do sedamnaest sati."}},
    {"Serbian (Latin)", {"windows-1250", "ISO-8859-2"},
     {"Da li još neko ima problem sa novim računima za struju? Meni je stigao račun tri puta veći nego prošlog "
      "meseca, a ništa nisam menjao u kući. Zvao sam elektrodistribuciju, ali niko ne ume da mi objasni zašto.",
      "Partizan je sinoć u Beogradu pobedio Zvezdu rezultatom osamdeset šest prema osamdeset dva. Najefikasniji "
      "igrač utakmice bio je mladi bek sa dvadeset četiri poena. Posle utakmice trener je rekao da je ovo "
      "najvažnija pobeda sezone."}},
    {"Romanian", {"windows-1250", "ISO-8859-2", "ISO-8859-16"},
     {"Mâine vremea va fi în general frumoasă, dar la munte se vor semnala averse de ploaie și descărcări "
      "electrice. Temperaturile maxime vor fi cuprinse între douăzeci și douăzeci și opt de grade. În București "
      "cerul va fi variabil.",
      "Am cumpărat acest telefon pentru mama mea și sunt foarte mulțumit. Ecranul este mare, literele se văd bine, "
      "iar bateria ține aproape trei zile. Singurul lucru care nu îmi place este că încărcătorul se încălzește "
      "destul de tare."}},
    {"Maltese", {"ISO-8859-3"},
     {"Għada t-temp se jkun sħun u xemxi, b'temperatura massima ta' tletin grad. Fil-għaxija r-riħ se jdur "
      "għall-majjistral u jista' jkun hemm ftit sħab. Il-baħar se jkun kalm għal moderat.",
      "Avviż lir-residenti: nhar il-Ħadd it-triq ewlenija ta' Ħaż-Żebbuġ se tkun magħluqa għat-traffiku minħabba "
      "l-festa. Il-karozzi tal-linja se jgħaddu minn triq oħra. Il-parkeġġ ikun disponibbli ħdejn iċ-ċentru "
      "tas-saħħa."}},
    {"Esperanto", {"ISO-8859-3"},
     {"Saluton! Ĉu vi jam aĉetis la biletojn por la koncerto? Mi povas veni preni vin je la sepa, se vi volas. Ne "
      "forgesu kunporti ŝalon, ĉar vespere estos malvarme. Post la koncerto la ĥoro kantos ankoraŭ en la halo. Ĝis "
      "ĵaŭdo!",
      "Mi aĉetis novan poŝtelefonon antaŭ du semajnoj, kaj ĝi jam ne ŝargiĝas. La vendejo diras, ke mi devas sendi "
      "ĝin al la fabrikanto, kaj tio daŭros monaton. Ĉu iu havis similan problemon kun tiu marko?"}},
    {"Turkish", {"windows-1254", "ISO-8859-9"},
     {"Sayın sakinlerimiz, doğalgaz hattındaki bakım çalışması nedeniyle çarşamba günü saat dokuzdan on altıya "
      "kadar mahallemizde gaz kesintisi yaşanacaktır. Acil durumlarda belediyenin çağrı merkezini arayabilirsiniz. "
      "Anlayışınız için teşekkür ederiz.",
      "Bu süpürgeyi iki ay önce aldım ve gerçekten memnunum. Hafif, sessiz ve şarjı yaklaşık bir saat dayanıyor. "
      "Tek eksiği, toz haznesinin biraz küçük olması; büyük evlerde sık sık boşaltmak gerekiyor."}},
    // Azerbaijani as pages in the Turkish sets write it: ä for ə, which they do not hold.
    {"Azerbaijani", {"windows-1254", "ISO-8859-9"},
     {"Sabah Bakıda hava däyişkän olacaq, gündüz temperatur iyirmi säkkiz däräcäyä qädär yüksäläcäk. Axşam "
      "şimal küläyi güclänäcäk. Dağlıq rayonlarda qısamüddätli yağış gözlänilir.",
      "Bu yeni telefonu iki häftä ävväl almışam, amma artıq ekranı donur. Mağazaya apardım, dedilär ki, zämanät "
      "bunu ähatä etmir. Başqa kimsä belä problemlä qarşılaşıbmı?"}},
    {"Kurdish", {"windows-1254", "ISO-8859-9"},
     {"Sibê li Amedê hewa dê germ û zelal be, germahî dê bigihîje sî û du pileyan. Êvarê li herêmên çiyayî "
      "baran dibare. Ji bo rêwiyan tê pêşniyarkirin ku av bi xwe re bibin.",
      "Silav, tu îro êvarê tê mala me? Diya min şîveke xweş çêkiriye û hemû heval jî tên. Ger tu dereng bimînî, ji "
      "min re peyamekê bişîne."}},
    {"Greek", {"windows-1253", "ISO-8859-7"},
     {"Γεια σου! Θα έρθεις απόψε στο πάρτι της Μαρίας; Φέρε και την κιθάρα σου, θα τραγουδήσουμε όλοι μαζί. Αν "
      "αργήσεις, στείλε μου ένα μήνυμα.",
      "Αύριο ο καιρός θα είναι αίθριος στο μεγαλύτερο μέρος της χώρας, με θερμοκρασίες έως τριάντα τρεις βαθμούς. "
      "Στα νησιά του Αιγαίου θα πνέουν βόρειοι άνεμοι έξι μποφόρ. Το απόγευμα ενδέχεται να σημειωθούν τοπικές "
      "μπόρες στην Ήπειρο."}},
    {"Hebrew", {"windows-1255", "ISO-8859-8"},
     {"מישהו יודע למה האוטובוס של קו 18 לא מגיע כבר שלושה ימים? אני מחכה בתחנה כל בוקר חצי שעה ובסוף הולך ברגל. "
      "התקשרתי למוקד ואמרו לי שאין שום שינוי בלוח הזמנים.",
      "לשקשוקה צריך ארבע עגבניות בשלות, פלפל אדום, בצל, שום וארבע ביצים. מטגנים את הבצל והפלפל, מוסיפים את "
      "העגבניות המרוסקות ומבשלים עשר דקות. שוברים את הביצים לתוך הרוטב, מכסים ומבשלים עד שהחלבון מתקשה."}},
    {"Arabic", {"windows-1256", "ISO-8859-6"},
     {"طقس الغد حار ورطب على المناطق الساحلية، مع رياح خفيفة إلى معتدلة. وتتراوح درجات الحرارة العظمى بين ثلاث "
      "وثلاثين وست وثلاثين درجة. ويتوقع هطول أمطار خفيفة على المرتفعات الشمالية في المساء.",
      "اشتريت هذه الغسالة قبل شهرين وأنا راض عنها تماما. فهي هادئة وسريعة وتوفر الكثير من الماء والكهرباء. العيب "
      "الوحيد أن الباب صعب الفتح أحيانا، لكن خدمة العملاء كانت متعاونة جدا."}},
    {"Persian", {"windows-1256"},
     {"سلام، کسي مي دونه چرا اينترنت خونه از ديروز اينقدر کند شده؟ چند بار مودم رو خاموش و روشن کردم ولي فرقي "
      "نکرد. پشتيباني هم جواب نمي ده و فقط پيغام ضبط شده پخش مي کنه.",
      "فردا آسمان تهران صاف و آفتابي خواهد بود و دما به سي و دو درجه مي رسد. در استان هاي شمالي احتمال بارش باران "
      "و وزش باد شديد وجود دارد. هواشناسي به کشاورزان توصيه کرده است مراقب محصولات خود باشند."}},
    // Urdu as pages in windows-1256 write it: ي for ی and a full stop for ۔, which it does not hold.
    {"Urdu", {"windows-1256"},
     {"السلام عليکم، آپ آج شام کو گھر پر ہوں گے؟ امي نے برياني بنائي ہے اور سب لوگ آ رہے ہيں. اگر دير ہو جائے تو "
      "مجھے فون کر ديجئے گا.",
      "کل لاہور ميں موسم گرم اور خشک رہے گا، زيادہ سے زيادہ درجہ حرارت چاليس ڈگري تک پہنچ سکتا ہے. شام کے وقت تيز "
      "ہوائيں چلنے کا امکان ہے. شہريوں کو دوپہر ميں دھوپ سے بچنے کا مشورہ ديا گيا ہے."}},
    {"Russian", {"windows-1251", "KOI8-R", "ISO-8859-5"},
     {"Третий раз заказываю доставку из этого ресторана, и третий раз привозят холодную еду. Курьер опоздал на "
      "сорок минут, а оператор только извинился и предложил скидку на следующий заказ. Больше к ним не обращусь.",
      "Завтра в Москве облачно с прояснениями, днём до двадцати градусов тепла. Вечером ожидается гроза и "
      "усиление ветра до пятнадцати метров в секунду. Водителей просят быть внимательнее на дорогах."}},
    {"Ukrainian", {"windows-1251", "KOI8-U"},
     {"Привіт! Ти вже їдеш? Я чекаю біля входу в кінотеатр, квитки в мене. Якщо запізнюєшся, напиши, бо фільм "
      "починається о сьомій.",
      "Шановні мешканці! У четвер з дев'ятої до сімнадцятої години в будинку не буде холодної води через ремонт "
      "труб. Просимо заздалегідь набрати воду. Також прохання не залишати велосипеди на ґанку під час робіт."}},
    {"Belarusian", {"windows-1251"},
     {"Заўтра ў Мінску чакаецца воблачнае надвор'е з праясненнямі, удзень да дваццаці двух градусаў цяпла. "
      "Увечары магчымыя кароткачасовыя дажджы і навальніцы. У выхадныя пацяплее.",
      "Хто ведае, чаму ў нашым раёне зноў няма гарачай вады? Камунальнікі абяцалі, што рамонт скончыцца на мінулым "
      "тыдні, але нічога не змянілася. Мы ўжо тры тыдні грэем ваду ў каструлях."}},
    {"Bulgarian", {"windows-1251"},
     {"Купих тази кафемашина преди месец и съм много доволна. Кафето е ароматно, а машината се почиства лесно. "
      "Единственият минус е, че резервоарът за вода е малък и трябва да се пълни всеки ден.",
      "Утре ще бъде предимно слънчево, с максимални температури между двадесет и шест и тридесет и един градуса. "
      "Следобед над планинските райони ще се развие купеста облачност и на места ще превали."}},
    {"Serbian (Cyrillic)", {"windows-1251", "ISO-8859-5"},
     {"Сутра ће у Србији бити претежно сунчано и топло, са температуром до тридесет степени. Поподне су у западним "
      "крајевима могући пљускови са грмљавином. Ветар слаб, северозападни.",
      "Ћао, јеси ли стигла кући? Заборавила си џемпер код мене, донећу ти га у петак. Јави ми да ли идемо заједно на "
      "журку код Ђорђа."}},
    {"Macedonian", {"windows-1251", "ISO-8859-5"},
     {"Вардар синоќа победи во дербито против Работнички со два спрема еден. Победничкиот гол го постигна младиот "
      "напаѓач во последната минута. Тренерот рече дека ѕвездата на вечерта е голманот.",
      "За ајвар ви требаат црвени пиперки, модар патлиџан, лук, масло и сол. Пиперките се печат, се лупат и се "
      "мелат заедно со патлиџанот. Потоа смесата се пржи на тивок оган, а кога ќе се згусне, се става во тегли."}},
    {"Thai", {"windows-874"},
     {"พรุ่งนี้ภาคเหนือมีฝนฟ้าคะนองร้อยละหกสิบของพื้นที่ และอาจมีลมกระโชกแรงบางแห่ง ส่วนกรุงเทพมหานครอากาศร้อนอบอ้าว "
      "อุณหภูมิสูงสุดสามสิบเจ็ดองศา ขอให้ประชาชนระวังอันตรายจากฟ้าผ่า",
      "ใครเคยซื้อหม้อทอดไร้น้ำมันยี่ห้อนี้บ้างคะ ของเราใช้ได้แค่สองอาทิตย์ก็เปิดไม่ติดแล้ว ส่งไปศูนย์บริการก็บอกว่าต้องรอหนึ่งเดือน "
      "รู้สึกผิดหวังมากค่ะ"}},
    {"Vietnamese", {"windows-1258"},
     {"Chiều nay mình đi uống cà phê ở quán cũ nhé? Mình tan làm lúc năm giờ, sẽ ghé đón bạn ở cổng công ty. Nhớ "
      "mang theo áo mưa vì trời có vẻ sắp mưa đấy.",
      "Ngày mai, khu vực Hà Nội có mưa rào và dông rải rác, nhiệt độ cao nhất khoảng ba mươi hai độ. Các tỉnh miền "
      "Trung trời nắng nóng, có nơi trên ba mươi tám độ. Người dân nên hạn chế ra ngoài vào buổi trưa."}},
    {"Chinese (simplified)", {"GBK", "gb18030"},
     {"这款电饭煲用了一个月，总体还不错。煮出来的米饭软硬适中，预约功能也很方便。就是内胆的涂层有点容易刮花，"
      "希望厂家能改进。",
      "明天北京晴转多云，最高气温三十四度，午后有雷阵雨。请市民出门携带雨具，注意防暑降温。周末气温将有所下降。"}},
    {"Chinese (traditional)", {"Big5"},
     {"請問有人知道為什麼這幾天捷運一直誤點嗎？我每天早上都要多等二十分鐘，上班已經遲到兩次了。客服只說是設備問題，"
      "卻沒有說什麼時候會修好。",
      "滷肉飯的做法很簡單：先把五花肉切丁，用醬油、冰糖和米酒炒香，再加水和紅蔥頭小火慢燉一個小時。最後淋在熱騰騰的"
      "白飯上，配一顆滷蛋就很好吃。"}},
    {"Japanese", {"Shift_JIS", "EUC-JP"},
     {"今日の飲み会、少し遅れます。仕事が長引いてしまって、七時半くらいに着くと思います。先に始めていてください。",
      "このイヤホンは音がクリアで、低音もしっかり出ます。ケースが小さくて持ち運びやすいのも気に入っています。"
      "ただ、片方の接続が時々切れるのが残念です。"}},
    {"Korean", {"EUC-KR"},
     {"내일은 전국이 대체로 맑겠으나 오후부터 남부 지방에 비가 오겠습니다. 낮 최고 기온은 이십팔 도로 어제보다 "
      "조금 높겠습니다. 바다의 물결은 최고 이 미터로 일겠습니다.",
      "택배가 일주일째 도착하지 않아서 너무 답답합니다. 고객센터에 전화하면 계속 확인 중이라는 말만 반복합니다. "
      "혹시 같은 문제를 겪으신 분 계신가요?"}},
};

// Signs of windows-1252 that are no letters of a word, each once in the first sentences and twice or more in the
// last, in English.
struct Sign {
    // A label for the tally, as in "£ in English". It is not searched for in the sentences, so a
    // pair such as “ ” can be named with a blank between its two halves.
    const char* name;
    // These are read whole, unlike the language texts: a slice could leave the sign out, and the
    // rest of such a sentence is mostly plain ASCII, which reads the same in windows-1252 and
    // UTF-8 and would test nothing.
    std::vector<std::string> sentences;
};

// A sign gives a guess very little to go on, often a single byte past ASCII, and other encodings
// have a letter there: £ is byte 0xA3, which ISO-8859-2 reads as Ł. The signs €, ™, the dashes and
// the curly quotes are bytes 0x80 to 0x9F, where ISO-8859-1 has control codes. Each character used
// must be in windows-1252, in which the test encodes every sentence; the é of "café" under ¿ is
// one beside the signs themselves.
const Sign kSigns[] = {
    {"µ",
     {"The sensor counts particles as small as 2.5 µm in the air around it.",
      "Each tablet holds 50 µg of vitamin D, so one a day is plenty.",
      "Use a 10 µF capacitor across the supply and a 47 µH coil on the output.",
      "The filter stops most grains above 3 µm and nearly all above 10 µm, at 200 µs per pass."}},
    {"« »",
     {"The sign on the door simply said «Closed for lunch» and nothing more.",
      "She called the new album «a quiet triumph» in her review.",
      "The menu listed «soup of the day» and «chef's surprise» without prices.",
      "Between «maybe» and «never» there is a lot of room, he said, and «soon» is in it too."}},
    {"½",
     {"Add ½ cup of milk and stir until smooth.", "The race is 21 km, about ½ of a full marathon.",
      "Mix 1½ cups of flour with ½ teaspoon of salt.",
      "We walked 2½ miles in the morning and another 1½ after lunch."}},
    {"°",
     {"Tomorrow will be sunny with a high of 24°C.", "Turn the valve 90° to the left to open it.",
      "Bake at 180°C for 25 minutes, then at 160°C for ten more.",
      "The night low is -3°C, the day high only 2°C, with winds from 270°."}},
    {"€",
     {"The ticket costs €12 at the door.", "Parking in the centre is 3 € an hour.",
      "Lunch was €14.50 and the taxi home another €22.",
      "Prices range from 5 € for a coffee to 18 € for the set menu."}},
    {"£",
     {"The old bridge toll is still £1 per car.", "Our weekly shop came to £84 this time.",
      "A pint is £5.20 here, and a burger £11.", "Tickets are £15 for adults, £8 for children and £40 for a family."}},
    {"©",
     {"Photos © 2024 City Museum, used with permission.", "All maps on this site are © their makers.",
      "Text © Anna Berg, pictures © Tom Lund, all rights reserved.",
      "Design © 2019 and © 2023 by the same studio, logo © the club."}},
    {"®",
     {"The jacket is made with a Gore-Tex® lining for rainy days.", "Our Quickbrew® machine makes tea in a minute.",
      "Works with Bluetooth® headsets and Wi-Fi® networks at home.",
      "The kit has a Velcro® strap, a Thermos® flask and a Lego® figure."}},
    {"±",
     {"The kitchen scale is accurate to ± 0.1 grams.", "Results were within ±2% of last year.",
      "Resistors are ±5% and capacitors ±10% unless marked otherwise.",
      "Expect 20 ± 3 minutes at peak times and 12 ± 2 minutes at night."}},
    {"×",
     {"The spare room measures 4 × 5 metres.", "Print the poster at 60 × 90 for the hall.",
      "Cut the board into pieces of 30 × 40 cm and 20 × 20 cm.",
      "The screen is 1920 × 1080, the camera 4000 × 3000, the case 15 × 7 cm."}},
    {"§",
     {"See § 4 of the lease for the notice period.", "The rule in § 12 was changed last spring.",
      "Under § 12 and § 14 the tenant pays for repairs, as § 9 explains.",
      "Read § 3 first, then § 5, and skip § 7 unless you own a dog."}},
    {"¼",
     {"Add ¼ teaspoon of cinnamon to the batter.", "Only ¼ of the seats were taken on Monday.",
      "Fold in ¼ cup of sugar and ¼ cup of chopped nuts.",
      "The pipe is 1¼ inches wide and the fitting ¼ inch longer."}},
    {"¾",
     {"The water bottle is only ¾ full.", "About ¾ of the class passed the test.",
      "Fill the jar ¾ of the way and leave ¾ inch at the top.",
      "The hike took 3¾ hours up and 2¾ hours down."}},
    {"¿",
     {"Our Spanish teacher begins every lesson with ¿Listos? and a smile.",
      "The café sign asks ¿Coffee? in big red letters.",
      "The poster asked ¿Why not? and ¿Why now? in bold type.",
      "She texted ¿Where are you? and then ¿Still coming? an hour later."}},
    {"¡",
     {"The banner over the stage read ¡Welcome back! in red.", "He ended every email with ¡Cheers! for years.",
      "The kids shouted ¡Go! and ¡Faster! from the side of the track.",
      "The menu says ¡Fresh! over the fish and ¡Hot! over the soup."}},
    {"·",
     {"Open daily · closed on public holidays.", "Free parking · step-free access at the side door.",
      "Coffee · tea · cakes · sandwiches, all made fresh this morning.",
      "Home · News · Events · Contact, the same on every page."}},
    {"™",
     {"Our SmartHeat™ radiator saves power at night.", "Try the new CrispBake™ tray for even browning.",
      "Pair the PocketCam™ with the CloudBox™ app before your trip.",
      "The QuietFlow™ fan and the PureAir™ filter ship together."}},
    {"–",
     {"The shop is open 9–17 on weekdays.", "Read pages 40–55 before Monday.",
      "The match ended 2–1 after a 1–1 first half.",
      "Trains run 6–23 daily, buses 7–20, and ferries 8–18 in summer."}},
    {"—",
     {"We waited an hour — then the bus came.", "The answer was simple — nobody had asked.",
      "The house — old, cold and damp — was still for sale.",
      "Three things matter here — the light, the view — and the price, of course — said the agent."}},
    {"“ ”",
     {"The headline read “Storm hits the coast” this morning.", "Her only reply was “See you soon” and a wave.",
      "He said “not today” and then “maybe tomorrow” before leaving.",
      "The labels read “flour”, “sugar” and “salt” in neat letters."}},
};

// The text as a page in `charset` writes it: Romanian with cedillas but in ISO-8859-16, which alone has the commas.
std::string asWrittenIn(std::string_view charset, const std::string& text) {
    // windows-1258 has no single byte for many Vietnamese letters with a tone and writes the tone
    // as a combining mark after the letter, ế as ê and an acute. The text must take that form
    // before it is encoded, since decoding gives back the letter and the mark apart and would not
    // equal the composed text.
    if (charset == "windows-1258") return asWindows1258Writes(text);
    // The result, not the text of the table, is what the decoded bytes are compared with later.
    // Leaving ISO-8859-16 as it stands matters to inLatin10 as well: it knows the comma letters
    // only, and one cedilla letter would make it give up on the whole slice.
    return charset == "ISO-8859-16" ? text : withRomanianMarks(text, false);
}

// ICU has no converter for ISO-8859-16; Romanian needs no more of it than ASCII and these letters. Empty for a text
// with any other.
std::string inLatin10(std::string_view text) {
    // The keys are the comma-below forms U+0218 to U+021B, not the cedilla forms that look much
    // the same, so an editor or a normalizing tool that swaps them breaks the Romanian pages in
    // ISO-8859-16. The map is static, built at the first call and shared by the many slices that
    // follow.
    static const std::map<char16_t, char> kRomanian = {{u'Ă', '\xC3'}, {u'ă', '\xE3'}, {u'Â', '\xC2'}, {u'â', '\xE2'},
                                                        {u'Î', '\xCE'}, {u'î', '\xEE'}, {u'Ș', '\xAA'}, {u'ș', '\xBA'},
                                                        {u'Ț', '\xDE'}, {u'ț', '\xFE'}};
    // Grows by one byte for each unit read, since ISO-8859-16 is a single-byte encoding:
    // "București" is nine letters and nine bytes, 0x42 0x75 0x63 0x75 0x72 0x65 0xBA 0x74 0x69.
    std::string bytes;
    // Going by UTF-16 units rather than UTF-8 bytes lets one lookup stand for one letter. A
    // character outside the basic plane comes as two surrogates, neither of which is in the map,
    // so it is turned down like any other letter not listed.
    for (const char16_t unit : ns::utf16Units(text)) {
        // Looked up for ASCII too, where it finds nothing; the two lines below test the unit
        // before they rely on the result, so the end iterator is never dereferenced.
        const auto letter = kRomanian.find(unit);
        // Giving up on the whole text, rather than skipping the letter or putting a question mark
        // for it, keeps a damaged text from passing as a good one: empty bytes cannot decode to
        // the slice they were made from, and the round-trip check in the test fails.
        if (unit >= 0x80 && letter == kRomanian.end()) return "";
        // ASCII units keep their value and the rest take the byte of the map: ș, which is U+0219,
        // becomes 0xBA, while the t after it stays 0x74.
        bytes += unit < 0x80 ? static_cast<char>(unit) : letter->second;
    }
    // Reached only when every unit was ASCII or in the map; an empty text also ends here, as empty
    // bytes, and cannot be told from a refused one by the result alone.
    return bytes;
}

// Expects the text in the form asWrittenIn gives it for the same charset. The two functions single
// out ISO-8859-16 together, so a change to one branch needs the same change in the other.
std::string bytesIn(std::string_view charset, const std::string& text) {
    // The charset is copied into a string because a string view need not end in a zero and encoded
    // takes a C string. The copy lives until the end of the full expression, so the pointer holds
    // for the whole call.
    return charset == "ISO-8859-16" ? inLatin10(text) : encoded(std::string(charset).c_str(), text);
}

// A post under its first words as a heading, in short lines, between a forum's links.
std::string inForumPost(const std::string& bytes) {
    // The text arrives already encoded and is broken up as bytes. There has to be at least one
    // group, as the heading below takes the first without asking.
    const std::vector<std::string> lines = wordGroups(bytes, 5);
    // The markup is pure ASCII, which the encodings listed in this test write as the same bytes,
    // so it can be joined to encoded text as it is. No meta element or other mark names the
    // encoding: the reader has only the bytes to judge by.
    std::string page =
        "<html><body><div class=\"nav\"><a href=\"/\">Home</a> | <a href=\"/forum\">Forums</a> | "
        "<a href=\"/forum/new\">New posts</a> | <a href=\"/login\">Log in</a></div>\n<div class=\"post\"><h3>" +
        lines.front() + "</h3>\n<p>";
    // Starts at 1 because the first group is already the heading, so no part of the text stands in
    // the page twice and counts double as evidence. A text of three groups gives a heading and two
    // lines; a text of one gives a heading and an empty paragraph.
    for (std::size_t line = 1; line < lines.size(); ++line) page += lines[line] + "<br>\n";
    // The links before and after the post surround a short text with English words, as a forum
    // does, so that most of a small page may be ASCII that says nothing of the encoding.
    return page +
           "</p></div>\n<div class=\"nav\"><a href=\"#reply\">Reply</a> | <a href=\"#quote\">Quote</a> | "
           "<a href=\"#top\">Back to top</a> | Terms of use</div></body></html>";
}

// A mail as plain text: its headers, then its lines.
std::string inPlainMail(const std::string& bytes) {
    // The headers give a MIME version but no content type, so no charset is named anywhere in the
    // mail. The blank line at the end is what parts headers from body. The sender's address stands
    // in angle brackets, which an HTML parser takes for a tag, so even this plain text is not free
    // of something like markup.
    std::string mail =
        "From: Kim Lee <kim@example.net>\nTo: friends@example.net\nSubject: Re: this week\n"
        "Date: Tue, 4 Jun 2024 08:12:44 +0200\nMIME-Version: 1.0\n\n";
    // Every group ends in a line feed, the last one too, so the blank line before the signature is
    // made by the single line feed that the next string begins with.
    for (const std::string& line : wordGroups(bytes, 10)) mail += line + "\n";
    // The blank after the two hyphens belongs to the usual signature mark of mail, so it is meant
    // to be there.
    return mail + "\n-- \nKim\n";
}

// Pages of a text in every placing, tallied by placing as well as by what the caller tallies them by.
class EveryPlacing {
public:
    // Fixes the set of placings for the life of the object. Nothing is added to either vector
    // afterwards, which is what lets weigh and the final check use one index for both.
    EveryPlacing() {
        // The shared placings are copied, so the two added below are seen by the tests of this
        // file and leave the shared table as it was.
        placings_.assign(std::begin(kPlacings), std::end(kPlacings));
        // Appended after the shared ones; the order has no effect on the tallies, only on the
        // order in which placings are checked and reported.
        placings_.push_back({"in a forum post", inForumPost});
        // The name is written to follow a comma in a failure's label, as in "Every sign, in a
        // plain-text mail".
        placings_.push_back({"in a plain-text mail", inPlainMail});
        // Has to come after the last push_back: with the tallies sized before the two extra
        // placings, weigh would write past the end of the vector for both of them. The tallies
        // made here start out empty.
        byPlacing_.resize(placings_.size());
    }

    // Wraps the same encoded text in every placing and reads each page, so one call adds as many
    // readings to the caller's tally as there are placings. The placings' own tallies are never
    // reset: they run on over every call made on this object, whatever language or sign it was
    // for.
    void weigh(const std::string& bytes, PageEncoding written, Tally& tally) {
        // Goes by index rather than by element, because the placing and its tally sit at the same
        // position of two vectors.
        for (std::size_t placing = 0; placing < placings_.size(); ++placing) {
            // Each page is read once and the one result is used for both tallies, so they cannot
            // disagree about a page. The bare bytes go along with the page made from them, and the
            // encoding they were written in is what the reading is measured by.
            const Reading reading = readPage(placings_[placing].page(bytes), bytes, written);
            // The caller's tally gathers across placings, and answers whether a language in an
            // encoding, or a sign, is read well wherever it stands.
            tally.add(reading);
            // This one gathers across languages or signs, and answers whether a placing is read
            // well whatever text it holds. A weakness spread thinly over many languages in one
            // kind of page shows here, though it may be too small to tip any language's tally.
            byPlacing_[placing].add(reading);
        }
    }

    // To be called once the last page has been weighed, as it judges the sums reached so far. The
    // argument only opens the label of each check, so it should say what was summed over: "Every
    // language" gives "Every language, in a forum post".
    void expectEachAtLeastEitherDetector(const std::string& pages) const {
        // Each placing is judged on its own tally, so a good result in one cannot make up for a
        // poor one in another.
        for (std::size_t placing = 0; placing < placings_.size(); ++placing)
            expectAtLeastEitherDetector(pages + ", " + placings_[placing].name, byPlacing_[placing]);
    }

private:
    // Filled in the constructor and only read after that.
    std::vector<Placing> placings_;
    // Runs parallel to placings_: the tally at an index belongs to the placing at the same index,
    // and both vectors have the same length.
    std::vector<Tally> byPlacing_;
};

// In every language and encoding, and in every placing, the guess reads at least as many pages right as either
// detector alone.
TEST(EncodingComparisonLater, ReadsEachLanguageAndPlacingAtLeastAsWellAsEitherDetectorAlone) {
    // Declared first and held in a variable, so that it stands while every page below is read.
    // Without a name it would be a temporary, gone before the first of them.
    const ns::test::DefaultLocale american("en_US");
    // One object for the whole test, outside the loops, since its tallies are to sum over every
    // language and charset. Made inside them, it would judge each placing on one language alone.
    EveryPlacing placings;
    // Takes each pair of language and charset by itself, so that a failure can name the pair:
    // Romanian read poorly in ISO-8859-16 is not hidden by Romanian read well in windows-1250.
    for (const Language& language : kLanguages)
        for (const char* charset : language.charsets) {
            // Used twice, for the check of the bytes and for that of the tally, and reads like
            // "Romanian in ISO-8859-2".
            const std::string pages = std::string(language.name) + " in " + charset;
            // The lookup gives an optional and is dereferenced unasked, so the table may hold only
            // labels that PageEncoding knows. A label need not be the encoding's own name, as
            // iso-8859-1 is a label of windows-1252.
            const PageEncoding written = *PageEncoding::forLabel(charset);
            // Starts empty for each pair and takes in all its texts, slices and placings before it
            // is judged. With two texts, three first words, four lengths and ten placings, say, it
            // would hold 2 × 3 × 4 × 10 = 240 readings.
            Tally tally;
            // The texts of a language share one tally, so a register that is hard to read can be
            // balanced by an easier one in the same language.
            for (const std::string& source : language.texts) {
                // Done before slicing, and once for all slices of the text, so that slices are cut
                // from what is really encoded. In windows-1258 the form written has more
                // characters than the source, as each tone mark counts for itself.
                const std::string text = asWrittenIn(charset, source);
                // Starting at several words and cutting to several lengths gives pages that differ
                // in their first words and in how much there is to judge by, so that the result
                // does not hang on one lucky opening.
                for (int word : kSliceFirstWords)
                    for (std::size_t length : kSliceLengths) {
                        // Kept apart from its bytes because it is the UTF-8 text the decoded bytes
                        // must give back.
                        const std::string sliced = slice(text, word, length);
                        // Encoded slice by slice rather than once for the whole text, so that a
                        // cut is made between characters of the text and not in the middle of a
                        // character of several bytes, as in Big5 or Shift_JIS.
                        const std::string bytes = bytesIn(charset, sliced);
                        // Proves the material before anything is measured with it. A letter the
                        // charset lacks cannot come back as it was, and without this check its
                        // page would count as a misreading though the bytes themselves were wrong.
                        // ASSERT ends the whole test here, so no tally is judged on such material.
                        ASSERT_EQ(written.decode(bytes, kComparisonCap), sliced) << pages;
                        // Adds to this pair's tally and, inside the object, to that of each
                        // placing.
                        placings.weigh(bytes, written, tally);
                    }
            }
            // Judged on the sum, not page by page: the guess may miss a page that a detector reads
            // right if it makes up for it elsewhere. Where one detector reads 90 pages right and
            // the other 85, the guess needs 90, whichever pages those are.
            expectAtLeastEitherDetector(pages, tally);
        }
    // Stands after the loops because the placings' tallies are complete only once every language
    // has been through them.
    placings.expectEachAtLeastEitherDetector("Every language");
}

// Each sign, once or more in an English sentence, and every placing of them, the guess reads at least as well as
// either detector alone.
TEST(EncodingComparisonLater, ReadsEachSignAndPlacingAtLeastAsWellAsEitherDetectorAlone) {
    // Named and declared first here too, so that it outlasts the last reading.
    const ns::test::DefaultLocale american("en_US");
    // Looked up once, as every sign is written in the same encoding, while the other test looks it
    // up for each charset.
    const PageEncoding written = *PageEncoding::forLabel("windows-1252");
    // Separate from the one in the language test, so the placings are judged on signs alone. Long
    // foreign texts, which give far more to go on, would otherwise drown out the sentences with a
    // single sign.
    EveryPlacing placings;
    // Signs are judged one by one, since each has its own byte and its own chance of being taken
    // for a letter of another encoding.
    for (const Sign& sign : kSigns) {
        // Holds only a few readings, the four sentences of a sign times the placings, so here a
        // single page read wrong weighs more than it does in a language's tally.
        Tally tally;
        // Sentences with the sign once and with the sign several times go into the same tally, so
        // the check covers the scarce evidence and the richer one together.
        for (const std::string& sentence : sign.sentences) {
            // No asWrittenIn here: the sentences are English, and windows-1252 has every character
            // in them as it stands.
            const std::string bytes = encoded("windows-1252", sentence);
            // Guards the sentences as the other test guards its slices: a sign that windows-1252
            // cannot hold stops the test here instead of counting against the guess.
            ASSERT_EQ(written.decode(bytes, kComparisonCap), sentence);
            // The sentence goes into each placing whole, the forum post and the mail breaking it
            // into groups of words themselves.
            placings.weigh(bytes, written, tally);
        }
        // Comes once the sign's last sentence is in, and opens the label with the sign, so that a
        // failure shows at once which byte was misjudged.
        expectAtLeastEitherDetector(std::string(sign.name) + " in English", tally);
    }
    // Sums each placing over every sign, which shows whether a kind of page draws the guess away
    // from windows-1252 even where no single sign falls short.
    placings.expectEachAtLeastEitherDetector("Every sign");
}

}  // namespace
