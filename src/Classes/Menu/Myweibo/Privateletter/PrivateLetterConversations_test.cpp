// Conversations built from received and sent letters, and the cursors of the two streams.
#include <gtest/gtest.h>

#include "Classes/Menu/Myweibo/Privateletter/PrivateLetterConversations.h"

namespace {

// Leaves toname unset when none is given, which is how a received letter looks; a sent letter
// names its recipient.
std::shared_ptr<Source> letter(const std::string& id, const std::string& time, const std::string& name,
                               const std::string& toname = "") {
    auto source = std::make_shared<Source>();
    source->weiboid = id;
    source->timestamp = time;
    source->name = name;
    if (!toname.empty()) source->toname = toname;
    return source;
}

std::vector<std::string> ids(const LetterThread& letters) {
    std::vector<std::string> out;
    for (const auto& one : letters) out.push_back(one->weiboid.value_or(""));
    return out;
}

TEST(PrivateLetterConversations, ReceivedAndSentLettersOfOnePeerShareOneConversationOldestFirst) {
    PrivateLetterConversations conversations;
    // Reply order is newest first; an equal time goes before the letter already there; 64-bit times compare as
    // numbers, not as text.
    for (const auto& received : {letter("r3", "1700000300", "zhang"), letter("r1", "1700000100", "zhang")})
        conversations.place(received, PrivateLetterConversations::peerOf(*received, false));
    for (const auto& sent : {letter("s2", "1700000100", "me", "zhang"), letter("s0", "999999999", "me", "zhang"),
                             letter("s9", "1700000900", "me", "wang")})
        conversations.place(sent, PrivateLetterConversations::peerOf(*sent, true));

    // r3 is filed first and r1 goes in front of it. s2 has the same time as r1 and lands before
    // it, and s0 comes first because 999999999 is the smaller number, although as text it would
    // sort last.
    EXPECT_EQ(ids(*conversations.thread("zhang")), (std::vector<std::string>{"s0", "s2", "r1", "r3"}));
    EXPECT_EQ(ids(*conversations.thread("wang")), (std::vector<std::string>{"s9"}));
    // The account is the sender of the sent letters, not their peer, so no conversation is made
    // under its own name.
    EXPECT_FALSE(conversations.thread("me"));
}

TEST(PrivateLetterConversations, RowsFollowThePlainOrderWithTheMoreRowAfterLatinNames) {
    PrivateLetterConversations conversations;
    for (const std::string peer : {"zhang", "Bob", "a1", "9lives"}) conversations.place(letter("1", "1", peer), peer);
    // The order goes by character code: digits, then capitals, then small letters, so Bob stands
    // before a1. The peers were filed in another order, which shows that the sorting happens in
    // keyArray.
    EXPECT_EQ(conversations.keyArray(), (std::vector<std::string>{"9lives", "Bob", "a1", "zhang"}));
    conversations.setMore(true);
    // The characters of the more key have higher codes than Latin letters, which puts the row last
    // here. A peer name with still higher characters would come after it.
    EXPECT_EQ(conversations.keyArray().back(), PrivateLetterConversations::kMoreKey);

    // Clearing through the returned pointer empties the stored thread itself, but its entry stays
    // until removeIfEmpty is called. The same call for zhang changes nothing, since that thread
    // still holds a letter.
    conversations.thread("Bob")->clear();
    conversations.removeIfEmpty("Bob");
    conversations.removeIfEmpty("zhang");
    EXPECT_FALSE(conversations.thread("Bob"));
    EXPECT_TRUE(conversations.thread("zhang"));
}

TEST(PrivateLetterConversations, TheTitleIsTheRecipientOfTheFirstLetterOrItsSender) {
    auto sent = letter("1", "1", "me", "zhang");
    sent->nick = "我";
    sent->tonick = "张伟";
    auto received = letter("2", "2", "zhang");
    received->nick = "张伟";
    // The sent letter comes first, so the title is its tonick; its nick is the account's own name
    // and must not win.
    EXPECT_EQ(PrivateLetterConversations::nickNameOf({sent, received}), "张伟");
    // The received letter has no tonick, so its nick is used, which is again the peer.
    EXPECT_EQ(PrivateLetterConversations::nickNameOf({received, sent}), "张伟");
    EXPECT_EQ(PrivateLetterConversations::nickNameOf({}), "");
}

TEST(LetterStreamCursor, MovesOnlyWhenAPageBroughtLetters) {
    LetterStreamCursor cursor;
    auto first = cursor.refreshRequest();
    EXPECT_EQ(first.pageflag, 0);
    EXPECT_EQ(first.pagetime, "0");
    EXPECT_EQ(cursor.moreRequest().pageflag, 0);

    // An empty page leaves pageflag at 0, so the next refresh still asks for the first page.
    cursor.afterRefresh({});
    EXPECT_EQ(cursor.refreshRequest().pageflag, 0);
    EXPECT_EQ(cursor.moreRequest().lastid, "0");

    // The first page with letters sets both ends: the front, 30 at 300, for refreshes and the
    // back, 20 at 200, for more.
    cursor.afterRefresh({letter("30", "300", "a"), letter("20", "200", "a")});
    EXPECT_EQ(cursor.refreshRequest().pageflag, 2);
    EXPECT_EQ(cursor.refreshRequest().pagetime, "300");
    EXPECT_EQ(cursor.refreshRequest().lastid, "30");
    EXPECT_EQ(cursor.moreRequest().pageflag, 1);
    EXPECT_EQ(cursor.moreRequest().pagetime, "200");
    EXPECT_EQ(cursor.moreRequest().lastid, "20");

    // A later refresh moves only the newer side; a more only the older side.
    cursor.afterRefresh({letter("40", "400", "a"), letter("35", "350", "a")});
    EXPECT_EQ(cursor.refreshRequest().lastid, "40");
    EXPECT_EQ(cursor.moreRequest().lastid, "20");
    cursor.afterMore({letter("10", "100", "a"), letter("5", "50", "a")});
    EXPECT_EQ(cursor.moreRequest().lastid, "5");
    // An empty more page keeps the older end at 50, and the newer end has not moved through either
    // more.
    cursor.afterMore({});
    EXPECT_EQ(cursor.moreRequest().pagetime, "50");
    EXPECT_EQ(cursor.refreshRequest().lastid, "40");
}

}  // namespace
