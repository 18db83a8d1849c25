/*
 * Checks how broadcast targets are stored and how the sender turns them back into accounts,
 * without posting anything. A service's record becomes a target through targetOf, save writes the
 * list under the current account's name, and searchAccount later finds the full record again in
 * the session's bound lists. Tokens therefore stay in those lists and out of the stored one. The
 * last test covers which app identity and token a post would use.
 */
#include "Classes/Menu/Sent/SynchronousAccountList.h"
#include "Classes/Menu/Sent/SynchronousSent.h"

#include <gtest/gtest.h>

#include "Share_Logic/OverallData.h"
#include "foundation/UserDefaults.h"

namespace {

ns::Value sina(const char* name, const char* bid) {
    return ns::Value::dictionary({{"name", name}, {"nickname", std::string("新浪") + name}, {"type", "SINA"},
                                  {"bid", bid}, {"key", "sina-token"}, {"secret", "2.0"}});
}
ns::Value tencent(const char* name, const char* bid) {
    return ns::Value::dictionary({{"name", name}, {"nickname", "腾讯"}, {"type", "QQ"}, {"bid", bid},
                                  {"key", "qq-token"}, {"secret", "qq-secret"}});
}
// A NetEase binding carries neither a type nor a name, only its bind_ fields. This is why targetOf
// has to be told the kind of service.
ns::Value netease(const char* bid) {
    return ns::Value::dictionary({{"bid", bid}, {"bind_username", "650001"}, {"bind_nickname", "网易号"},
                                  {"bind_access_token", "ne-token"}, {"bind_token_secret", "ne-secret"},
                                  {"bind_extra", ns::Value::dictionary({{"bind_head", "http://h/1.png"}})}});
}

// Each service here has one account with its own bid: Sina 1, Tencent 2, NetEase 3. Sohu is given
// none. The current account's name, 185, ends the key of the stored list.
struct TargetList : ::testing::Test {
    std::shared_ptr<OverallData> data = OverallData::sharedOverallData();
    void SetUp() override {
        data->setUsedUser(sina("185", "1"));
        data->setSinaAccountList(ns::Value::array({sina("185", "1")}));
        data->setTencentAccountList(ns::Value::array({tencent("qq", "2")}));
        data->setEaseAccount(ns::Value::array({netease("3")}));
    }
    // Reads the raw defaults, so a test sees what was really written and not what
    // SynchronousAccountList::stored() makes of it.
    ns::Value stored() { return ns::UserDefaults::standard().objectForKey("SynchronousAccount_185"); }
    ns::Value target(const ns::Value& record, SynchronousAccountList::ServiceKind kind) {
        return SynchronousAccountList::targetOf(record, kind);
    }
};

TEST_F(TargetList, StoresTargetsWithoutSecretsAndNeverAListOfOneOrNone) {
    using Kind = SynchronousAccountList::ServiceKind;
    const ns::Value me = target(sina("185", "1"), Kind::sina);
    const ns::Value qq = target(tencent("qq", "2"), Kind::tencent);
    const ns::Value ne = target(netease("3"), Kind::netease);

    // Four targets go in with qq twice. The later copy is dropped and the order kept, so NetEase
    // stands at index 2.
    SynchronousAccountList::save(ns::Value::array({me, qq, ne, qq}));
    const ns::Value list = stored();
    ASSERT_EQ(list.size(), 3u) << "the same account twice is stored once";
    // Comparing the whole dictionary shows that these four fields are all that is kept:
    // bind_username has become the name and bind_nickname the nickname.
    EXPECT_EQ(list[std::size_t{2}], ns::Value::dictionary({{"bid", "3"}, {"type", "163"}, {"name", "650001"},
                                                           {"nickname", "网易号"}}));
    for (const ns::Value& item : list.items())
        for (const char* secret : {"key", "secret", "bind_access_token", "bind_token_secret"})
            EXPECT_FALSE(item.contains(secret)) << secret;
    EXPECT_EQ(SynchronousAccountList::stored(), list);

    // Each round stores a list of two first, so the absence checked below proves that the small
    // save removed it and not merely that nothing was there.
    for (const ns::Value& small : {ns::Value::array({me}), ns::Value::array()}) {
        SynchronousAccountList::save(ns::Value::array({me, qq}));
        SynchronousAccountList::save(small);
        EXPECT_TRUE(stored().isAbsent());
        EXPECT_FALSE(SynchronousAccountList::stored());
    }

    // Removing a binding takes its targets out under the same rule.
    SynchronousAccountList::save(ns::Value::array({me, qq, ne}));
    // Three targets become two, which stay stored. Taking out bid 3 would leave one, so the whole
    // list goes.
    SynchronousAccountList::removeBid("2");
    EXPECT_EQ(stored().size(), 2u);
    SynchronousAccountList::removeBid("3");
    EXPECT_TRUE(stored().isAbsent());
}

TEST_F(TargetList, AnOlderListOfWholeRecordsReadsByBidAndLosesItsSecretsOnTheNextSave) {
    // Written straight to the defaults, because save would strip the records. The NetEase record
    // has no type, and bid 9 is in none of the bound lists.
    ns::UserDefaults::standard().setObject("SynchronousAccount_185",
                                           ns::Value::array({sina("185", "1"), netease("3"), tencent("gone", "9")}));
    const auto list = SynchronousAccountList::stored();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[std::size_t{1}]["type"].stringValue(), "163") << "found in the NetEase list by its bid";
    EXPECT_EQ(SynchronousSent::searchAccount((*list)[std::size_t{1}]), SynchronousSent::kNetEase);
    // A target whose account is no longer bound stays in the list when read, but the lookup
    // reports it as unbound.
    EXPECT_EQ(SynchronousSent::searchAccount((*list)[std::size_t{2}]), SynchronousSent::kUnbound);
    SynchronousAccountList::save(*list);
    for (const ns::Value& item : stored().items()) EXPECT_FALSE(item.contains("bind_access_token"));
}

TEST_F(TargetList, TargetsAreTheSameAccountBySeviceAndBinding) {
    using Kind = SynchronousAccountList::ServiceKind;
    ns::Value renewed = tencent("qq", "2");
    // Only the token differs, so the two are still the same target. A new login must not turn an
    // account into a second one.
    renewed.set("key", ns::Value("a renewed token"));
    EXPECT_TRUE(SynchronousAccountList::sameTarget(target(tencent("qq", "2"), Kind::tencent),
                                                   target(renewed, Kind::tencent)));
    EXPECT_FALSE(SynchronousAccountList::sameTarget(target(tencent("qq", "2"), Kind::tencent),
                                                    target(tencent("qq", "2"), Kind::sohu)));
    EXPECT_FALSE(SynchronousAccountList::sameTarget(target(tencent("qq", "2"), Kind::tencent),
                                                    target(tencent("qq", "4"), Kind::tencent)));
}

TEST_F(TargetList, ATargetIsLookedForInItsOwnServicesListFirst) {
    using Kind = SynchronousAccountList::ServiceKind;
    // The Tencent binding has the id of the Sina one.
    data->setTencentAccountList(ns::Value::array({tencent("qq", "1")}));
    // Both bindings now have bid 1, so only the target's type can decide between them. The names
    // qq and 185 show which record was filled in.
    ns::Value record;
    EXPECT_EQ(SynchronousSent::searchAccount(target(tencent("qq", "1"), Kind::tencent), &record), SynchronousSent::kTencent);
    EXPECT_EQ(record["name"].stringValue(), "qq");
    EXPECT_EQ(SynchronousSent::searchAccount(target(sina("185", "1"), Kind::sina), &record), SynchronousSent::kSina);
    EXPECT_EQ(record["name"].stringValue(), "185");
    // A binding that its own service's list does not hold is found in the others.
    EXPECT_EQ(SynchronousSent::searchAccount(target(netease("1"), Kind::sohu)), SynchronousSent::kSina);
}

TEST_F(TargetList, TheEnginePostsWithTheSelectedIdentityElseTheBuiltInOneWithTheAccountsOwnToken) {
    // With no identity selected, the token and its secret come from the account's own key and
    // secret.
    EXPECT_EQ(SynchronousSent::getAccountSources(tencent("qq", "2"))["token"].stringValue(), "qq-token");
    EXPECT_EQ(SynchronousSent::getAccountSources(tencent("qq", "2"))["tokenSerice"].stringValue(), "qq-secret");
    // The outer key is the account's name and the inner ones name its identities. The first has
    // selectType 0 and is passed over; the second has 1, so its token b is used in place of
    // qq-token.
    data->setTencentAcountSourceDic(ns::Value::dictionary(
        {{"qq", ns::Value::dictionary({{"甲", ns::Value::dictionary({{"selectType", "0"}, {"token", "a"}})},
                                       {"乙", ns::Value::dictionary({{"selectType", "1"}, {"token", "b"}})}})}}));
    EXPECT_EQ(SynchronousSent::getAccountSources(tencent("qq", "2"))["token"].stringValue(), "b");
}

}  // namespace
