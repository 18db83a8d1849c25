/*
 * Checks the value type through its public calls alone, by building values, reading or changing
 * them and comparing the results. The first cases cover conversion and strict reading, where a
 * wrong kind gives nothing instead of an error. The middle ones cover editing of dictionaries and
 * arrays, and the rule that a change to one holder never shows in another. The last two make
 * values from pools inside an inner scope and read them after the pools are gone, so they depend
 * on the order in which pools, values and copies are destroyed.
 */
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using ns::Value;

// Each text goes through all four conversions, since they stop at different places. "2.5e3x" is 2
// as an integer, which ends at the dot, but 2500 as a double, which also takes the exponent and
// ends at the x.
TEST(Value, TextConversionsFollowThePlatformRules) {
    struct Case {
        const char* text;
        int intValue;
        long long longLongValue;
        double doubleValue;
        bool boolValue;
    };
    // The boolean column is not "the number is non-zero": "00Y" is 0 in every numeric column yet
    // true, because the zeros are skipped and Y decides. ".5" is 0.5 yet false, because its first
    // character is a dot. In "1e" the exponent has no digits, so the number is just 1.
    const Case cases[] = {
        {"", 0, 0, 0.0, false},
        {"42", 42, 42, 42.0, true},
        {"  -17abc", -17, -17, -17.0, true},
        {"+5", 5, 5, 5.0, true},
        {"\t\n 12 34", 12, 12, 12.0, true},
        {"100.000000", 100, 100, 100.0, true},
        {"1.6.1", 1, 1, 1.6, true},
        {".5", 0, 0, 0.5, false},
        {"2.5e3x", 2, 2, 2500.0, true},
        {"1e", 1, 1, 1.0, true},
        {"abc", 0, 0, 0.0, false},
        {"- 1", 0, 0, 0.0, false},
        {"0007", 7, 7, 7.0, true},
        {"-000", 0, 0, 0.0, false},
        {"00Y", 0, 0, 0.0, true},
        {"yes", 0, 0, 0.0, true},
        {"true", 0, 0, 0.0, true},
        {"Tencent", 0, 0, 0.0, true},
        {"no", 0, 0, 0.0, false},
        {"false", 0, 0, 0.0, false},
        {"3561234567890123456", std::numeric_limits<int>::max(), 3561234567890123456LL, 3561234567890123456.0,
         true},
        {"99999999999999999999999", std::numeric_limits<int>::max(), std::numeric_limits<long long>::max(), 1e23,
         true},
        {"-99999999999999999999999", std::numeric_limits<int>::min(), std::numeric_limits<long long>::min(), -1e23,
         true},
        {"1e400", 1, 1, std::numeric_limits<double>::infinity(), true},
    };
    for (const auto& c : cases) {
        const Value v(c.text);
        // All rows share the same checks below, so a failure names the text it came from.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(v.intValue(), c.intValue);
        EXPECT_EQ(v.longLongValue(), c.longLongValue);
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.doubleValue);
        EXPECT_EQ(v.boolValue(), c.boolValue);
    }
    EXPECT_EQ(Value("18446744073709551615").unsignedLongLongValue(), std::numeric_limits<std::uint64_t>::max());
    // A negative text gives 0 here and does not wrap round to a huge unsigned number.
    EXPECT_EQ(Value("-3").unsignedLongLongValue(), 0u);
}

TEST(Value, NumberConversionsAndText) {
    EXPECT_EQ(Value(1.6).stringValue(), "1.6");
    // The sum is not the double nearest to 0.3, so the shortest text that reads back exactly needs
    // all 17 digits; 1.6 above needs only two.
    EXPECT_EQ(Value(0.1 + 0.2).stringValue(), "0.30000000000000004");
    EXPECT_EQ(Value(100.0).stringValue(), "100");
    EXPECT_EQ(Value(-42).stringValue(), "-42");
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).stringValue(), "18446744073709551615");
    EXPECT_EQ(Value(true).stringValue(), "1");
    EXPECT_EQ(Value("abc").stringValue(), "abc");
    EXPECT_EQ(Value(nullptr).stringValue(), "");

    EXPECT_EQ(Value(3.9).intValue(), 3);
    // Reals are cut toward zero, so this is -3 and not the -4 that rounding down would give.
    EXPECT_EQ(Value(-3.9).longLongValue(), -3);
    EXPECT_EQ(Value(1e300).longLongValue(), std::numeric_limits<std::int64_t>::max());
    // NaN fails every range comparison, so saturating alone does not settle it; it has to come out
    // as 0.
    EXPECT_EQ(Value(std::nan("")).intValue(), 0);
    // Keeping the low 32 bits of 5,000,000,000 would give 705,032,704; the conversion must stop at
    // the largest int instead.
    EXPECT_EQ(Value(std::int64_t{5'000'000'000}).intValue(), std::numeric_limits<int>::max());
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).longLongValue(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).unsignedLongLongValue(),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(Value(0.5).boolValue());
    EXPECT_FALSE(Value(0).boolValue());
    EXPECT_TRUE(Value(true).boolValue());
    EXPECT_EQ(Value(true).intValue(), 1);
    EXPECT_FALSE(Value::array({1}).boolValue());
}

TEST(Value, WrongKindsAndMissingKeysReadAsAbsent) {
    const Value v = Value::dictionary({{"a", 1}, {"n", nullptr}, {"list", Value::array({"x", 2})}});
    EXPECT_TRUE(v["missing"].isAbsent());
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_FALSE(v["n"].isAbsent());
    // A lookup answers with a value even when it fails, so lookups chain: the integer has no
    // "deeper", which reads as absent, and index 3 of absent is absent again.
    EXPECT_TRUE(v["a"]["deeper"][3].isAbsent());
    EXPECT_TRUE(v[0].isAbsent());
    EXPECT_TRUE(v["list"][2].isAbsent());
    EXPECT_EQ(v["list"][0].asString(), "x");
    EXPECT_EQ(v["a"].asString(), std::nullopt);
    EXPECT_EQ(v["list"][1].asInt64(), 2);
    // The exact readings do not convert: longLongValue would give 7 for this text.
    EXPECT_EQ(Value("7").asInt64(), std::nullopt);
    EXPECT_EQ(v["a"].size(), 0u);
    EXPECT_TRUE(Value()["x"].isAbsent());
    EXPECT_NE(Value(), Value(nullptr));
}

TEST(Value, IntegersKeepExactSixtyFourBits) {
    const auto maxU = std::numeric_limits<std::uint64_t>::max();
    const auto minI = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Value(maxU).kind(), Value::Kind::Unsigned);
    EXPECT_EQ(Value(maxU).asUInt64(), maxU);
    EXPECT_EQ(Value(maxU).asInt64(), std::nullopt);
    EXPECT_EQ(Value(minI).asInt64(), minI);
    EXPECT_EQ(Value(minI).asUInt64(), std::nullopt);
    // Small unsigned values are plain integers, so their kind does not depend on the source.
    EXPECT_EQ(Value(7u).kind(), Value::Kind::Integer);
    EXPECT_EQ(Value(7u), Value(7));
    EXPECT_EQ(Value(7), Value(7.0));
    // The integer is 2^53 + 1, which a double cannot hold and which rounds to 2^53. Comparing both
    // sides as doubles would call them equal.
    EXPECT_NE(Value(9007199254740993LL), Value(9007199254740992.0));
    // A boolean counts as a number for isNumber and intValue, but equality keeps it apart from the
    // integers.
    EXPECT_NE(Value(1), Value(true));
    EXPECT_NE(Value(1), Value("1"));
}

TEST(Value, DictionariesKeepInsertionOrderAndReplaceInPlace) {
    // The second "a" puts 4 into the place of the first, so the order stays z, a, m and the size
    // is 3.
    Value v = Value::dictionary({{"z", 1}, {"a", 2}, {"m", 3}, {"a", 4}});
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(v["a"].intValue(), 4);
    EXPECT_TRUE(v.set("z", "first"));
    EXPECT_TRUE(v.set("b", 5));
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "a", "m", "b"}));
    EXPECT_TRUE(v.remove("a"));
    EXPECT_FALSE(v.remove("a"));
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"z", "m", "b"}));
    EXPECT_EQ(v, Value::dictionary({{"b", 5}, {"m", 3}, {"z", "first"}}));
    EXPECT_FALSE(v.append(1));

    Value absent;
    EXPECT_TRUE(absent.set("k", "v"));
    EXPECT_TRUE(absent.isDictionary());
    Value text("t");
    EXPECT_FALSE(text.set("k", 1));
    EXPECT_EQ(text, Value("t"));

    // A repeated key is found whatever the object's size, names held in place and names too long for that alike.
    for (const std::string prefix : {"m", "name of member ", "a name longer than a value holds "}) {
        // The longest names of the second prefix have 18 bytes and still fit the 22 held in place;
        // the third prefix alone has 33 and goes to shared storage.
        for (const std::size_t count : {3, 9, 60, 128, 1000}) {
            Value::Members members;
            for (std::size_t i = 0; i < count; ++i) members.emplace_back(prefix + std::to_string(i), i);
            EXPECT_EQ(Value::dictionary(members).size(), count) << prefix << count;
            // Repeats the name of a middle member, such as the fifth of 9. The size must stay at 9
            // and that fifth place must then read -1, while the check before it shows that
            // distinct names are all kept.
            members.emplace_back(std::string(members[count / 2].first), -1);
            const Value repeated = Value::dictionary(members);
            EXPECT_EQ(repeated.size(), count) << prefix << count;
            EXPECT_EQ(repeated.members()[count / 2].second.intValue(), -1) << prefix << count;
        }
    }
}

TEST(Value, ArrayEditing) {
    Value list;
    EXPECT_TRUE(list.append(1));
    EXPECT_TRUE(list.append("更多"));
    EXPECT_TRUE(list.insert(0, 0));
    EXPECT_FALSE(list.insert(5, 9));
    EXPECT_TRUE(list.set(1, 10));
    // The list now holds three items, so index 3 is just past the end: set replaces an item and
    // never appends.
    EXPECT_FALSE(list.set(3, 10));
    EXPECT_EQ(list, Value::array({0, 10, "更多"}));
    EXPECT_TRUE(list.removeAt(2));
    EXPECT_FALSE(list.removeAt(2));
    EXPECT_EQ(list, Value::array({0, 10}));
    EXPECT_FALSE(list.set("k", 1));
}

TEST(Value, CopiesAreIndependent) {
    Value original = Value::dictionary({{"user", Value::dictionary({{"name", "a"}})}, {"list", Value::array({1})}});
    Value copy = original;
    // Both levels are still shared with the original here, so the outer dictionary and then the
    // nested one must be detached before the name changes. The pointer is used at once, since a
    // later change to its container may move the items.
    copy.mutableAt("user")->set("name", "b");
    copy.mutableAt("list")->append(2);
    EXPECT_EQ(original["user"]["name"].asString(), "a");
    EXPECT_EQ(original["list"].size(), 1u);
    EXPECT_EQ(copy["user"]["name"].asString(), "b");
    EXPECT_EQ(copy["list"].size(), 2u);
    EXPECT_EQ(copy.mutableAt("nothing"), nullptr);
    EXPECT_EQ(copy.mutableAt(0), nullptr);

    // A copy read on another thread while the original changes sees its own snapshot.
    Value shared = Value::array({1, 2, 3});
    // The copy is captured on this thread before the loop below starts to append. Capturing by
    // reference would make the two threads race on one value.
    std::thread reader([snapshot = shared] {
        for (int i = 0; i < 1000; ++i) EXPECT_EQ(snapshot.size(), 3u);
    });
    for (int i = 0; i < 1000; ++i) shared.append(i);
    reader.join();
    EXPECT_EQ(shared.size(), 1003u);
}

TEST(Value, BytesAndDates) {
    const Value data = Value::bytes({0x00, 0xff});
    // Stops the test on null, because the next check dereferences the pointer.
    ASSERT_NE(data.asBytes(), nullptr);
    EXPECT_EQ(*data.asBytes(), (ns::Bytes{0x00, 0xff}));
    EXPECT_EQ(data.asString(), std::nullopt);
    const Value when = Value::date(1.5e9);
    EXPECT_EQ(when.asDate(), 1.5e9);
    // A date carries a double but is a kind of its own, so it neither reads as a number nor equals
    // the real with the same seconds.
    EXPECT_EQ(when.asDouble(), std::nullopt);
    EXPECT_NE(when, Value(1.5e9));
}

TEST(Value, TextsShortAndLongAndFromAPool) {
    const std::string exactFit(22, 'x');  // held in the value itself
    // 17 characters but 51 bytes in UTF-8; the limit of 22 counts bytes.
    const std::string longer = "一条比一个值本身能放下的更长的微博";
    EXPECT_EQ(Value(exactFit).asString(), exactFit);
    EXPECT_EQ(Value(longer).asString(), longer);
    // The length is given because a plain C string would end at the zero byte and lose the "b".
    EXPECT_EQ(Value(std::string("a\0b", 3)).stringValue(), std::string("a\0b", 3));

    // What a pool makes shares its blocks, yet each value lives on its own: past the pool and past the other values
    // of its block, as copies on other threads too; a container copied and then changed leaves the original as it was.
    std::vector<Value> kept;
    {
        Value::Pool pool;
        std::vector<Value> made;
        // These texts come to more than 50,000 bytes together, so they spread over several blocks
        // of at most 16,384 bytes. The text of number i sits at index i, which the picks below
        // rely on.
        for (int i = 0; i < 1000; ++i) made.emplace_back(longer + std::to_string(i), pool);
        made.emplace_back(std::string(5000, 'y'), pool);  // too long to share a block
        made.emplace_back(std::string_view("short"), pool);
        Value::Array items{made[0], 1};
        made.push_back(Value::array(items, pool));
        Value::Members members{{"k", made[999]}, {"j", 2}, {"k", 3}};
        made.push_back(Value::dictionary(members, pool));
        // Copies of the first and last of the numbered texts, the 5000-byte text, the short one,
        // the array and the dictionary, in that order. They alone outlive the pool and the other
        // values.
        kept = {made[0], made[999], made[1000], made[1001], made[1002], made[1003]};
        EXPECT_EQ(made[500], Value(longer + "500"));
    }
    std::thread reader([copy = kept, &longer] { EXPECT_EQ(copy[1].asString(), longer + "999"); });
    reader.join();
    EXPECT_EQ(kept[0].asString(), longer + "0");
    EXPECT_EQ(kept[2].asString(), std::string(5000, 'y'));
    EXPECT_EQ(kept[3].asString(), "short");
    EXPECT_EQ(kept[4], Value::array({longer + "0", 1}));
    EXPECT_EQ(kept[5], Value::dictionary({{"k", 3}, {"j", 2}}));
    Value changed = kept[5];
    changed.set("k", "new");
    // The pool is gone by now, so the array must be copied out of its blocks before it can grow.
    kept[4].append(2);
    EXPECT_EQ(kept[5]["k"].intValue(), 3);
    EXPECT_EQ(changed["k"].asString(), "new");
    EXPECT_EQ(kept[4].size(), 3u);
    kept[0] = kept[1];
    EXPECT_EQ(kept[0], kept[1]);
}

TEST(Value, APoolsContainersKeepWhatTheirItemsHoldElsewhere) {
    const std::string longer = "一条比一个值本身能放下的更长的微博";
    Value list;
    Value item;
    {
        // Items from another pool, from no pool and of a kind no pool makes, beside the pool's own.
        auto other = std::make_unique<Value::Pool>();
        Value fromOther(longer + "other", *other);
        Value::Pool pool;
        std::vector<Value> items{fromOther, Value(longer + "own"), Value::bytes({1, 2}), Value(longer, pool),
                                 Value(std::string(5000, 'z'), pool)};
        Value::Members members{{Value::Name(longer + "name", *other), fromOther}, {Value::Name(longer, pool), 1}};
        items.push_back(Value::dictionary(members, pool));
        // Items the pool has room for, and items in room of their own.
        Value::Array inPool = pool.items(1);
        // Room was asked for one item, so the second push makes the array grow within the pool.
        inPool.push_back(Value(longer + "in pool", pool));
        inPool.push_back(Value(longer + "outside"));
        items.push_back(Value::array(std::move(inPool), pool));
        items.push_back(Value::dictionary(Value::Members{{"k", 1}}, pool));
        list = Value::array(items, pool);
        other.reset();
        // With the other pool and this local value gone, the texts taken from that pool must be
        // kept alive by the new list itself.
        fromOther = Value();
        item = list[5];  // a copy of a container's item lives on its own
    }
    EXPECT_EQ(list[0].asString(), longer + "other");
    EXPECT_EQ(list[1].asString(), longer + "own");
    EXPECT_EQ(*list[2].asBytes(), (ns::Bytes{1, 2}));
    EXPECT_EQ(list[3].asString(), longer);
    EXPECT_EQ(list[4].asString(), std::string(5000, 'z'));
    EXPECT_EQ(list[5].keys(), (std::vector<std::string>{longer + "name", longer}));
    EXPECT_EQ(list[6], Value::array({longer + "in pool", longer + "outside"}));
    EXPECT_EQ(list[7]["k"].intValue(), 1);
    // Drops the list, so the copied dictionary must by itself keep its names and texts, including
    // those from the other pool.
    list = Value();
    std::thread reader([copy = item, &longer] { EXPECT_EQ(copy[longer + "name"].asString(), longer + "other"); });
    reader.join();
    EXPECT_EQ(item[longer].intValue(), 1);
}
