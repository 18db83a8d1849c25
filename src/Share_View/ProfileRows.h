#pragma once

#include <memory>
#include <string>

#include "Share_View/TTTQuadrantControl.h"
#include "foundation/Value.h"

class User;
class qqUser;
namespace ui {
class NavigationController;
class TableViewCell;
class View;
}  // namespace ui

// What the two profile screens share: the profile dictionary made from either service's user (every value a text,
// a value the user does not carry left out), the two or three rows under the header and the figures panel below.

ns::Value profileDictionary(const User& user);
ns::Value profileDictionary(const qqUser& user);

// Whether the profile's user is verified ("isvip" reads 1): a badge and a third row.
bool profileIsVip(const ns::Value& profile);
// The height of the self-introduction in the label's box (bold 14, 220 wide, wrapped at any character); 0 without one.
double profileIntroductionHeight(const ns::Value& profile);

int profileRowCount(const ns::Value& profile);
double profileRowHeight(int row, const ns::Value& profile, double instroHeight, double standardRowHeight);
std::shared_ptr<ui::TableViewCell> profileCell(int row, const ns::Value& profile, double instroHeight);

constexpr double kProfileFooterHeight = 110;
// A new 300 × 90 footer holding a new figures panel at (10, 20): following, posts, followers and favourites, whose
// taps go to the delegate. The panel is handed back through `panel`.
std::shared_ptr<ui::View> profileFooter(const ns::Value& profile, std::weak_ptr<TTTQuadrantControlDelegate> delegate,
                                        std::shared_ptr<TTTQuadrantControl>& panel);

// What the figures open, pushed on `navigation`: the following or follower list of the profile's user and the
// user's posts. `sinaUid` is the Sina user's id in decimal, "0" without a Sina user.
void openProfileFriendList(ui::NavigationController& navigation, const ns::Value& profile, const std::string& sinaUid,
                           bool followers, bool hidesTabBar);
void openProfilePosts(ui::NavigationController& navigation, const ns::Value& profile, const std::string& sinaUid,
                      bool hidesTabBar);
