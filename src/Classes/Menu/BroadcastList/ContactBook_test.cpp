// Grouping contacts by pinyin initial, the per-account cache and the recent contacts.
#include <gtest/gtest.h>

#include "Classes/Menu/BroadcastList/ContactBook.h"
#include "foundation/UserDefaults.h"

namespace {

// Carries the same four text fields as the records ContactBook builds itself.
ns::Value contact(const std::string& name, const std::string& uid) {
    return ns::Value::dictionary({{"name", name}, {"uid", uid}, {"imageurl", ""}, {"isVip", "0"}});
}

TEST(ContactBook, GroupsByFirstPinyinLetterInPlainStringOrder) {
    ContactBook book;
    const struct {
        const char* name;
        const char* group;
    } cases[] = {{"张三", "Z"}, {"abc", "A"}, {"Bob", "B"}, {"1号", "1"}, {"_x", "_"}, {"", "#"}, {"安娜", "A"}};
    // The name doubles as the uid, which is enough here since grouping looks at the name alone.
    for (const auto& c : cases) book.add(contact(c.name, c.name));
    for (const auto& c : cases) {
        bool found = false;
        for (const auto& member : book.friendsDic()[c.group].items()) found |= member["name"].stringValue() == c.name;
        EXPECT_TRUE(found) << c.name << " under " << c.group;
    }
    // Plain order goes by character code: "#" is 35, "1" is 49, the capitals run from 65 to 90 and
    // "_" is 95, which puts it after "Z".
    EXPECT_EQ(book.keyArray(), (std::vector<std::string>{"#", "1", "A", "B", "Z", "_"}));
    // Each group keeps the load order.
    EXPECT_EQ(book.friendsDic()["A"][0]["name"].stringValue(), "abc");
    // Seven records in six groups: "abc" and "安娜" share "A", and the empty name still counts.
    EXPECT_EQ(book.friendsList().size(), 7u);
}

TEST(ContactBook, TheCacheIsPerAccountAndIgnoresWhatItDidNotWrite) {
    ContactBook book;
    book.add(contact("张三", "zhangsan"));
    book.add(contact("李四", "lisi"));
    book.store("me");
    EXPECT_FALSE(ContactBook::stored("someone-else"));
    const auto stored = ContactBook::stored("me");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->friendsDic(), book.friendsDic());
    EXPECT_EQ(stored->keyArray(), (std::vector<std::string>{"L", "Z"}));

    auto& defaults = ns::UserDefaults::standard();
    // The key is spelled out to match what cacheKey() builds for "odd", so a changed prefix there
    // must be changed here too. Group "A" is no list at all, and "B" holds a number beside one
    // good record; only that record may survive.
    defaults.setObject("friends_account_odd",
                       ns::Value::dictionary({{"A", ns::Value("not a list")},
                                              {"B", ns::Value::array({ns::Value(7), contact("Bob", "bob")})}}));
    const auto odd = ContactBook::stored("odd");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->keyArray(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(odd->friendsList().size(), 1u);

    // An empty book is really written, yet reads back as nothing, so a caller cannot tell it from
    // an account that was never stored.
    ContactBook().store("nobody");
    EXPECT_FALSE(ContactBook::stored("nobody"));
}

TEST(ContactBook, RecentContactsAreUniqueNewestFirstAndAtMostFive) {
    ns::Value recent = ns::Value::array({});
    for (const char* uid : {"1", "2", "3"}) recent = ContactBook::remembered(recent, contact(uid, uid));
    // Same uid under another name: the entry moves to the front with its new name, and the list
    // turns from 3, 2, 1 into 2, 3, 1 without growing.
    recent = ContactBook::remembered(recent, contact("2 again", "2"));
    ASSERT_EQ(recent.size(), 3u);
    EXPECT_EQ(recent[0]["name"].stringValue(), "2 again");
    EXPECT_EQ(recent[1]["uid"].stringValue(), "3");
    EXPECT_EQ(recent[2]["uid"].stringValue(), "1");
    // Adding 4 and 5 fills the list to 5, 4, 2, 3, 1; adding 6 pushes out 1, which leaves 3 in the
    // last place.
    for (const char* uid : {"4", "5", "6"}) recent = ContactBook::remembered(recent, contact(uid, uid));
    ASSERT_EQ(recent.size(), 5u);
    EXPECT_EQ(recent[0]["uid"].stringValue(), "6");
    EXPECT_EQ(recent[4]["uid"].stringValue(), "3");
}

}  // namespace
