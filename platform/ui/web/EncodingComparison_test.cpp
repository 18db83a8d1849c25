/*
 * Sets the encoding guess against the two detectors on ordinary prose, with no expected scores
 * written down: the bar is whatever the better detector reaches on the same pages. One table holds
 * the languages, the encodings each is tried in and three texts for each. The test takes every
 * text through every encoding of its row, cuts it into pieces, encodes each piece, sets it in each
 * placing on a page and counts the readings. The counts are compared once for each language,
 * encoding and text, so a gain in one cannot hide a loss in another. The pieces must be cut before
 * they are encoded, and the comparison must wait until the pages are counted.
 */
#include "ui/web/PageEncoding.h"

#include "foundation/testing/DefaultLocale.h"
#include "ui/testing/Encoded.h"
#include "ui/testing/EncodingComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace ui::testing;
using ui::PageEncoding;

// A few sentences in each language. The second and third sets were each written after the guess was settled, to check
// it on texts it was not shaped by.
struct Language {
    // Serves only to name the row in the label of a comparison; neither the slicing nor the
    // encoding looks at it, so it may be any text that tells a reader which row fell short.
    const char* name;
    // Each string is used twice, to encode the text and as a label for PageEncoding::forLabel, so
    // both must know the name. A row lists only encodings that hold all the letters of its texts:
    // Persian has windows-1256 but not ISO-8859-6, which lacks پ, چ and گ. The spelling
    // "windows-1258" matters as well, since the test compares against it exactly to decide whether
    // to rewrite the text.
    std::vector<const char*> charsets;  // as ICU names them
    // Every character of this and the two texts below must exist in each encoding of the row,
    // punctuation included, or the pieces holding it encode to nothing and end the test. A dash –
    // or a quotation mark „ in the Polish text would fit windows-1250 but not ISO-8859-2. For the
    // same reason the Persian texts write ي, as windows-1256 has no ی, and the Hebrew ones mark
    // abbreviations with ASCII ' and ", as ISO-8859-8 has no geresh.
    std::string text;
    // Worth something as a check only while the guess is not adjusted to it. Once a weight or a
    // word list is changed to make this text pass, it tells no more than the first text does, and
    // a fresh one is needed to judge the change.
    std::string heldOut;
    // Has the same type as the two fields before it, and the rows are filled by position, so texts
    // given in the wrong order still compile. The pages would be read just the same, but a
    // shortfall would be reported under the wrong set.
    std::string heldOutLater;
};

// Neighbouring string literals join into one, so only the commas separate the three texts of a
// row. Were the comma after the first German text lost, it would run on into the second, the third
// would move up into heldOut, and heldOutLater would be left empty and passed over without a
// failure. Literals that continue a sentence on the next line need their blank at the break, or
// two words become one. A new row needs no other change: the test takes its encodings and texts
// from here.
const Language kLanguages[] = {
    {"German", {"windows-1252"},
     "Am Wochenende fährt die Bahn zwischen Köln und Düsseldorf nur stündlich, weil Gleise erneuert werden. Fahrgäste "
     "sollen früher losfahren und mit längeren Wartezeiten rechnen. Für Pendler gibt es Ersatzbusse, die an allen "
     "größeren Haltestellen halten.",
     "Die Gemeinde lädt am Samstag zum Frühjahrsputz im Stadtpark ein. Wer mithelfen möchte, trifft sich "
     "um neun Uhr am Brunnen; Handschuhe und Müllsäcke werden gestellt. Zum Abschluss gibt es für alle "
     "Helfer eine warme Suppe und Getränke.",
     "Für einen saftigen Apfelkuchen braucht man vier säuerliche Äpfel, 200 Gramm Mehl, drei Eier und "
     "etwas Zimt. Die Äpfel werden geschält, in dünne Scheiben geschnitten und auf dem Teig verteilt. "
     "Nach etwa 45 Minuten bei 180 Grad ist der Kuchen goldbraun. Dazu schmeckt frisch geschlagene Sahne "
     "besonders gut."},
    {"French", {"windows-1252"},
     "Le marché de Noël ouvrira ses portes vendredi sur la place de l'Hôtel de Ville. Une quarantaine d'artisans y "
     "présenteront leurs créations, et les enfants pourront rencontrer le Père Noël chaque après-midi. L'entrée est "
     "gratuite, mais il faudra être patient le week-end.",
     "Les habitants du quartier se sont réunis hier soir pour discuter du futur jardin partagé. Chacun "
     "pourra y cultiver des légumes et des fleurs, à condition de respecter le règlement. La première "
     "récolte est prévue à la fin de l'été.",
     "Samedi soir, l'orchestre de chambre a offert au public une interprétation remarquable des concertos "
     "de Vivaldi. La jeune violoniste, à peine âgée de dix-neuf ans, a été longuement applaudie après un "
     "solo d'une grande délicatesse. Le théâtre était complet et beaucoup de spectateurs ont dû rester "
     "debout. Prochain rendez-vous le 14 mars."},
    {"Spanish", {"windows-1252"},
     "La biblioteca municipal amplía su horario a partir del próximo lunes. Según la directora, la decisión se tomó "
     "después de una encuesta en la que muchos lectores pidieron más tiempo para estudiar. También habrá talleres de "
     "lectura para niños los sábados por la mañana.",
     "El ayuntamiento ha decidido cerrar al tráfico la calle principal durante los fines de semana. Los "
     "comerciantes temen perder clientes, pero muchos vecinos están contentos porque podrán pasear sin "
     "ruido. La medida se revisará dentro de seis meses.",
     "El equipo local ganó anoche por dos goles a uno en un partido muy disputado hasta el último minuto. "
     "El delantero argentino marcó el tanto de la victoria con un cabezazo espectacular tras un saque de "
     "esquina. Con este resultado, el club sube al tercer puesto de la clasificación. ¿Podrá mantener el "
     "ritmo en las próximas jornadas?"},
    {"Portuguese", {"windows-1252"},
     "A câmara municipal anunciou ontem que as obras na estação de comboios vão terminar em março. Os passageiros "
     "terão de usar autocarros de substituição durante mais algumas semanas, o que não agradou a ninguém. A "
     "informação está disponível no sítio da empresa.",
     "O festival de música começa na próxima sexta-feira e dura três dias. Além dos concertos, haverá "
     "feiras de artesanato, oficinas para crianças e barracas de comida típica. Os bilhetes já estão à "
     "venda nas bilheteiras da cidade.",
     "Procuramos um cozinheiro com experiência para o nosso restaurante no centro de Coimbra. O candidato "
     "deve ter disponibilidade para trabalhar aos fins de semana e gostar de cozinha tradicional "
     "portuguesa. Oferecemos contrato de um ano, refeições incluídas e um ambiente de trabalho agradável. "
     "Envie o seu currículo até ao dia 30 de junho."},
    {"Norwegian", {"windows-1252"},
     "I helgen blir det kaldt og klart vær i hele Nord-Norge, og i Tromsø kan temperaturen falle til minus femten "
     "grader. Mange gleder seg likevel over nordlyset, som ofte er sterkest på slike netter. Husk varme klær og sjekk "
     "føret før du kjører.",
     "Skolen på øya har bare tolv elever, men lærerne mener det er en fordel. Barna lærer å hjelpe "
     "hverandre, og om våren drar de på tur til fjellet sammen. Foreldrene håper at kommunen lar skolen "
     "bestå i mange år til.",
     "Jeg kjøpte denne kaffetrakteren for tre uker siden og er stort sett fornøyd. Kaffen blir varm og "
     "smaker godt, og kannen holder på varmen i nesten to timer. Det eneste minuset er at vanntanken er "
     "litt vanskelig å fylle uten å søle. For prisen er dette likevel et godt kjøp, og jeg gir den fire "
     "av fem stjerner."},
    {"Danish", {"windows-1252"},
     "Bibliotekerne i København får længere åbningstider fra næste måned. Kommunen har afsat penge til flere "
     "medarbejdere, så borgerne også kan låne bøger om søndagen. Især børnefamilier har efterspurgt muligheden, siger "
     "en talsmand.",
     "Færgen til Bornholm sejler i år flere gange om dagen end sidste sommer. Rederiet forventer mange "
     "turister, især fra Tyskland og Sverige. Billetter kan købes på nettet, og børn under tolv år rejser "
     "gratis på hverdage.",
     "Kære farmor, tak for den dejlige pakke, som kom i går. Børnene blev meget glade for de strikkede "
     "huer, og Søren har gået med sin hele dagen. Her i København er det blevet koldt, og vi har allerede "
     "tændt op i brændeovnen. Vi glæder os til at besøge dig til påske, og vi tager selvfølgelig et godt "
     "rugbrød med fra bageren."},
    {"Icelandic", {"windows-1252"},
     "Veðrið í Reykjavík verður milt um helgina, en búist er við hvassviðri á Vestfjörðum. Ferðamenn eru beðnir um að "
     "fylgjast með færð á vegum áður en þeir leggja af stað. Þjóðvegurinn um Öxnadalsheiði gæti lokast á sunnudag.",
     "Nemendur í grunnskólanum fóru í vettvangsferð að Gullfossi í síðustu viku. Þau lærðu um jarðfræði "
     "svæðisins og skoðuðu fossinn frá mörgum sjónarhornum. Kennarinn sagði að ferðin hefði heppnast vel "
     "þrátt fyrir rigninguna.",
     "Íslenska kvennalandsliðið í knattspyrnu vann góðan sigur á Noregi í gærkvöldi, tvö mörk gegn engu. "
     "Fyrra markið kom strax á fimmtu mínútu eftir fallega sókn upp vinstri kantinn. Þjálfarinn sagði "
     "eftir leikinn að liðið hefði spilað af miklum krafti og aga. Næsti leikur fer fram á "
     "Laugardalsvelli í byrjun júní."},
    {"Swedish", {"windows-1252"},
     "Under sommaren stänger simhallen för renovering, och öppnar igen först i slutet av augusti. Kommunen lovar att "
     "de nya bassängerna blir större och att omklädningsrummen får bättre ventilation. Till dess hänvisas besökarna "
     "till friluftsbadet vid sjön.",
     "Biblioteket i Göteborg ordnar en skrivarverkstad för unga varje torsdag i höst. Deltagarna får öva "
     "på att skriva noveller och dikter, och de bästa texterna publiceras i en antologi. Anmälan görs på "
     "bibliotekets hemsida före månadens slut.",
     "I helgen vandrade vi längs Höga kusten-leden, från Docksta till Skuleskogens nationalpark. Stigen "
     "är väl markerad men ganska brant på sina ställen, så bra kängor är ett måste. Vi övernattade i en "
     "enkel stuga vid en sjö och såg både en älg och flera örnar. Nästa år vill vi gärna gå hela leden på "
     "en vecka."},
    {"Turkish", {"windows-1254", "ISO-8859-9"},
     "Kışın bu köyde hayat çok yavaş akar. Sınıfta kırk öğrenci var, ama öğretmen yalnızca bir kişi. Çocuklar "
     "sabahları karlı yollardan yürüyerek okula gidiyor ve akşam ışıklar erkenden sönüyor. Yaşlılar kahvede oturup "
     "eski günleri anlatıyor.",
     "Belediye, şehir merkezindeki tarihi çarşının yeniden düzenleneceğini açıkladı. Esnaf, çalışmalar "
     "sırasında dükkânların kapanmayacağını öğrenince rahatladı. Projenin iki yıl içinde bitirilmesi ve "
     "çarşıya yeni bir ışıklandırma yapılması planlanıyor.",
     "Mercimek çorbası için bir su bardağı kırmızı mercimeği yıkayıp bir soğan ve bir havuçla birlikte "
     "tencereye koyun. Üzerine altı bardak sıcak su ekleyip yaklaşık yirmi beş dakika pişirin. Sonra "
     "çorbayı blenderdan geçirin, tuz ve karabiber ekleyin. Servis ederken üzerine tereyağında "
     "kızdırılmış pul biber gezdirirseniz çok lezzetli olur."},
    {"Polish", {"windows-1250", "ISO-8859-2"},
     "Na dworcu głównym trwa remont peronów, dlatego pociągi do Gdańska odjeżdżają z innego toru. Podróżni skarżą się "
     "na brak informacji i długie kolejki do kas. Kolej obiecuje, że prace zakończą się przed świętami, a nowe "
     "tablice pokażą opóźnienia.",
     "W sobotę w parku miejskim odbędzie się festyn rodzinny z koncertami i zabawami dla dzieci. "
     "Organizatorzy zapewniają, że wstęp będzie bezpłatny, a na miejscu nie zabraknie jedzenia. W razie "
     "deszczu impreza zostanie przeniesiona do hali sportowej.",
     "Lekarze przypominają, że jesienią warto zadbać o odporność, zanim zaczną się przeziębienia. "
     "Najważniejsze są sen, ruch na świeżym powietrzu i dieta bogata w warzywa oraz owoce. Osoby starsze "
     "i przewlekle chore powinny rozważyć szczepienie przeciwko grypie. W przypadku wysokiej gorączki, "
     "która nie spada po trzech dniach, należy zgłosić się do przychodni."},
    {"Czech", {"windows-1250", "ISO-8859-2"},
     "Na jaře se v našem městě otevře nové koupaliště s venkovním bazénem a dětským hřištěm. Radnice slíbila, že "
     "vstupné bude levnější pro studenty a důchodce. Stavba trvala téměř dva roky a stála víc, než se původně "
     "čekalo.",
     "Vědci z místní univerzity objevili v jeskyni nový druh brouka. Podle nich žije jen ve tmě a živí se "
     "drobnými houbami na stěnách. Objev potvrdili kolegové ze zahraničí a výsledky vyjdou příští měsíc v "
     "odborném časopise.",
     "Včerejší koncert pražské kapely v sále Lucerna byl zcela vyprodaný. Zpěvačka zahájila večer novou "
     "písní z chystaného alba a publikum ji přijalo s nadšením. Nejvíce potlesku ovšem sklidily staré "
     "hity, které zpívali snad všichni přítomní. Skupina vystoupí ještě v Brně a v Ostravě, vstupenky "
     "jsou k dostání na pokladnách i na internetu."},
    {"Hungarian", {"windows-1250", "ISO-8859-2"},
     "A városi könyvtár jövő héttől hosszabb nyitvatartással várja az olvasókat. Az igazgató szerint a döntés egy "
     "felmérés után született, amelyben sokan panaszkodtak a zsúfoltságra. Szombatonként gyerekeknek szóló "
     "foglalkozásokat is tartanak.",
     "A Balaton partján idén nyáron új kerékpárút épül, amely összeköti a falvakat. Az önkormányzat "
     "szerint a munkálatok júniusban kezdődnek, és ősszel fejeződnek be. A helyiek örülnek, mert "
     "biztonságosabban közlekedhetnek.",
     "Budapesti irodánkba keresünk megbízható, pontos könyvelőt teljes munkaidős állásra. Elvárás a "
     "felsőfokú végzettség, legalább három év szakmai tapasztalat és jó számítógépes ismeretek. Cserébe "
     "versenyképes fizetést, rugalmas munkaidőt és fiatalos, barátságos csapatot kínálunk. Fényképes "
     "önéletrajzát kérjük, küldje el e-mailben október végéig."},
    {"Croatian", {"windows-1250", "ISO-8859-2"},
     "Gradska knjižnica od ponedjeljka produžuje radno vrijeme, pa će čitaonica biti otvorena do deset sati navečer. "
     "Ravnateljica je rekla da su odluku donijeli nakon ankete među čitateljima, koji su se žalili na gužve. Uskoro "
     "stižu i nove knjige o povijesti kraja.",
     "Na otoku su ove godine otvorena dva nova vrtića, pa roditelji više ne moraju voziti djecu na kopno. "
     "Načelnik općine kaže da je potražnja bila velika i da će uskoro zaposliti još odgajateljica. "
     "Mještani su zadovoljni promjenama.",
     "Za pripremu fritula potrebno je pola kilograma brašna, dva jaja, malo ruma, naribana korica limuna "
     "i šaka grožđica. Tijesto treba dobro izmiješati i ostaviti da se diže oko sat vremena. Žlicom se "
     "zatim oblikuju male kuglice i prže u vrućem ulju dok ne postanu zlatne. Prije posluživanja pospite "
     "ih šećerom u prahu."},
    {"Lithuanian", {"windows-1257", "ISO-8859-13"},
     "Šį savaitgalį Vilniuje vyks didžiausia metų mugė, į kurią atvyks amatininkai iš visos šalies. Lankytojai galės "
     "paragauti tradicinių patiekalų ir įsigyti rankų darbo dirbinių. Renginio organizatoriai žada, kad oras bus "
     "šiltas ir saulėtas.",
     "Kaune atidarytas naujas paplūdimys prie Nemuno, kuriame įrengtos pavėsinės ir vaikų žaidimų "
     "aikštelė. Gelbėtojai budės kiekvieną dieną nuo vidurdienio iki vakaro. Miesto valdžia tikisi, kad "
     "čia poilsiaus tūkstančiai gyventojų.",
     "Gydytojai primena, kad žiemą ypač svarbu pakankamai miegoti ir kasdien bent pusvalandį pabūti "
     "gryname ore. Vaikams ir vyresnio amžiaus žmonėms rekomenduojama valgyti daugiau daržovių, vaisių ir "
     "žuvies. Jei karščiuojate ilgiau nei tris dienas, nedelskite ir kreipkitės į savo šeimos gydytoją. "
     "Nesigydykite antibiotikais patys, be gydytojo recepto."},
    {"Latvian", {"windows-1257", "ISO-8859-13"},
     "Rīgas centrā šonedēļ atvērta jauna bibliotēka, kurā ir plaša lasītava un telpa bērniem. Pilsētas dome solīja, "
     "ka ieeja būs bez maksas visiem iedzīvotājiem. Grāmatu krājumā ir vairāk nekā divdesmit tūkstoši izdevumu "
     "latviešu un angļu valodā.",
     "Jelgavā šovasar notiks lielākais ielu mūzikas festivāls valstī, kurā uzstāsies vairāk nekā simts "
     "mūziķu. Koncerti būs bez maksas, un skatītāji varēs klausīties mūziku visās pilsētas ielās. Rīkotāji "
     "aicina ņemt līdzi lietussargus.",
     "Svētdien devāmies pārgājienā pa Gaujas senleju no Siguldas līdz Turaidai. Taka ved gar smilšakmens "
     "klintīm un pāri vairākiem nelieliem tiltiņiem, tāpēc ceļš nav garlaicīgs. Pa ceļam apmeklējām arī "
     "Gūtmaņa alu un paēdām pusdienas krodziņā. Iesakām ņemt līdzi ūdeni un ērtus apavus, jo dažviet taka "
     "ir dubļaina."},
    {"Greek", {"windows-1253", "ISO-8859-7"},
     "Η κυκλοφορία στο κέντρο της Αθήνας θα διακοπεί την Κυριακή λόγω του μαραθωνίου. Οι οδηγοί καλούνται να "
     "χρησιμοποιήσουν εναλλακτικές διαδρομές, ενώ το μετρό θα λειτουργεί με αυξημένα δρομολόγια. Ο δήμος ευχαριστεί "
     "τους πολίτες για την κατανόηση.",
     "Οι μαθητές του σχολείου φύτεψαν εκατό δέντρα στον λόφο πάνω από το χωριό. Η δράση οργανώθηκε από τον "
     "σύλλογο γονέων με τη βοήθεια του δήμου. Του χρόνου σκοπεύουν να φτιάξουν και έναν μικρό κήπο με "
     "λουλούδια.",
     "Για έναν νόστιμο μουσακά χρειάζεστε μελιτζάνες, πατάτες, κιμά, ντομάτα και μπεσαμέλ. Τηγανίζετε "
     "ελαφρά τις μελιτζάνες και τις πατάτες και τις στρώνετε σε ένα ταψί. Από πάνω βάζετε τον κιμά και "
     "στο τέλος την μπεσαμέλ. Ψήνετε σε προθερμασμένο φούρνο στους 180 βαθμούς για περίπου μία ώρα, μέχρι "
     "να ροδίσει."},
    {"Hebrew", {"windows-1255", "ISO-8859-8"},
     "מחר בבוקר תיפתח התערוכה החדשה במוזיאון העיר, ובה צילומים של רחובות ירושלים מלפני מאה שנה. הכניסה חופשית "
     "לתלמידים ולחיילים. פרטים נוספים באתר המוזיאון, עמ' הבית, או בטלפון.",
     "בשבוע הבא ייפתח בעיר שוק איכרים חדש, שבו ימכרו חקלאים מהאזור ירקות ופירות טריים. השוק יפעל בימי "
     "שלישי ושישי בבוקר ליד תחנת הרכבת. לפרטים ראו עמ' 4 בעיתון המקומי.",
     "מעבדת התיקונים שלנו בת\"א מתקנת טלפונים ניידים מכל הסוגים תוך שעה אחת בלבד. אנחנו מחליפים מסכים "
     "שבורים, סוללות חלשות ושקעי טעינה שאינם עובדים. כל תיקון כולל אחריות לשלושה חודשים, והבדיקה הראשונית "
     "ניתנת ללא תשלום. אנו נמצאים ברח' הרצל 12, ליד התחנה המרכזית, ופתוחים גם בימי שישי עד הצהריים."},
    {"Russian", {"windows-1251", "KOI8-R", "ISO-8859-5"},
     "В субботу в парке пройдёт городской праздник с концертом и ярмаркой. Организаторы обещают конкурсы для детей, "
     "выставку цветов и фейерверк в конце вечера. Вход свободный, но на парковке у главных ворот мест будет мало, "
     "поэтому лучше приехать на автобусе.",
     "Школьники из небольшого села построили метеостанцию и теперь каждый день записывают температуру и "
     "количество осадков. Учитель физики говорит, что ребята сами нашли детали и собрали приборы. Данные "
     "они отправляют в областной центр.",
     "В субботу мы отправились в поход по берегу Ладожского озера. Маршрут длиной около пятнадцати "
     "километров проходит через сосновый лес и несколько живописных скал. Вечером мы развели костёр, "
     "сварили уху и долго пели песни под гитару. Обязательно возьмите с собой средство от комаров, "
     "особенно если идёте в июле."},
    {"Ukrainian", {"windows-1251", "KOI8-U"},
     "Цього тижня в Києві відкрилася виставка сучасного мистецтва, на яку приїхали художники з усієї країни. "
     "Організатори кажуть, що їхня мета показати, як змінилося життя людей за останні роки. Вхід вільний, а в "
     "неділю буде екскурсія для школярів.",
     "У селі біля річки відкрили нову бібліотеку, де діти можуть читати книжки та грати в настільні ігри. "
     "Бібліотекарка розповідає, що щотижня сюди приходить понад сто відвідувачів. Наступного місяця тут "
     "почнуться уроки англійської мови.",
     "Щоб приготувати справжній український борщ, спершу зваріть бульйон із яловичини. Тим часом натріть "
     "буряк і моркву, обсмажте їх на олії разом із цибулею та додайте трохи томатної пасти. Потім "
     "покладіть у каструлю картоплю, капусту та засмажку. Якщо є час, дайте борщу настоятися пів години, "
     "а подавайте його зі сметаною та часником."},
    {"Bulgarian", {"windows-1251"},
     "Общината обяви, че от понеделник започва ремонт на главната улица в центъра на града. Движението ще бъде "
     "пренасочено по съседните улици, а автобусите ще спират на временни спирки. Ремонтът трябва да приключи до края "
     "на лятото.",
     "Учениците от селското училище засадиха градина с плодни дървета в двора. Директорката каза, че "
     "децата сами ще се грижат за растенията през цялата година. Първата реколта ще бъде раздадена на "
     "възрастните хора в селото.",
     "Левски победи снощи Локомотив Пловдив с два на нула пред пълните трибуни на стадиона. Първият гол "
     "падна още в десетата минута след бърза контраатака по левия фланг. Вторият отбеляза младият "
     "нападател, който влезе като резерва през второто полувреме. С тази победа отборът се изкачи на "
     "второ място в класирането."},
    {"Arabic", {"windows-1256", "ISO-8859-6"},
     "افتتح المتحف الوطني صباح اليوم معرضا جديدا يضم قطعا أثرية نادرة من مختلف العصور. وقال مدير المتحف إن المعرض "
     "سيستمر ثلاثة أشهر، وإن الدخول مجاني للطلاب وكبار السن. ويأمل المنظمون أن يجذب المعرض آلاف الزوار.",
     "قررت البلدية إنشاء حديقة عامة جديدة في وسط المدينة تضم ملاعب للأطفال وممرات للمشي. ومن المتوقع أن "
     "تنتهي الأعمال قبل نهاية العام، على أن تفتح الحديقة أبوابها مجانا لجميع السكان.",
     "تعلن شركتنا في مدينة عمان عن حاجتها إلى محاسب بخبرة لا تقل عن ثلاث سنوات. يشترط أن يكون المتقدم "
     "حاصلا على شهادة جامعية في المحاسبة وأن يجيد استخدام الحاسوب واللغة الإنجليزية. نقدم راتبا مجزيا "
     "وتأمينا صحيا وبيئة عمل مريحة. يرجى إرسال السيرة الذاتية عبر البريد الإلكتروني قبل نهاية الشهر "
     "الحالي."},
    {"Persian", {"windows-1256"},
     "امروز صبح نمايشگاه کتاب تهران با حضور ناشران داخلي و خارجي آغاز به کار کرد. بازديدکنندگان تا ساعت نه شب "
     "فرصت دارند از غرفه ها ديدن کنند و بسياري از کتاب ها با تخفيف فروخته مي شود.",
     "دانش آموزان مدرسه روستا امسال يك كتابخانه كوچك ساختند و كتاب هاي زيادي از مردم هديه گرفتند. معلم "
     "آنها مي گويد كه بچه ها هر روز بعد از كلاس آنجا مي مانند و با هم كتاب مي خوانند.",
     "براي پختن کوکو سبزي، سبزيهاي تازه مانند جعفري، گشنيز، شويد و تره را خوب بشوييد و ريز خرد کنيد. سپس "
     "شش تخم مرغ را با کمي نمک، فلفل و زردچوبه هم بزنيد و سبزيها را به آن اضافه کنيد. مخلوط را در تابه با "
     "روغن داغ بريزيد و با حرارت ملايم بپزيد تا هر دو طرف طلايي شود. کوکو را با نان تازه، ماست و ترشي سرو "
     "کنيد."},
    {"Thai", {"windows-874"},
     "วันนี้อากาศดีมาก พวกเราจึงไปเดินเล่นที่สวนสาธารณะใกล้บ้าน เด็ก ๆ วิ่งเล่นกันอย่างสนุกสนาน "
     "ส่วนผู้ใหญ่นั่งคุยกันใต้ต้นไม้ ตอนเย็นเราแวะกินข้าวที่ร้านอาหารริมแม่น้ำ",
     "เมื่อวานนี้ฝนตกหนักทั้งวัน ถนนหลายสายในเมืองมีน้ำท่วมขัง รถติดยาวหลายกิโลเมตร "
     "เจ้าหน้าที่ได้นำเครื่องสูบน้ำมาช่วยระบายน้ำ และแนะนำให้ประชาชนหลีกเลี่ยงเส้นทางดังกล่าว",
     "ต้มยำกุ้งเป็นอาหารไทยที่ทำได้ไม่ยาก เริ่มจากต้มน้ำให้เดือด แล้วใส่ตะไคร้ ข่า และใบมะกรูดลงไป "
     "จากนั้นใส่กุ้งสดและเห็ดฟาง ปรุงรสด้วยน้ำปลา น้ำมะนาว และพริกขี้หนูตามชอบ "
     "ถ้าชอบรสเข้มข้นให้เติมน้ำพริกเผาสักหนึ่งช้อนโต๊ะ เสิร์ฟร้อน ๆ กับข้าวสวยจะอร่อยที่สุด "
     "ใครยังไม่เคยลองทำเอง แนะนำให้ลองสูตรนี้ดูในวันหยุดนี้"},
    {"Vietnamese", {"windows-1258"},
     "Hôm nay trời đẹp nên chúng tôi đi dạo trong công viên gần nhà. Bọn trẻ chạy nhảy vui vẻ, còn người lớn ngồi nói "
     "chuyện dưới bóng cây. Buổi tối, cả nhà ăn cơm ở một quán nhỏ bên bờ sông.",
     "Sáng nay, hàng trăm học sinh đã tham gia trồng cây xanh trong khuôn viên trường. Thầy hiệu trưởng "
     "cho biết nhà trường muốn tạo ra một không gian mát mẻ hơn cho các em vào mùa hè.",
     "Tối qua, đội tuyển bóng đá Việt Nam đã giành chiến thắng hai không trước đối thủ Thái Lan trên sân "
     "Mỹ Đình. Bàn thắng đầu tiên đến từ một pha đánh đầu đẹp mắt ở phút thứ hai mươi. Hàng nghìn cổ động "
     "viên đã xuống đường ăn mừng sau trận đấu. Huấn luyện viên cho biết cả đội sẽ tiếp tục tập luyện "
     "chăm chỉ để chuẩn bị cho vòng bán kết."},
};

// In every language and encoding, in every placing on a page, the guess reads at least as many pages right as either
// detector alone.
TEST(EncodingComparison, ReadsAtLeastAsManyPagesRightAsEitherDetectorAlone) {
    // Kept as a named object so that it lives until the test body ends and covers every reading
    // below. Written without a name, it would be a temporary, destroyed at the end of its own
    // statement before the first page is read. It comes before the loops so that all the rows are
    // read under the same locale.
    const ns::test::DefaultLocale american("en_US");
    // Nothing carries over from one row to the next, as the encoding, the text and the tally are
    // all made anew inside, so the order of the rows does not change a result. It does decide how
    // far the test gets when a piece cannot be encoded, since that ends the whole test and leaves
    // the later rows unread.
    for (const Language& language : kLanguages)
        for (const char* charset : language.charsets) {
            // forLabel gives an optional, taken here without a check, so every name in the table
            // must be a label it knows. The encoding depends on the name alone and is looked up
            // once for the three texts. It is the right answer the readings are held against, and
            // it comes from the same string the bytes are encoded with, so the two cannot drift
            // apart.
            const PageEncoding written = *PageEncoding::forLabel(charset);
            // Goes over the addresses of the texts rather than copies of them, because the label
            // further down tells which set is being read by comparing this pointer with the fields
            // of the row. A loop over string values would lose that. The pointers stay good
            // throughout, as they point into the constant table.
            for (const std::string* source : {&language.text, &language.heldOut, &language.heldOutLater}) {
                // A row may stop short of its later texts, which then are empty strings. Such a
                // text has no bytes to encode and would end the test at the assertion below.
                // Passing over it before the tally is made also means that no comparison is run on
                // a count of no pages.
                if (source->empty()) continue;
                // Vietnamese carries letters with two marks, and windows-1258 has no single code
                // for most of them: ờ in "trời" has to be written as ơ followed by a combining
                // grave accent. The text is therefore put into that form first, and the pieces are
                // cut from the result. The name is wrapped in a string_view so that its characters
                // are compared; == between two plain character pointers would compare addresses.
                // In the other encodings the text is used as it stands.
                const std::string text =
                    std::string_view(charset) == "windows-1258" ? asWindows1258Writes(*source) : *source;
                // Begun anew for each text in each encoding, so that the sets are judged apart:
                // pages gained on the first text cannot make up for pages lost on a held-out one.
                // Russian, with three encodings and three texts, is judged nine times. Declared
                // outside the loops over the pieces, it sums up all their pages before it is
                // compared.
                Tally tally;
                // The pages in a tally are the placings times the first words times the lengths.
                // The table makes 37 pairs of language and encoding, with three texts each, so 111
                // tallies: one more slice length adds a page for every placing and first word in
                // each of them, which is worth knowing before lengthening any of the three lists.
                for (const Placing& placing : kPlacings)
                    for (int word : kSliceFirstWords)
                        for (std::size_t length : kSliceLengths) {
                            // The cut is made in the text and only then encoded, so that first
                            // word and length mean the same piece in every encoding of a row.
                            // Russian in windows-1251, KOI8-R and ISO-8859-5 is thus compared on
                            // the same pieces, and only the bytes differ.
                            const std::string bytes = encoded(charset, slice(text, word, length));
                            // Empty bytes mean that the encoding cannot hold the piece. The
                            // encodings of a row are chosen to fit its texts, so this is a mistake
                            // in the table and not a case to pass over, as the test on manual
                            // pages does when it tries sentences in an encoding that may lack
                            // their quotation marks. Being a fatal assertion, it returns from the
                            // test at once, and neither this tally nor any later row is compared.
                            ASSERT_FALSE(bytes.empty());
                            // The same bytes go in twice, once set into the page and once on their
                            // own, next to the encoding they were written in. They must be the
                            // same piece: were the bare bytes another one, the reading would be
                            // judged against text the page does not hold.
                            tally.add(readPage(placing.page(bytes), bytes, written));
                        }
                // Called after the three loops, so it judges totals: the guess may misread a page
                // that a detector reads right, as long as its sum is no lower. The label names the
                // set by the pointer, as in "Polish in ISO-8859-2, held out", and the first text
                // gets no suffix. The name is made a std::string first, since two character
                // pointers cannot be added, and the choice of suffix needs its parentheses, as +
                // binds more tightly than == and ?:.
                expectAtLeastEitherDetector(
                    std::string(language.name) + " in " + charset +
                        (source == &language.text ? "" : source == &language.heldOut ? ", held out" : ", held out later"),
                    tally);
            }
        }
}

}  // namespace
