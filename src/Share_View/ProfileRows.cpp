/*
 * Turns a Sina or Tencent user into one dictionary of texts, then builds the profile screen's
 * rows, figures panel and follow-up screens from that dictionary alone. Both profileDictionary
 * overloads write the same keys, so the later functions need not know the service, except
 * openProfilePosts, which asks OverallData which one is in use. Row heights and row cells are
 * computed separately: the caller measures the introduction once with profileIntroductionHeight
 * and hands the result to both profileRowHeight and profileCell, while the verification text is
 * measured again on demand. Nothing is kept between calls.
 */
#include "Share_View/ProfileRows.h"

#include "Classes/Menu/Myweibo/HomeView/FriendStatusViewController.h"
#include "Share_Logic/GlobalMethods.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/GetFriendListViewController.h"
#include "Share_View/TextMeasurer.h"
#include "WeiBoSDK/SinaWeibo/adt/User.h"
#include "WeiBoSDK/TencentWeibo/qqUser.h"
#include "graphics/Text.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

// Shared by the value labels and both measuring functions. If the label's width and the measured
// width differed, lines would wrap differently from what the height was computed for.
constexpr double kValueWidth = 220;

// An absent value leaves the key out, while an empty text is still stored, so contains() tells the
// two apart.
void setText(ns::Value& profile, const char* key, const std::optional<std::string>& text) {
    if (text) profile.set(key, ns::Value(*text));
}

// Has three outcomes: an absent introduction leaves the key out, an empty one becomes "无", and
// other text is stored unchanged. The key's absence is what profileIntroductionHeight tests for.
void setIntroduction(ns::Value& profile, const std::optional<std::string>& text) {
    if (text) profile.set("instruction", ns::Value(text->empty() ? std::string("无") : *text));
}

// Maps Tencent's numbers to the letter codes of the shared dictionary: 1 gives "m" and 2 gives
// "f". A number outside the three cases, such as 7, gives an empty text instead of failing.
std::string tencentSex(int sex) {
    switch (sex) {
        case 1: return "m";
        case 2: return "f";
        case 0: return "none";
        default: return "";
    }
}

// A caption in the default style's text label, as rows 0 and 2 show it.
void setCaption(ui::TableViewCell& cell, const char* caption) {
    cell.textLabel().setText(caption);
    cell.textLabel().setFont(gfx::Font::systemFontOfSize(14));
    cell.textLabel().setTextAlignment(gfx::TextAlignment::Left);
    cell.textLabel().setTextColor(GlobalMethods::contentColor());
}

// The value of rows 0 and 2: any number of lines at (80, 16) beside the caption.
void addValueLabel(ui::TableViewCell& cell, const std::string& text, double height, gfx::LineBreakMode mode) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{80, 16, kValueWidth, height});
    label->setText(text);
    label->setFont(gfx::Font::systemFontOfSize(14));
    label->setTextColor(GlobalMethods::contentColor());
    label->setHighlightedTextColor(gfx::Color::white());
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(0);
    label->setLineBreakMode(mode);
    cell.contentView().addSubview(label);
}

// Font size and width match those of addValueLabel, so the result fits the label built there. The
// caller's boxHeight is the height of the box the text is measured in.
double verificationHeight(const ns::Value& profile, double boxHeight) {
    return TextMeasurer::current()
        .sizeOfText(profile["vipDescription"].stringValue(), gfx::Font::systemFontOfSize(14), {kValueWidth, boxHeight})
        .height;
}

// A measured text's row: its height and 30 when it is at least a standard row, else a standard row and 10.
double measuredRowHeight(double measured, double standardRowHeight) {
    // The label starts 16 points down, so the 30 added leaves 14 below the text. With a standard
    // row of 44, a text 80 high gives 110 and one of exactly 44 gives 74, while one of 43 falls to
    // the second branch and gives 54.
    return measured >= standardRowHeight ? measured + 30 : standardRowHeight + 10;
}

}  // namespace

// A Sina user's screen name fills both "name" and "nick", and the gender code goes in unchanged.
// No "privateFlag" is written, so readers of that key must expect it to be absent for this
// service.
ns::Value profileDictionary(const User& user) {
    ns::Value profile = ns::Value::dictionary({});
    setText(profile, "name", user.screen_name);
    setText(profile, "nick", user.screen_name);
    setText(profile, "location", user.location);
    setText(profile, "sex", user.gender);
    setIntroduction(profile, user.description);
    setText(profile, "headimg", user.profile_image_url);
    // The counts are written even when 0, as decimal texts that profileFooter turns back into
    // numbers.
    profile.set("followernum", ns::Value(std::to_string(user.followers_count)));
    profile.set("followingnum", ns::Value(std::to_string(user.friends_count)));
    profile.set("weibonum", ns::Value(std::to_string(user.statuses_count)));
    profile.set("topic", ns::Value(std::to_string(user.favourites_count)));
    profile.set("isvip", ns::Value(user.verified ? "1" : "0"));
    setText(profile, "vipDescription", user.verified_reason);
    return profile;
}

// Here "name" and "nick" come from separate fields. The difference matters later: openProfilePosts
// uses "name", not "nick", to identify a Tencent user.
ns::Value profileDictionary(const qqUser& user) {
    ns::Value profile = ns::Value::dictionary({});
    setText(profile, "name", user.name);
    setText(profile, "nick", user.nick);
    setText(profile, "location", user.location);
    // Unlike the setText fields, "sex" is present whatever the number was; an unlisted one is
    // stored as an empty text.
    profile.set("sex", ns::Value(tencentSex(user.sex)));
    setIntroduction(profile, user.introduction);
    setText(profile, "headimg", user.head);
    profile.set("followernum", ns::Value(std::to_string(user.fansnum)));
    profile.set("followingnum", ns::Value(std::to_string(user.idolnum)));
    profile.set("weibonum", ns::Value(std::to_string(user.tweetnum)));
    profile.set("topic", ns::Value(std::to_string(user.favnum)));
    // Nonzero values collapse to "1" because profileIsVip compares with 1 exactly. A raw 2 stored
    // here would lose the user the third row.
    profile.set("isvip", ns::Value(user.isvip != 0 ? "1" : "0"));
    setText(profile, "vipDescription", user.verifyinfo);
    profile.set("privateFlag", ns::Value(std::to_string(user.send_private_flag)));
    return profile;
}

bool profileIsVip(const ns::Value& profile) { return profile["isvip"].intValue() == 1; }

double profileIntroductionHeight(const ns::Value& profile) {
    // The 0 returned here still gives a usable row: profileRowHeight turns it into the standard
    // height plus 10.
    if (!profile.contains("instruction")) return 0;
    // Wraps at characters, as row 0's label does, so that both break lines in the same places.
    return gfx::measureText(profile["instruction"].stringValue(), gfx::Font::boldSystemFontOfSize(14),
                            {kValueWidth, 2000}, gfx::LineBreakMode::CharacterWrap)
        .height;
}

int profileRowCount(const ns::Value& profile) { return profileIsVip(profile) ? 3 : 2; }

// Pass the instroHeight that profileCell gets for the same profile, or row 0's label and its row
// won't agree. Row 2 ignores that argument and measures the verification text itself; row 1 and
// other indexes get the standard height.
double profileRowHeight(int row, const ns::Value& profile, double instroHeight, double standardRowHeight) {
    if (row == 0) return measuredRowHeight(instroHeight, standardRowHeight);
    if (row == 2) return measuredRowHeight(verificationHeight(profile, 1000), standardRowHeight);
    return standardRowHeight;
}

// Builds a new cell on each call, with an empty reuse identifier, so the labels added for rows 0
// and 2 can't pile up on a recycled cell. Row 1 uses the style's own detail label instead. An
// index outside 0 to 2 yields a cell with just its background set.
std::shared_ptr<ui::TableViewCell> profileCell(int row, const ns::Value& profile, double instroHeight) {
    const auto style = row == 1 ? ui::TableViewCellStyle::Value2 : ui::TableViewCellStyle::Default;
    auto cell = std::make_shared<ui::TableViewCell>(style, "");
    cell->setBackgroundColor(GlobalMethods::backgroundColor());
    if (row == 0) {
        setCaption(*cell, "  个人简介:");
        addValueLabel(*cell, profile["instruction"].stringValue(), instroHeight, gfx::LineBreakMode::CharacterWrap);
    } else if (row == 1) {
        cell->textLabel().setText("所在地:");
        cell->textLabel().setFont(gfx::Font::systemFontOfSize(14));
        cell->textLabel().setTextColor(GlobalMethods::contentColor());
        if (auto* detail = cell->detailTextLabel()) {
            detail->setText(profile["location"].stringValue());
            detail->setFont(gfx::Font::systemFontOfSize(14));
            detail->setTextColor(GlobalMethods::contentColor());
        }
    } else if (row == 2) {
        setCaption(*cell, "  认证信息:");
        addValueLabel(*cell, profile["vipDescription"].stringValue(), verificationHeight(profile, 2000),
                      gfx::LineBreakMode::WordWrap);
    }
    return cell;
}

// Replaces whatever `panel` pointed to before. The footer holds the new panel as a subview as
// well, so the caller's pointer is for later access, not for keeping it alive.
std::shared_ptr<ui::View> profileFooter(const ns::Value& profile, std::weak_ptr<TTTQuadrantControlDelegate> delegate,
                                        std::shared_ptr<TTTQuadrantControl>& panel) {
    auto footer = std::make_shared<ui::View>(gfx::Rect{0, 0, 300, 90});
    footer->setBackgroundColor(gfx::Color::clear());
    footer->setUserInteractionEnabled(true);
    panel = std::make_shared<TTTQuadrantControl>(gfx::Rect{10, 20, 300, 90});
    panel->setUserInteractionEnabled(true);
    panel->delegate = std::move(delegate);
    // Reads the dictionary's text back as a number; a text that isn't numeric, such as "x", shows
    // as 0.
    const auto figure = [&](const char* key) { return std::optional<std::int64_t>(profile[key].intValue()); };
    // The last argument picks the quadrant, so the order of these calls doesn't decide the
    // placement: following goes to 2, posts to 1, followers to 3 and favourites to 4. Figure,
    // caption and action must stay together when one is moved.
    panel->setNumber_caption_action_forLocation(figure("followingnum"), "关注",
                                                &TTTQuadrantControlDelegate::didSelectFollowingQuadrant, 2);
    panel->setNumber_caption_action_forLocation(figure("weibonum"), "微博",
                                                &TTTQuadrantControlDelegate::didSelectTweetsQuadrant, 1);
    panel->setNumber_caption_action_forLocation(figure("followernum"), "粉丝",
                                                &TTTQuadrantControlDelegate::didSelectFollowersQuadrant, 3);
    panel->setNumber_caption_action_forLocation(figure("topic"), "收藏",
                                                &TTTQuadrantControlDelegate::didSelectListedQuadrant, 4);
    footer->addSubview(panel);
    return footer;
}

// Sets both the name and the Sina id without asking which service is in use. `followers` drives
// the title and the list's own flag together, so the two can't disagree. The controller is fully
// set up before it is pushed.
void openProfileFriendList(ui::NavigationController& navigation, const ns::Value& profile, const std::string& sinaUid,
                           bool followers, bool hidesTabBar) {
    auto list = std::make_shared<GetFriendListViewController>();
    list->setUserName(profile["name"].stringValue());
    list->setNsUid(sinaUid);
    list->setTitleStr(followers ? "粉丝" : "关注");
    list->setGetFollower(followers);
    list->setHidesBottomBarWhenPushed(hidesTabBar);
    navigation.pushViewController(list, true);
}

void openProfilePosts(ui::NavigationController& navigation, const ns::Value& profile, const std::string& sinaUid,
                      bool hidesTabBar) {
    auto timeline = std::make_shared<FriendStatusViewController>();
    // A used type of 0 selects Tencent, whose users are identified by name; otherwise the decimal
    // Sina id is passed. Both travel through the same setNsUid, so the receiver gets a text that
    // may not be a number.
    const bool tencent = OverallData::sharedOverallData()->nUsedType() == 0;
    timeline->setNsUid(tencent ? profile["name"].stringValue() : sinaUid);
    timeline->setHidesBottomBarWhenPushed(hidesTabBar);
    navigation.pushViewController(timeline, true);
}
