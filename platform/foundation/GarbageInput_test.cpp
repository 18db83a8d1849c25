// Garbage fed to every reader of outside data in the foundation: JSON replies, property lists, the platform's
// number readings of texts, and the stores' files. Each must end in its documented failure without a crash.
#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/Text.h"
#include "foundation/UrlLoader.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using ns::Value;

// The full length is reserved first, so the very long texts below are built without repeated
// copying. Zero times gives an empty text.
std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

TEST(GarbageInput, JsonThatIsNotOneWholeValueGivesNothingWithAReason) {
    // Both deep texts are well formed and are refused for their depth alone. A reader that calls
    // itself once per level would need 200000 nested calls and could run out of stack.
    const std::string deepArrays = repeated("[", 200000) + repeated("]", 200000);
    const std::string deepObjects = repeated("{\"a\":", 200000) + "1" + repeated("}", 200000);
    // Many cases are one slip away from valid JSON. The byte escapes are broken UTF-8: bytes that
    // start no character, a lead byte without its continuation, an encoded surrogate and a code
    // point beyond U+10FFFF. Texts holding a NUL are given their length, or they would end there.
    const std::vector<std::string> cases = {
        "", " ", "{", "[1,2", "{\"a\":", "\"abc", "nul", "tru", "01", "1.", "-", "{'a':1}", "[1,]", "{\"a\":1,}",
        "{} {}", "{}garbage", "<html><body><h1>502 Bad Gateway</h1></body></html>", std::string("\0\x01\x02", 3),
        "\"\xff\xfe\"", "{\"\xc3\x28\":1}", "\"\\ud800\"", "\"\xed\xa0\x80\"", "[\"\xf4\x90\x80\x80\"]",
        std::string("{\"a\":\"x\0y\"}", 11), "NaN", "Infinity", "[1e]", deepArrays, deepObjects,
    };
    for (const std::string& text : cases) {
        // Fresh for each case, so a reason left by the case before cannot pass for this one. The
        // messages show 40 characters because the deep texts run to 400000 and more.
        std::string error;
        EXPECT_FALSE(ns::parseJson(text, &error)) << text.substr(0, 40);
        EXPECT_FALSE(error.empty()) << text.substr(0, 40);
    }
}

// The reason is made for a log: it names the place and the fault, never the reply's own text.
TEST(GarbageInput, TheReasonQuotesNothingOfTheReply) {
    // The token appears as a finished string, in a reply cut short and beside a syntax error. Two
    // replies hold the words "; expected" themselves, so reply text that resembles a parser's
    // message is covered too.
    for (const std::string text : {R"({"access_token":"2.00Secret-Token)", R"({"access_token":"2.00Secret-Token" x)",
                                   R"({"access_token":"2.00Secret-Token",)", "{\"Secret-Token\":\"\xff\"}",
                                   R"({"access_token":"; expected Secret-Token)", "{\"a\":\"; expected \xff",
                                   R"({"access_token":1e999999999999999999999999})"}) {
        std::string error;
        ASSERT_FALSE(ns::parseJson(text, &error));
        EXPECT_TRUE(error.starts_with("parse error at byte ")) << error;
        EXPECT_EQ(error.find("Secret-Token"), std::string::npos) << error;
        // A raw 0xff copied from the reply would make the reason invalid UTF-8.
        EXPECT_TRUE(ns::isValidUtf8(error)) << error;
    }
}

TEST(GarbageInput, EveryCutOfAReplyIsRefusedNeverReadAsPart) {
    const std::string reply =
        R"({"statuses":[{"id":9007199254740993,"text":"中文 \u00e9","user":{"id":1,"name":"a"}}],"next":-1.5e3})";
    // The whole reply is read first, so the refusals below come from the cut and not from the
    // content.
    ASSERT_TRUE(ns::parseJson(reply));
    // The outermost brace closes with the last byte, so every shorter piece is incomplete. Cuts
    // also fall inside numbers, escapes and the multi-byte characters.
    for (std::size_t length = 0; length < reply.size(); ++length) {
        EXPECT_FALSE(ns::parseJson(reply.substr(0, length))) << length;
    }
}

TEST(GarbageInput, ExtremeNumbersReadSaturatedNeverWrapped) {
    struct Case {
        const char* json;
        std::int64_t asLongLong;
        int asInt;
    };
    constexpr auto kLongMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kLongMin = std::numeric_limits<std::int64_t>::min();
    constexpr auto kIntMax = std::numeric_limits<int>::max();
    constexpr auto kIntMin = std::numeric_limits<int>::min();
    // A number out of range reads as the nearest limit. 4294967296 is 2^32: cut to 32 bits it
    // would be 0, but the int reading gives 2147483647 while the 64-bit reading keeps the value.
    // Text is read past leading blanks and a sign up to the first character that is no digit, so "
    // +12abc" gives 12 and "abc" gives 0. Arrays and dictionaries read as 0.
    const Case cases[] = {
        {"18446744073709551615", kLongMax, kIntMax},      // unsigned maximum
        {"18446744073709551616", kLongMax, kIntMax},      // beyond 64 bits: read as a real
        {"-9223372036854775809", kLongMin, kIntMin},      // below the signed minimum
        {"\"99999999999999999999999\"", kLongMax, kIntMax},  // digits as text
        {"\"-99999999999999999999999\"", kLongMin, kIntMin},
        {"\"  +12abc\"", 12, 12},
        {"\"1e999\"", 1, 1},                              // whole-number readings stop at the "e"
        {"\"abc\"", 0, 0},
        {"\"\"", 0, 0},
        {"4294967296", 4294967296, kIntMax},
        {"-2147483649", -2147483649, kIntMin},
        {"2.9e9", 2900000000, kIntMax},
        {"true", 1, 1},
        {"null", 0, 0},
        {"[7]", 0, 0},
        {"{\"a\":7}", 0, 0},
    };
    // The last four readings in the loop have no expected value; they are called to show that they
    // return for each kind of input.
    for (const Case& c : cases) {
        const auto v = ns::parseJson(c.json);
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(v->longLongValue(), c.asLongLong) << c.json;
        EXPECT_EQ(v->intValue(), c.asInt) << c.json;
        (void)v->unsignedLongLongValue();
        (void)v->doubleValue();
        (void)v->boolValue();
        (void)v->stringValue();
    }
    // A plain C++ cast of NaN to an integer, or of -1.0 to an unsigned one, is undefined, so the
    // readings have to settle these cases before converting.
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).intValue(), 0);
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).longLongValue(), 0);
    EXPECT_EQ(Value(-1.0).unsignedLongLongValue(), 0u);
}

TEST(GarbageInput, WrongKindsAtEveryLevelReadAsAbsent) {
    for (const char* text : {"null", "1", "\"x\"", "[]", "[[1]]", "{\"a\":null}", "{\"a\":[1]}", "{\"a\":\"b\"}"}) {
        const auto v = ns::parseJson(text);
        ASSERT_TRUE(v) << text;
        // A lookup in the wrong kind gives an absent value that can itself be looked into, so a
        // chain needs no check between steps. For {"a":[1]}, "a" finds the array, "b" finds
        // nothing in an array, and "c" finds nothing in that.
        EXPECT_FALSE((*v)["a"]["b"]["c"].isString()) << text;
        EXPECT_TRUE((*v)["a"]["b"][std::size_t{3}].isAbsent()) << text;
        EXPECT_TRUE((*v)[std::size_t{0}][std::size_t{0}][std::size_t{9}].isAbsent()) << text;
        EXPECT_TRUE((*v)["a"]["b"].items().empty()) << text;
        EXPECT_EQ((*v)["a"]["b"].asString(), std::nullopt) << text;
    }
}

// A binary list holding [1, "a", 2^64-1, -1].
const unsigned char kBinaryList[] = {
    'b', 'p', 'l', 'i', 's', 't', '0', '0', 0xa4, 0x01, 0x02, 0x03, 0x04, 0x10, 0x01, 0x51, 'a',
    0x14, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0x13, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
    0x08, 0x0d, 0x0f, 0x11, 0x22,
    0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x2b};

// Binary list objects: a marker with its count (an integer object after it from 15 on), then the content.
std::string counted(unsigned kind, std::size_t count, const std::string& content) {
    // The kind takes the high four bits and the count the low four, where 15 means that the real
    // count follows. An array of 2 starts with 0xa2; one of 1000 starts with 0xaf, then 0x12 for a
    // four-byte integer, then 00 00 03 e8. The kind must fit in four bits and the count in 32.
    std::string out(1, static_cast<char>(kind << 4 | std::min<std::size_t>(count, 15)));
    if (count >= 15) {
        out += '\x12';
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(count >> shift);
    }
    return out + content;
}
// References are four bytes wide.
std::string references(const std::vector<std::uint32_t>& objects) {
    // Highest byte first. binaryList writes its offset table with this as well, so its two
    // declared sizes must stay 4 as long as four bytes are written here.
    std::string out;
    for (const std::uint32_t object : objects)
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(object >> shift);
    return out;
}
std::string arrayOf(const std::vector<std::uint32_t>& objects) { return counted(0xa, objects.size(), references(objects)); }
// The count is of pairs, so it is 1 although two references follow, the key's first.
std::string dictionaryOf(std::uint32_t key, std::uint32_t value) { return counted(0xd, 1, references({key, value})); }
std::string asciiText(const std::string& text) { return counted(0x5, text.size(), text); }
// The count is of 16-bit units, not bytes, and each unit is written high byte first.
std::string utf16Text(const std::u16string& text) {
    std::string content;
    for (const char16_t unit : text) content += {static_cast<char>(unit >> 8), static_cast<char>(unit & 0xff)};
    return counted(0x6, text.size(), content);
}

// A binary list of the given objects; the top is object 0.
std::string binaryList(const std::vector<std::string>& objects) {
    // The layout is an eight-byte header, the objects, the table of their offsets and a trailer of
    // 32 bytes: 6 zeros, two sizes and three 64-bit numbers.
    std::string out = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (const std::string& object : objects) {
        // Noted before the object is added, as offsets count from the start of the list; the first
        // object is at 8.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        out += object;
    }
    // Taken before the table is added, because the trailer has to name where the table begins.
    const auto tableAt = static_cast<std::uint64_t>(out.size());
    out += references(offsets);
    out += std::string(6, '\0');
    out += '\x04';  // offset size
    out += '\x04';  // reference size
    auto put64 = [&out](std::uint64_t n) {
        for (int shift = 56; shift >= 0; shift -= 8) out += static_cast<char>(n >> shift);
    };
    // The order is fixed by the format: number of objects, top object, start of the table.
    put64(objects.size());
    put64(0);
    put64(tableAt);
    return out;
}

// A binary list of `objects` objects, each an array of one reference to the object `next(i)`.
std::string binaryChain(std::size_t objects, std::size_t (*next)(std::size_t, std::size_t)) {
    std::vector<std::string> chain;
    // next is a plain function pointer, so the lambdas passed in cannot capture anything and get
    // the number of objects as their second argument.
    for (std::size_t i = 0; i < objects; ++i) chain.push_back(arrayOf({static_cast<std::uint32_t>(next(i, objects))}));
    return binaryList(chain);
}

TEST(GarbageInput, PropertyListsCutChangedLoopedOrNestedTooDeepGiveNothing) {
    const std::string binary(reinterpret_cast<const char*>(kBinaryList), sizeof kBinaryList);
    ASSERT_TRUE(ns::parsePropertyList(binary));
    // A reader finds its way from the trailer at the end, so even a cut of one byte shifts
    // everything it relies on.
    for (std::size_t length = 0; length < binary.size(); ++length) {
        EXPECT_FALSE(ns::parsePropertyList(binary.substr(0, length))) << length;
    }
    // Any single changed byte gives a value or nothing, never a crash.
    for (std::size_t at = 8; at < binary.size(); ++at) {
        // The header is left alone so that the bytes are still taken for a binary list. 0xaf and
        // 0xdf are the markers of an array and a dictionary whose count follows, which sends the
        // reader on into unrelated bytes.
        for (const unsigned char replacement : {0x00, 0x7f, 0xff, 0x0f, 0xaf, 0xdf}) {
            std::string changed = binary;
            changed[at] = static_cast<char>(replacement);
            (void)ns::parsePropertyList(changed);
        }
    }

    // One array that contains itself.
    const std::string selfReference = binaryChain(1, [](std::size_t, std::size_t) { return std::size_t{0}; });
    EXPECT_FALSE(ns::parsePropertyList(selfReference));
    // Three arrays in a ring: 0 holds 1, 1 holds 2 and 2 holds 0 again.
    const std::string loop = binaryChain(3, [](std::size_t i, std::size_t n) { return (i + 1) % n; });
    EXPECT_FALSE(ns::parsePropertyList(loop));
    // Each array holds the next, up to 99999, which min makes hold itself. The reader meets 100000
    // levels before any object repeats.
    const std::string deepBinary = binaryChain(100000, [](std::size_t i, std::size_t n) { return std::min(i + 1, n - 1); });
    EXPECT_FALSE(ns::parsePropertyList(deepBinary));

    const std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>a</key>)"
                            R"(<array><integer>1</integer><string>中</string><real>1.5</real></array></dict></plist>)";
    ASSERT_TRUE(ns::parsePropertyList(xml));
    // The cuts of the XML form are only run through: no result is demanded of them.
    for (std::size_t length = 0; length < xml.size(); ++length) {
        (void)ns::parsePropertyList(xml.substr(0, length));
    }
    const std::vector<std::string> cases = {
        "<plist version=\"1.0\">" + repeated("<array>", 100000) + repeated("</array>", 100000) + "</plist>",
        "<plist version=\"1.0\"><integer>99999999999999999999999</integer></plist>",
        "<plist version=\"1.0\"><integer>abc</integer></plist>",
        "<plist version=\"1.0\"><date>not a date</date></plist>",
        "<plist version=\"1.0\"><data>!!!</data></plist>",
        "<plist version=\"1.0\"><dict><key>\xff</key><string>x</string></dict></plist>",
        "<plist version=\"1.0\"><string>&#0;&#xffffffff;&bogus;</string></plist>",
        "<html><body>404</body></html>",
        std::string("bplist00") + std::string(40, '\xff'),
    };
    // These may give a value or nothing, as long as the call returns. Only the first, the deeply
    // nested one, has to be refused.
    for (const std::string& text : cases) (void)ns::parsePropertyList(text);
    EXPECT_FALSE(ns::parsePropertyList(cases.front())) << "nesting deeper than any stored list is refused";
}

// The library aborts the program on a text or key holding a NUL character: such a list is refused before it
// reads the text.
TEST(GarbageInput, PropertyListsWithANulCharacterInATextOrKeyGiveNothing) {
    using namespace std::string_literals;
    // The s suffix keeps the text after a NUL, which a plain literal would lose. The character is
    // placed in a text, in a key, behind the closing tag and in both binary text forms, once in a
    // text of 20 units that needs the longer count and is referred to twice.
    const std::string cases[] = {
        "<plist version=\"1.0\"><string>a\0b</string></plist>"s,
        "<plist version=\"1.0\"><dict><key>a\0b</key><string>x</string></dict></plist>"s,
        "<plist version=\"1.0\"><array><integer>1</integer></array></plist>\0"s,
        binaryList({asciiText("a\0b"s)}),
        binaryList({utf16Text(u"中\0文"s)}),
        binaryList({arrayOf({1, 1}), utf16Text(std::u16string(20, u'\0'))}),
        binaryList({dictionaryOf(1, 2), asciiText("key\0"s), asciiText("value")}),
    };
    for (const std::string& list : cases) {
        std::string error;
        EXPECT_FALSE(ns::parsePropertyList(list, &error)) << list;
        // The exact reason shows that the check for NUL refused the list, not some later parse
        // error.
        EXPECT_EQ(error, "text holds a NUL character") << list;
    }
    // NUL bytes in data, and UTF-16 units with one zero byte, are no such character.
    EXPECT_EQ(ns::parsePropertyList(binaryList({arrayOf({1, 2}), counted(0x4, 3, "\0\0\0"s), utf16Text(u"\u0100")})),
              Value::array({Value::bytes({0, 0, 0}), "\u0100"}));
}

// Each object of a binary list may be referred to from many places, and the library reads every reference as
// its own copy: a chain of shared references reads as a tree exponentially larger than the file.
TEST(GarbageInput, BinaryListsOfSharedReferencesReadingAsHugeTreesGiveNothing) {
    // Object i is an array naming object i + 1 twice, and the leaf comes last. The leaf is
    // therefore read 2^levels times: 60 levels take 61 objects in the list but give more than
    // 10^18 leaves.
    auto doubling = [](std::size_t levels, const std::string& leaf) {
        std::vector<std::string> objects;
        for (std::uint32_t i = 0; i < levels; ++i) objects.push_back(arrayOf({i + 1, i + 1}));
        objects.push_back(leaf);
        return binaryList(objects);
    };
    std::string error;
    EXPECT_FALSE(ns::parsePropertyList(doubling(60, asciiText("x")), &error));
    EXPECT_EQ(error, "too many objects");
    // Few objects, but one long text read once per reference.
    const std::vector<std::uint32_t> thousand(1000, 1);
    // A list of about 104 KB would read as 1000 copies of 100000 characters, 100 million in all.
    // It has only 1001 values, fewer than the 2047 of the ten-level tree accepted below, so the
    // length of texts has to count towards the limit.
    EXPECT_FALSE(ns::parsePropertyList(binaryList({arrayOf(thousand), asciiText(std::string(100000, 'x'))}), &error));
    EXPECT_EQ(error, "too many objects");

    // Sharing within reason reads as the tree it stands for.
    const auto shared = ns::parsePropertyList(doubling(10, asciiText("x")));
    ASSERT_TRUE(shared);
    const Value* level = &*shared;
    // Each step goes down to the first of two equal children, so ten steps end at the leaf. level
    // points into shared, which has to stay alive meanwhile.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(level->size(), 2u);
        EXPECT_EQ((*level)[0], (*level)[1]);
        level = &(*level)[0];
    }
    EXPECT_EQ(*level, "x");
}

TEST(GarbageInput, StoresNeverReplaceAFileTheyCouldNotRead) {
    const std::string folder = ns::appendPathComponent(ns::documentsFolder(), "garbage-stores");
    ASSERT_TRUE(ns::createFolder(folder));
    // The last two of the well-formed texts hold an array or a NUL in a key; a list that parses
    // but is no dictionary counts as unreadable too.
    const std::string garbage[] = {std::string("\0\0\0\0", 4), "bplist00\xff\xff", "<plist><array>", "[1,2,3]",
                                   std::string("<plist version=\"1.0\"><dict><key>k\0</key><true/></dict></plist>", 62),
                                   "<plist version=\"1.0\"><array><string>not a dictionary</string></array></plist>"};
    for (const std::string& bytes : garbage) {
        // A new path for each case, because the store leaves a readable file behind.
        const std::string path = ns::uniqueTemporaryPath("defaults-", ".plist");
        ASSERT_TRUE(ns::writeFileAtomically(path, bytes));
        ns::UserDefaults defaults(path);
        EXPECT_TRUE(defaults.objectForKey("anything").isAbsent());
        EXPECT_TRUE(defaults.setObject("k", "v"));
        EXPECT_EQ(ns::readFile(path + ".unreadable"), bytes) << "the unreadable file is kept as it was";
        // Asked of a second object on the same path, so the value has gone further than the first
        // object's memory.
        EXPECT_EQ(ns::UserDefaults(path).stringForKey("k"), "v");
    }

    ns::CredentialStore store(folder);
    ASSERT_TRUE(store.set("svc", "acct", "secret"));
    // A copy of a good store file, from which the cut and the lengthened variants are made.
    const std::string sealed = *ns::readFile(store.storePath());
    for (const std::string& bytes : {std::string(), std::string("x"), sealed.substr(0, sealed.size() - 1),
                                     sealed + "trailing", std::string(4096, '\xff')}) {
        // Written anew in each round, since reading a damaged store moves it away.
        ASSERT_TRUE(ns::writeFileAtomically(store.storePath(), bytes));
        EXPECT_EQ(store.get("svc", "acct"), std::nullopt) << bytes.size();
        EXPECT_FALSE(ns::fileExists(store.storePath())) << "moved aside, not reused";
    }
    ASSERT_TRUE(ns::writeFileAtomically(store.keyPath(), "short key"));
    EXPECT_EQ(store.get("svc", "acct"), std::nullopt);
    // A key file that cannot be used does not block the store for good: a new secret can be saved
    // and read back.
    EXPECT_TRUE(store.set("svc", "acct", "again"));
    EXPECT_EQ(store.get("svc", "acct"), "again");

    // When every name for keeping it aside is taken, an unreadable store stays where it is and is not replaced.
    for (int attempt = 1; attempt < 1000; ++attempt)
        ASSERT_TRUE(ns::writeFileAtomically(
            store.storePath() + ".unreadable" + (attempt == 1 ? "" : "-" + std::to_string(attempt)), "kept"));
    // The loop has taken ".unreadable" and then "-2" to "-999" after it, 999 names in all.
    ASSERT_TRUE(ns::writeFileAtomically(store.storePath(), "damaged"));
    // Saving would destroy the one copy of the damaged file, so both changes report failure and
    // the bytes stay.
    EXPECT_FALSE(store.set("svc", "acct", "lost?"));
    EXPECT_FALSE(store.remove("svc", "acct"));
    EXPECT_EQ(store.get("svc", "acct"), std::nullopt);
    EXPECT_EQ(ns::readFile(store.storePath()), "damaged");
}

// A reply whose body never ends (or one compressed into a bomb) fails the exchange before it exhausts memory.
TEST(GarbageInput, AnEndlessReplyFailsTheExchange) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one; getsockname then tells which, for
    // the address of the request.
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    // Listening starts before the request is sent, so the connection waits in the queue even if
    // the thread has not reached accept.
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::thread server([listener] {
        const int connection = ::accept(listener, nullptr, nullptr);
        char request[4096];
        (void)::recv(connection, request, sizeof request, 0);
        // No length is announced, so the body would end only when the connection closes.
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
        (void)::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        // MSG_NOSIGNAL makes a send to a closed connection return an error instead of raising
        // SIGPIPE, which would end the test program.
        const std::string chunk(1 << 20, 'x');
        for (int sent = 0; sent < 1024; ++sent)  // 1 GiB at most; the client hangs up long before
            if (::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
        ::close(connection);
    });
    ns::UrlRequest request;
    request.url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/endless";
    const ns::UrlResponse response = ns::UrlLoader::send(request);
    // The thread still uses the listener until it has accepted, so it is joined before the
    // listener is closed.
    server.join();
    ::close(listener);
    // The status is 0 although the head said 200, and the part already received is dropped: a
    // failed exchange shows nothing of a reply.
    EXPECT_EQ(response.status, 0);
    EXPECT_EQ(response.error, ns::UrlError::failed);
    EXPECT_TRUE(response.body.empty());
}

}  // namespace
