// The local stand-in itself: it starts and stops cleanly, keeps the product session, and its control API
// scripts delays, held requests and dropped connections and logs requests exactly as received.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/Crypto.h"
#include "foundation/Text.h"
#include "support/StandIn.h"
#include "ui/testing/Driver.h"

namespace {

using hftest::StandIn;
namespace t = ui::testing;
using nlohmann::json;

// The action and its options travel in the query, while the name and password go in the form body
// of the same POST.
const std::string kLoginPath = "/api/index.php?action=login&mod=member&from=iphone&more=1&type=tencent&inajax=1";
const std::string kAccountsPath = "/member.php?mod=account&action=select&inajax=1&type=1&from=iphone";
// Sent with bodies made of name=value pairs, so that the receiver reads them as form fields.
const ns::HeaderList kForm = {{"Content-Type", "application/x-www-form-urlencoded"}};

// The last argument turns parse exceptions off: text that is not JSON gives a discarded value,
// which is neither an object nor an array.
json parsed(const std::string& text) { return json::parse(text, nullptr, false); }

TEST(StandIn, ListensOnFreePortsAndPointsTheSettingsAtItself) {
    StandIn standIn;
    EXPECT_EQ(std::getenv("HFPILOT_SETTINGS"), standIn.settingsFile());
    EXPECT_TRUE(std::filesystem::exists(standIn.settingsFile()));
    EXPECT_NE(standIn.host("product_api_host"), "http://127.0.0.1:18080");
    // rfind with position 0 tests only the start of the text, so a result of 0 means that the
    // address begins with this prefix.
    EXPECT_EQ(standIn.host("product_api_host").rfind("http://127.0.0.1:", 0), 0u);

    // A real request shows that the chosen port is being served, not merely written into the
    // settings.
    const auto store = standIn.send("appstore_host", "POST", "/lookup?id=700000001");
    ASSERT_EQ(store.status, 200);
    EXPECT_EQ(parsed(store.body)["results"][0]["version"], "1.70");
}

TEST(StandIn, AProcessOfItsOwnStartsAndStopsCleanly) {
    // The process gets a directory of its own below HFPILOT_HOME. The variable must be set, since
    // a std::string cannot be made from a null pointer.
    const std::string data = std::string(std::getenv("HFPILOT_HOME")) + "/own-stand-in";
    hftest::StandInProcess process(data);
    EXPECT_TRUE(std::filesystem::exists(process.settingsFile()));
    EXPECT_TRUE(process.isRunning());
    // stop() gives 0 for a clean end, and the process must be gone by the time it returns.
    EXPECT_EQ(process.stop(), 0);
    EXPECT_FALSE(process.isRunning());
}

TEST(StandIn, ProductLoginSetsSessionCookieThatCallsNeed) {
    StandIn standIn;
    // Asked before any login, while no session cookie exists. The refusal still has HTTP status
    // 200; it shows in the body's "error" and in the missing lists.
    const auto refused = standIn.send("product_api_host", "POST", kAccountsPath);
    ASSERT_EQ(refused.status, 200);
    EXPECT_EQ(parsed(refused.body)["error"], true);
    EXPECT_FALSE(parsed(refused.body).contains("sina"));

    const auto wrong = standIn.send("product_api_host", "POST", kLoginPath, "username=demo&password=wrong", kForm);
    EXPECT_EQ(parsed(wrong.body)["msg"], "密码错误");
    // A refused login must not hand out a cookie, or the calls after it would count as logged in.
    EXPECT_FALSE(wrong.header("Set-Cookie").has_value());

    const auto login = standIn.send("product_api_host", "POST", kLoginPath, "username=demo&password=demo123", kForm);
    const auto reply = parsed(login.body);
    EXPECT_EQ(reply["msg"], "success");
    EXPECT_EQ(reply["bindinfo"]["sina"][0]["bind_username"], "1850000001");
    ASSERT_TRUE(login.header("Set-Cookie").has_value());
    EXPECT_EQ(login.header("Set-Cookie")->rfind("hf_session=", 0), 0u);

    // The shared cookie store now carries the session.
    const auto accounts = parsed(standIn.send("product_api_host", "POST", kAccountsPath).body);
    ASSERT_TRUE(accounts["tencent"].is_array());
    EXPECT_EQ(accounts["tencent"][0]["bind_username"], "linxiaoyu");
    // The id has 19 digits, more than a double can hold exactly (whole numbers are exact up to
    // about 9.007e15), so it is carried and compared as text.
    EXPECT_EQ(accounts["163"][0]["bind_extra"]["bind_uid"], "6500000000000000001");
}

// Builds the request by which a microblog login asks for its product account. The token and uid
// are pasted in unescaped, so they must not contain characters such as "&". The lifetime of 86400
// seconds is one day.
std::string isbind(const std::string& token, const std::string& uid) {
    return "/api/index.php?action=isbind&mod=member&inajax=1&from=iphone&type=sina&token=" + token +
           "&secret=&appuid=" + uid + "&expires_in=86400";
}

// Looks through the bound Sina accounts for one uid. The lists must contain a "sina" key, because
// indexing a const json object with a missing key is not allowed.
bool listsSina(const json& lists, const std::string& uid) {
    for (const auto& entry : lists["sina"])
        if (entry["bind_username"] == uid) return true;
    return false;
}

TEST(StandIn, UnboundMicroblogLoginIsBoundToTheNextProductLogin) {
    StandIn standIn;
    const std::string stranger = "1850000011";  // a public account no product user has bound
    // The token belongs to 1850000001 but the uid is the stranger's, and this mismatch is refused
    // as an invalid authorisation.
    EXPECT_EQ(parsed(standIn.send("product_api_host", "POST", isbind("sina-access-1850000001", stranger)).body)["msg"],
              "授权无效");

    // Here the token ends in the same uid, so the login itself is valid and the answer is
    // "unbound" rather than a refusal.
    const std::string strangerLogin = isbind("sina-access-" + stranger, stranger);
    const auto unbound = parsed(standIn.send("product_api_host", "POST", strangerLogin).body);
    EXPECT_EQ(unbound["msg"], "unbound");
    EXPECT_FALSE(unbound.contains("bindinfo"));

    // The order is the point: the login that was just left unbound is attached to whichever
    // product user logs in next, here zhangwei.
    standIn.send("product_api_host", "POST", kLoginPath, "username=zhangwei&password=zhang123", kForm);
    const std::string sync = "/api/index.php?action=sync&mod=member&from=iphone&inajax=1&more=1&type=sina";
    const auto synced = parsed(standIn.send("product_api_host", "POST", sync).body);
    EXPECT_TRUE(listsSina(synced["bindinfo"], stranger));
    // The account that zhangwei had before must still be listed beside the new one; binding adds
    // and does not replace.
    EXPECT_TRUE(listsSina(synced["bindinfo"], "1850000002"));

    // From now on the microblog login alone opens zhangwei's product account.
    const auto bound = parsed(standIn.send("product_api_host", "POST", strangerLogin).body);
    EXPECT_EQ(bound["msg"], "success");
    // The request named only the stranger's uid, so finding 1850000002 in the answer shows that it
    // opened zhangwei's whole account.
    EXPECT_TRUE(listsSina(bound["bindinfo"], "1850000002"));
}

// The product server keeps China time: "date", "hour" and "minute" of a timed post are read in UTC+8.
struct ChinaTime {
    // Held as text ready for the form, with hour and minute padded to two digits, such as "09".
    std::string date, hour, minute;
};

// Adds eight hours and then splits the time as UTC, so the result does not depend on the time zone
// of the machine. For example 57600, which is 16:00 UTC, becomes 86400: hour "00" of the following
// day.
ChinaTime chinaTime(std::int64_t secondsSinceEpoch) {
    const std::time_t shifted = static_cast<std::time_t>(secondsSinceEpoch + 8 * 3600);
    std::tm parts{};
    ::gmtime_r(&shifted, &parts);
    // The date needs ten characters and the hour and minute two each, plus the closing zero, so
    // the buffers have room to spare.
    char date[16], hour[4], minute[4];
    std::strftime(date, sizeof date, "%Y-%m-%d", &parts);
    std::strftime(hour, sizeof hour, "%H", &parts);
    std::strftime(minute, sizeof minute, "%M", &parts);
    return {date, hour, minute};
}

TEST(StandIn, TimedPostIsSentToItsServiceAtItsTime) {
    StandIn standIn;
    standIn.send("product_api_host", "POST", kLoginPath, "username=demo&password=demo123", kForm);
    // The form carries no seconds, so the start is rounded down to a full minute: 125 / 60 * 60 is
    // 120. Otherwise the due time would be earlier than start plus two hours.
    const std::int64_t start = standIn.clock() / 60 * 60;
    standIn.setClock(start);
    const auto when = chinaTime(start + 2 * 3600);
    const std::string text = "两小时后发出的定时微博";
    // The text is percent-escaped because it goes into a form body; the other values are plain
    // digits and hyphens.
    const std::string form = "mod=send&action=save&account=1850000001&content=" +
                             ns::percentEscape(text, ns::EscapeFlavour::Unreserved) + "&date=" + when.date +
                             "&hour=" + when.hour + "&minute=" + when.minute + "&istimer=1&inajax=1&from=iphone";
    const auto saved = standIn.send("product_api_host", "POST", "/api/index.php?type=sina", form, kForm);
    EXPECT_EQ(parsed(saved.body)["msg"], "定时微博提交成功");

    const std::string records = "/time/index.php?mod=list&action=sendJson";
    // Asks for the day of the post, not of the start: from 22:00 China time onwards, two hours
    // later is already the next date.
    const std::string day = "account=1850000001&date=" + when.date + "&page=1&inajax=1&from=iphone";
    // Fetches the list anew at each call and finds the post by its text. The -1 keeps a post that
    // is not listed apart from one that is waiting with status 0.
    auto statusOf = [&] {
        const auto reply = parsed(standIn.send("product_api_host", "POST", records, day, kForm).body);
        for (const auto& row : reply["rowset"])
            if (row["content"] == text) return row["status"].get<int>();
        return -1;
    };
    // A tick before the due time must leave the post waiting.
    standIn.tick();
    EXPECT_EQ(statusOf(), 0);

    // The clock is moved to the exact due minute, so a post counts as due at its time and not only
    // after it. The tick then does the sending.
    standIn.setClock(start + 2 * 3600);
    standIn.tick();
    EXPECT_EQ(statusOf(), 1);
    // The product's record alone could claim a sending that did not happen, so the service's own
    // timeline must show the post first.
    const auto timeline = parsed(standIn.send("sina_v2_host", "GET",
                                              "/2/statuses/user_timeline.json?access_token=sina-access-1850000001")
                                     .body);
    ASSERT_TRUE(timeline["statuses"].is_array());
    EXPECT_EQ(timeline["statuses"][0]["text"], text);
}

TEST(StandIn, ScriptedRepliesDelaysAndDroppedConnectionsHappenOnce) {
    StandIn standIn;
    // All three rules match the same path and are used up in order, one per request: dropped, then
    // 503, then delayed. The fourth request finds none left.
    standIn.script("appstore_host", R"([{"path": "/lookup", "drop": true},
                                        {"path": "/lookup", "status": 503, "body": "busy"},
                                        {"path": "/lookup", "delay": 3}])");
    const auto dropped = standIn.send("appstore_host", "POST", "/lookup?id=700000001");
    // A dropped connection brings no HTTP status, so it is 0, and the error is the general
    // failure, distinct from the timeout below.
    EXPECT_EQ(dropped.status, 0);
    EXPECT_EQ(dropped.error, ns::UrlError::failed);

    const auto canned = standIn.send("appstore_host", "POST", "/lookup?id=700000001");
    EXPECT_EQ(canned.status, 503);
    EXPECT_EQ(canned.body, "busy");

    // Built by hand because it needs its own time limit: 0.5 seconds runs out well before the 3
    // seconds of the scripted delay.
    ns::UrlRequest impatient;
    impatient.url = standIn.url("appstore_host", "/lookup?id=700000001");
    impatient.method = "POST";
    impatient.timeoutSeconds = 0.5;
    EXPECT_EQ(ns::UrlLoader::send(impatient).error, ns::UrlError::timedOut);

    const auto normal = standIn.send("appstore_host", "POST", "/lookup?id=700000001");
    EXPECT_EQ(normal.status, 200);
    EXPECT_EQ(parsed(normal.body)["results"][0]["version"], "1.70");

    // A reply cut short: the head arrives, the body stops after two bytes.
    standIn.script("product_mobile_host", R"({"path": "/iphonewap/wer.txt", "cut": 2})");
    // Two bytes of the four in "1.70" arrive. A body shorter than announced counts as a failure,
    // so the status is 0 although the head came through; the next request gets the whole text.
    EXPECT_EQ(standIn.send("product_mobile_host", "GET", "/iphonewap/wer.txt").status, 0);
    EXPECT_EQ(standIn.send("product_mobile_host", "GET", "/iphonewap/wer.txt").body, "1.70");

    // A rule that names values applies only to a request that carries them, in its query or its form.
    standIn.script("product_mobile_host", R"({"path": "/y", "args": {"mod": "picture"}, "status": 500, "body": "no"})");
    // The request with another value passes the rule by without using it up, so it is still there
    // for the form request that follows.
    EXPECT_NE(standIn.send("product_mobile_host", "GET", "/y?mod=member").status, 500);
    EXPECT_EQ(standIn.send("product_mobile_host", "POST", "/y", "mod=picture", kForm).status, 500);

    // A body sent over and over, with or without its length; the log counts what went out.
    standIn.script("product_mobile_host", R"([{"path": "/x", "status": 200, "body": "ab", "copies": 3},
                                              {"path": "/x", "status": 200, "body": "cd", "copies": 2, "unsized": true,
                                               "trickle": 0.01}])");
    // Clears out the earlier requests, so the two below are entries 0 and 1 of the log.
    standIn.clearLog();
    EXPECT_EQ(standIn.send("product_mobile_host", "GET", "/x").body, "ababab");
    const auto unsized = standIn.send("product_mobile_host", "GET", "/x");
    EXPECT_EQ(unsized.body, "cdcd");
    // Without a length the client cannot know the size beforehand, yet it must still receive the
    // complete body.
    EXPECT_FALSE(unsized.header("Content-Length"));
    const auto log = parsed(standIn.log("product_mobile"));
    ASSERT_EQ(log.size(), 2u);
    // Counts body bytes: three copies of "ab" make 6, and two copies of "cd" make 4.
    EXPECT_EQ(log[0]["sent"], 6);
    EXPECT_EQ(log[1]["sent"], 4);
}

TEST(StandIn, AHeldRequestWaitsForTheReleaseAndAResetEndsItUnserved) {
    StandIn standIn;
    standIn.clearLog();
    const auto logged = [&] { return parsed(standIn.log("appstore")).size(); };
    standIn.script("appstore_host", R"({"path": "/lookup", "hold": true})");
    // The call blocks until the request is answered, so it needs a thread of its own. The async
    // policy matters: a deferred call would not start before get(), and the log would stay empty.
    auto held = std::async(std::launch::async,
                           [&] { return standIn.send("appstore_host", "POST", "/lookup?id=700000001"); });
    // A request is logged on arrival and not when it is answered, so the log tells when it is
    // really being held.
    ASSERT_TRUE(t::waitFor([&] { return logged() == 1; }));
    // A wait of zero seconds only asks for the state; a timeout means that the call is still
    // running.
    EXPECT_EQ(held.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    standIn.release();
    EXPECT_EQ(held.get().status, 200);

    const std::string path = "/member.php?mod=login&action=doregister";
    const std::string body = "username=helduser&password=secret1&pwdconfirm=secret1&email=h%40x.test&from=iphone";
    standIn.script("product_api_host", R"({"path": "/member.php", "hold": true})");
    // The log was cleared at the start and the earlier requests went to another host, so this
    // registration is the first entry for product_api.
    auto ended = std::async(std::launch::async, [&] { return standIn.send("product_api_host", "POST", path, body, kForm); });
    ASSERT_TRUE(t::waitFor([&] { return parsed(standIn.log("product_api")).size() == 1; }));
    standIn.reset();
    // The reset ends the held connection without an answer, hence status 0. Taking the result here
    // also makes sure that the first call is over before the same registration is sent again.
    EXPECT_EQ(ended.get().status, 0);
    EXPECT_EQ(parsed(standIn.send("product_api_host", "POST", path, body, kForm).body)["msg"], "注册成功")
        << "the held registration was never served";
}

TEST(StandIn, LogShowsRequestsAsReceivedAndResetRestoresTheWorld) {
    StandIn standIn;
    standIn.clearLog();
    // The query mixes escaped Chinese text, a "+" and an escaped "&", so decoding and encoding it
    // again would be likely to change it and show up in the comparison with raw_path.
    const std::string path = "/member.php?mod=login&action=doregister&q=%E4%B8%AD+a%26b";
    const std::string body = "username=newuser&password=secret1&pwdconfirm=secret1&email=n%40x.test&from=iphone";
    // The content type stands between two marker headers, so that a change of order in the log can
    // be seen.
    const auto registered = standIn.send("product_api_host", "POST", path, body,
                                         {{"X-First", "1"}, {"Content-Type", "application/x-www-form-urlencoded"},
                                          {"X-Last", "2"}});
    EXPECT_EQ(parsed(registered.body)["msg"], "注册成功");

    const auto log = parsed(standIn.log("product_api"));
    ASSERT_EQ(log.size(), 1u);
    const auto& entry = log[0];
    EXPECT_EQ(entry["method"], "POST");
    EXPECT_EQ(entry["raw_path"], path);
    // The log keeps the body as base64, and decoding it must give back the same bytes, with "%40"
    // still escaped.
    EXPECT_EQ(ns::base64Decode(entry["body_base64"].get<std::string>()), body);
    std::vector<std::string> names;
    // Each logged header is a list with the name first; keeping them as a list rather than an
    // object preserves their order.
    for (const auto& header : entry["headers"]) names.push_back(header[0]);
    const auto first = std::find(names.begin(), names.end(), "X-First");
    const auto type = std::find(names.begin(), names.end(), "Content-Type");
    const auto last = std::find(names.begin(), names.end(), "X-Last");
    // Checking the last one is enough: a missing name gives end(), which cannot come before a
    // later position, so the comparison below would fail.
    ASSERT_NE(last, names.end());
    EXPECT_TRUE(first < type && type < last);

    // Sending the same registration again is refused, which shows that the first one was stored
    // and gives the reset something to undo.
    const auto again = standIn.send("product_api_host", "POST", path, body, kForm);
    EXPECT_EQ(parsed(again.body)["msg"], "用户已存在");
    standIn.reset();
    const auto afterReset = standIn.send("product_api_host", "POST", path, body, kForm);
    EXPECT_EQ(parsed(afterReset.body)["msg"], "注册成功");
}

}  // namespace
