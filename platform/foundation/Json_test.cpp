/*
 * Checks the JSON reader and writer by comparing whole results: values and their kinds, member
 * order, written bytes and the wording of errors. Texts are literals or are built in loops, go
 * through parseJson, and are then read through the accessors of Value or written back with toJson.
 * Where a result is dereferenced, ASSERT_TRUE or value_or comes first, because a refused text
 * gives an empty optional. The tests share no state, so each can run alone and in any order.
 */
#include "foundation/Json.h"

#include <gtest/gtest.h>

#include <limits>

using ns::parseJson;
using ns::toJson;
using ns::Value;

TEST(Json, ReadsExactIntegersNullsAndOrder) {
    const auto v = parseJson(R"({"z":1,"id":3561234567890123457,"max":18446744073709551615,)"
                             R"("min":-9223372036854775808,"n":null,"r":1.5,"t":"微博\u00e9\ud83d\ude00",)"
                             R"("list":[true,false,{}],"a":"x"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->keys(), (std::vector<std::string>{"z", "id", "max", "min", "n", "r", "t", "list", "a"}));
    EXPECT_EQ((*v)["id"].asInt64(), 3561234567890123457LL);  // above 2^53: a double would lose it
    EXPECT_EQ((*v)["max"].asUInt64(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ((*v)["min"].asInt64(), std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE((*v)["n"].isNull());
    // A key that is not there reads as absent, which is distinct from the null that "n" holds.
    EXPECT_TRUE((*v)["missing"].isAbsent());
    EXPECT_EQ((*v)["r"].asDouble(), 1.5);
    EXPECT_EQ((*v)["t"].asString(), "微博é😀");
    EXPECT_EQ((*v)["list"][1].asBool(), false);
    EXPECT_TRUE((*v)["list"][2].isDictionary());
}

TEST(Json, WritesCompactlyAndRoundTrips) {
    // The numbers sit where a detour through double would show: 9007199254740993 is 2^53 + 1,
    // which a double rounds to 9007199254740992.
    const Value v = Value::dictionary({
        {"b", std::numeric_limits<std::int64_t>::min()},
        {"a", std::numeric_limits<std::uint64_t>::max()},
        {"big", std::int64_t{9007199254740993}},
        {"real", 100.0},
        {"tiny", 1e-7},
        {"n", nullptr},
        {"gone", Value()},
        {"text", "引号\" \\ \n\t\x01/"},
        {"list", Value::array({1, "二", Value::array({}), Value::dictionary({})})},
    });
    const std::string text = toJson(v);
    EXPECT_EQ(text, R"({"b":-9223372036854775808,"a":18446744073709551615,"big":9007199254740993,)"
                    R"("real":100.0,"tiny":1e-07,"n":null,"text":"引号\" \\ \n\t\u0001/",)"
                    R"("list":[1,"二",[],{}]})");
    const auto back = parseJson(text);
    ASSERT_TRUE(back);
    // The absent member is never written, so it has to leave the expected value before the two are
    // compared.
    Value expected = v;
    expected.remove("gone");
    EXPECT_EQ(*back, expected);
    EXPECT_TRUE((*back)["real"].isReal());
    // Order is compared on its own, so the test does not depend on whether equality looks at it.
    EXPECT_EQ(back->keys(), expected.keys());
}

TEST(Json, KindsJsonLacksAndBrokenTextAreWrittenSafely) {
    // An absent item in an array becomes null rather than being left out as a dictionary member
    // is, so the items after it keep their index.
    EXPECT_EQ(toJson(Value::array({Value::bytes({1}), Value::date(5), Value(), std::numeric_limits<double>::infinity()})),
              "[null,null,null,null]");
    // The literal is split because a hex escape takes every hex digit that follows: unsplit, the
    // "b" would become part of \xff.
    const auto repaired = parseJson(toJson(Value(std::string("a\xff" "b"))));
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->asString(), "a\xEF\xBF\xBD" "b");
}

TEST(Json, RejectsAnythingButOneWellFormedValue) {
    // The UTF-8 cases are a byte that never occurs, a lead byte without its continuation, and a
    // surrogate encoded as three bytes. The two escapes after them are halves of a surrogate pair
    // standing alone.
    const char* bad[] = {
        "", "   ", "{", "[1,]", "{\"a\":1,}", "{\"a\" 1}", "nul", "[1] x", "{\"a\":1}{}", "'single'",
        "\"\xff\"", "\"\xc3\x28\"", "\"\xed\xa0\x80\"", "\"\\ud800\"", "\"\\udc00x\"", "[1e999999]x",
        "<html>502 Bad Gateway</html>", "\"tab\tinside\"",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(parseJson(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // A partial value is never handed out, even when the start is well formed.
    EXPECT_FALSE(parseJson(R"({"statuses":[{"id":1},{"id":2})"));
}

TEST(Json, RefusesNestingDeeperThanAnyReply) {
    EXPECT_TRUE(parseJson(std::string(500, '[') + std::string(500, ']')));
    // A reader that recursed once per level without a limit could exhaust the stack on this text.
    EXPECT_FALSE(parseJson(std::string(100000, '[') + std::string(100000, ']')));
}

TEST(Json, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    const auto v = parseJson(R"({"a":1,"b":2,"a":3})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ((*v)["a"].intValue(), 3);

    // Names too long to be held in place, one of them written with escapes the second time.
    const auto longNames = parseJson(R"({"in_reply_to_screen_name":1,"x":2,"in_reply_to_screen_nam\u0065":3})");
    ASSERT_TRUE(longNames);
    EXPECT_EQ(longNames->keys(), (std::vector<std::string>{"in_reply_to_screen_name", "x"}));
    EXPECT_EQ((*longNames)["in_reply_to_screen_name"].intValue(), 3);

    // Objects of one size one after another: the same names, then one of them again in place of the last.
    const auto object = [](int repeated) {
        // Nine members k0 to k8 come first, then one more. object(9) adds a new k9 and has ten
        // members, while object(3) names k3 again and ends with nine, k3 holding -1.
        std::string text = "{";
        for (int i = 0; i < 9; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        return text + "\"k" + std::to_string(repeated) + "\":-1}";
    };
    const auto sameSize = parseJson("[" + object(9) + "," + object(9) + "," + object(3) + "]");
    ASSERT_TRUE(sameSize);
    EXPECT_EQ((*sameSize)[1].size(), 10u);
    EXPECT_EQ((*sameSize)[2].size(), 9u);
    EXPECT_EQ((*sameSize)[2]["k3"].intValue(), -1);

    // An object of many members, every one written twice.
    std::string many = "{";
    // The first round writes 0 for each member and the second writes i, so k4999 reads 4999 only
    // if the later value won.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 5000; ++i) many += "\"k" + std::to_string(i) + "\":" + std::to_string(round * i) + ",";
    // The loop leaves a comma after the last member; it becomes the closing brace.
    many.back() = '}';
    const auto big = parseJson(many);
    ASSERT_TRUE(big);
    ASSERT_EQ(big->size(), 5000u);
    EXPECT_EQ(big->keys()[4999], "k4999");
    EXPECT_EQ((*big)["k4999"].intValue(), 4999);
}

TEST(Json, NestedContainersKeepTheirMemberNames) {
    // "after" follows two closed containers, so it shows that the outer object goes on collecting
    // its own members once the inner ones end.
    const auto v = parseJson(R"({"user":{"id":5,"tags":["a"]},"list":[{"k":{"x":1}}],"after":2})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->keys(), (std::vector<std::string>{"user", "list", "after"}));
    EXPECT_EQ((*v)["user"]["id"].intValue(), 5);
    EXPECT_EQ((*v)["user"]["tags"][0].asString(), "a");
    EXPECT_EQ((*v)["list"][0]["k"]["x"].intValue(), 1);
    EXPECT_EQ((*v)["after"].intValue(), 2);
}

TEST(Json, NumbersAtTheEdgesOfSixtyFourBits) {
    // The second number is one below the smallest signed 64-bit integer. 1e-400 is too small for a
    // double and reads as 0, whereas the too large 1e400 below is refused.
    const auto v = parseJson(R"([123456789012345678901234567890,-9223372036854775809,-0,0.0,1e-400])");
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)[0].isReal());  // too long for any integer: read as the nearest real
    EXPECT_DOUBLE_EQ(*(*v)[0].asDouble(), 1.2345678901234568e29);
    EXPECT_TRUE((*v)[1].isReal());
    EXPECT_EQ((*v)[2].asInt64(), 0);
    EXPECT_TRUE((*v)[3].isReal());
    EXPECT_EQ((*v)[4].asDouble(), 0.0);
    for (const char* overflow : {"[1e400]", "-1e400"}) EXPECT_FALSE(parseJson(overflow)) << overflow;
    // 512 levels are read, one more is refused.
    EXPECT_TRUE(parseJson(std::string(512, '[') + std::string(512, ']')));
    EXPECT_FALSE(parseJson(std::string(513, '[') + std::string(513, ']')));
}

TEST(Json, ReadsEscapesBlanksAndAByteOrderMark) {
    const auto v = parseJson("\xEF\xBB\xBF {\"a\\u0062\" : \"x\\\"y\" ,\n\t\"k\\n\":\"\\u0000\\/\", "
                             "\"a\\tb\":\"c\\td\",\"\\u00e9\":{\"\\u00e8\":\"\\n\"}}\r\n");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->keys(), (std::vector<std::string>{"ab", "k\n", "a\tb", "é"}));
    EXPECT_EQ((*v)["é"]["è"].asString(), "\n");
    EXPECT_EQ((*v)["ab"].asString(), "x\"y");
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once.
    EXPECT_EQ((*v)["k\n"].asString(), std::string("\0/", 2));
    EXPECT_EQ((*v)["a\tb"].asString(), "c\td");
}

TEST(Json, TheReasonNamesThePlaceAndTheFault) {
    // Positions count bytes from 0. An overflowing number is reported where it ends (1e999 fills
    // bytes 1 to 5, hence 6), a bad literal where it starts, and a bad escape at the character
    // after the backslash. Byte 512 holds the 513th bracket.
    const std::pair<std::string, std::string> cases[] = {
        {"[1,]", "parse error at byte 3: unexpected character"},
        {R"({"a" 1})", "parse error at byte 5: expected ':'"},
        {"[\"x\xff\"]", "parse error at byte 3: invalid UTF-8"},
        {"[1e999]", "parse error at byte 6: number overflow"},
        {"[1] x", "parse error at byte 4: text after the value"},
        {R"("abc)", "parse error at byte 4: unexpected end of text"},
        {"tru", "parse error at byte 0: invalid literal"},
        {R"(["\q"])", "parse error at byte 3: invalid escape"},
        {std::string(513, '[') + std::string(513, ']'), "parse error at byte 512: nesting too deep"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(parseJson(text, &error)) << text;
        EXPECT_EQ(error, reason) << text;
    }
}

TEST(Json, StringsEndEscapeAndBreakAtEveryPlaceOfTheirBytes) {
    // Texts of every length up to a few blocks of the scan, with a three-byte character moving across their middle,
    // ended by a quote, an escape or a control character, inside a container or at the very end of the text.
    for (std::size_t size = 0; size < 48; ++size) {
        std::string plain(size, 'a');
        // Three one-byte letters give way to one three-byte character, so the length stays `size`
        // and the positions expected below hold. With size 0 or 1 the start, size / 2 - 1, would
        // wrap around to a huge number.
        if (size >= 3) plain.replace(size / 2 - 1, 3, "微");
        const std::string where = "size " + std::to_string(size);
        EXPECT_EQ(parseJson("[\"" + plain + "\"]").value_or(Value())[0].asString(), plain) << where;
        EXPECT_EQ(parseJson("\"" + plain + "\"").value_or(Value()).asString(), plain) << where;
        EXPECT_EQ(parseJson("[\"" + plain + "\\\"" + plain + "\"]").value_or(Value())[0].asString(),
                  plain + "\"" + plain)
            << where;
        EXPECT_EQ(parseJson("{\"" + plain + "\":1}").value_or(Value()).keys(), std::vector<std::string>{plain})
            << where;

        std::string error;
        EXPECT_FALSE(parseJson("[\"" + plain + "\x01\"]", &error)) << where;
        // The bracket and the quote take two bytes before the text: with size 5 the control
        // character is at byte 7.
        EXPECT_EQ(error, "parse error at byte " + std::to_string(2 + size) + ": control character in a string");
        EXPECT_FALSE(parseJson("\"" + plain, &error)) << where;
        // Only the quote comes before the text here, so the position is the length of the whole
        // input: 6 for size 5.
        EXPECT_EQ(error, "parse error at byte " + std::to_string(1 + size) + ": unexpected end of text");
    }
}

TEST(Json, IntegersStayExactWhileTheyFitSixtyFourBits) {
    struct Case {
        const char* json;
        Value::Kind kind;
        double value;  // as a real, for the readings that are not exact
    };
    // Counting digits is not enough to choose the kind: 18446744073709551615 and
    // 18446744073709551616 both have twenty, and only the first fits. A negative number below the
    // signed range becomes a real even when its magnitude would fit unsigned, and -3E2 is a real
    // although it is whole.
    const Case cases[] = {
        {"9223372036854775807", Value::Kind::Integer, 0},
        {"9223372036854775808", Value::Kind::Unsigned, 0},
        {"10000000000000000000", Value::Kind::Unsigned, 0},
        {"18446744073709551615", Value::Kind::Unsigned, 0},
        {"18446744073709551616", Value::Kind::Real, 18446744073709551616.0},
        {"99999999999999999999", Value::Kind::Real, 1e20},
        {"-9223372036854775808", Value::Kind::Integer, 0},
        {"-10000000000000000000", Value::Kind::Real, -1e19},
        {"-18446744073709551615", Value::Kind::Real, -18446744073709551615.0},
        {"0", Value::Kind::Integer, 0},
        {"12.50", Value::Kind::Real, 12.5},
        {"-3E2", Value::Kind::Real, -300},
    };
    for (const auto& c : cases) {
        const auto v = parseJson(std::string("[") + c.json + "]");
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ((*v)[0].kind(), c.kind) << c.json;
        // Exact kinds are compared as decimal text, which shows a change in any digit.
        if (c.kind == Value::Kind::Real) EXPECT_EQ((*v)[0].asDouble(), c.value) << c.json;
        else EXPECT_EQ((*v)[0].stringValue(), c.json) << c.json;
    }
}

TEST(Json, ContainersUnderOneNameMayDifferInSize) {
    // Each container takes room for as many items as the largest before it under the same name: later ones have
    // more, fewer or none, nested in one another too.
    std::string text = "{\"list\":[";
    for (int size : {2, 5, 0, 40, 1, 3}) {
        text += "{\"k\":{";
        // The inner parentheses make the right side a std::string first, since two character
        // pointers cannot be added. Size 2 gives "m0":[0],"m1":[1].
        for (int i = 0; i < size; ++i) text += (i ? "," : "") + ("\"m" + std::to_string(i) + "\":[" + std::to_string(i) + "]");
        // This inner "list" opens while the outer array of that name is still open, and it is
        // empty when size is 0.
        text += "},\"list\":[" + std::string(size > 0 ? "1" : "") + "]},";
    }
    text.back() = ']';
    text += "}";
    const auto v = parseJson(text);
    ASSERT_TRUE(v) << text;
    const Value& list = (*v)["list"];
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[1]["k"].size(), 5u);
    EXPECT_EQ(list[2]["k"].size(), 0u);
    EXPECT_EQ(list[3]["k"]["m39"][0].intValue(), 39);
    EXPECT_EQ(list[3]["list"].size(), 1u);
    EXPECT_EQ(list[5]["k"].keys(), (std::vector<std::string>{"m0", "m1", "m2"}));
    // The text was built without blanks and with its members in order, so writing it back must
    // give the same bytes.
    EXPECT_EQ(toJson(*v), text);
}

// The room a reply takes stays in proportion to its size, however containers under one name follow a large one:
// nested in one another, each opens before the one around it has told its size.
TEST(Json, RoomSetAsideStaysInProportionToTheReply) {
    const auto repeated = [](const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += piece;
        return out;
    };
    const std::string large = "[" + repeated("0,", 20000) + "0]";
    const struct {
        std::string name;
        std::string text;
    } replies[] = {
        {"nested objects", "{\"a\":" + large + ",\"b\":" + repeated("{\"a\":", 400) + "{}" + repeated("}", 400) + "}"},
        {"nested arrays", "{\"a\":" + large + ",\"b\":" + repeated("[", 400) + repeated("]", 400) + "}"},
        {"many small ones", "{\"a\":" + large + ",\"b\":[" + repeated("{\"a\":[]},", 2000) + "{}]}"},
    };
    for (const auto& reply : replies) {
        const auto v = parseJson(reply.text);
        ASSERT_TRUE(v) << reply.name;
        // The first reply is about 42 KB, which allows about 4.2 million bytes. Setting aside
        // 20001 items at each of its 400 levels would be 8 million items, over the limit even at
        // one byte each.
        EXPECT_LE(v->poolBytes(), 100 * reply.text.size()) << reply.name << ": " << v->poolBytes();
        // Without this, a count that stayed at 0 would meet the upper limit too.
        EXPECT_GT(v->poolBytes(), 0u) << reply.name;
    }
}
