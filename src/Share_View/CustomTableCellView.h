#pragma once

#include "Share_View/CustomTableCellTargets.h"
#include "foundation/Value.h"
#include "graphics/Image.h"
#include "services/DataCache.h"
#include "ui/Button.h"
#include "ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class JSTwitterCoreTextView;
class MyTextView;
class Status;
namespace ui {
class TableView;
}
namespace kit {
class AnimatedImageView;
}

// The one row class of every list. Each configuring operation fills the row from one item and nothing else: it
// first takes away what an earlier configuration built, so a reused row never shows a part of another item, and
// keeps no reference to the item. Each status row kind has a class operation that computes the row's height from
// the same item without building a view. Rows are laid out for the 320-point-wide screen. Main thread only.
class CustomTableCellView : public ui::TableViewCell, public kit::DataCacheDelegate {
public:
    CustomTableCellView(ui::TableViewCellStyle style, std::string reuseIdentifier);
    ~CustomTableCellView() override;

    // The recent-contacts strip, which lies on the row itself rather than in its content view.
    std::shared_ptr<ui::View> commView;
    // The status detail row's downloaded picture, made by the first detail configuration and kept for the row's
    // life: until new bytes arrive it shows what it showed last.
    std::shared_ptr<kit::AnimatedImageView> gifImageView;

    // Status rows. `logImage` stands in for pictures until they load; the target receives the picture button
    // (touch-down) and the repost icon, whose tag is `index`.
    //
    // The timeline row: avatar, name, time, text, the picture or the reposted post, the source and the counts.
    void setweiboHomeListNewCell_LogImage_target_Index(const Status& status, const gfx::Image::Ptr& logImage,
                                                       const std::shared_ptr<StatusRowTarget>& target, int index);
    // The message row: avatar, "name: text", the picture or the reposted post, the time and the source.
    void setweiboHomeListCell_LogImage_target(const Status& status, const gfx::Image::Ptr& logImage,
                                              const std::shared_ptr<StatusRowTarget>& target);
    // The message row without avatar and colours, its pictures shown whether or not pictures load.
    void setStatusListCell_LogImage_target(const Status& status, const gfx::Image::Ptr& logImage,
                                           const std::shared_ptr<StatusRowTarget>& target);
    // The status detail screen's first row: the author header, the text with links, the full picture (animated
    // when a GIF) or the reposted post, the source and the counts.
    void setweiboHomeDetailCell_LogImage_target_Index(const Status& status, const gfx::Image::Ptr& logImage,
                                                      const std::shared_ptr<StatusDetailRowTarget>& target,
                                                      int index);
    // A topic's post: the timeline row with rich text in which the topic is a link.
    void setTopicListNewCell_LogImage_target_Index_KeyWord(const Status& status, const gfx::Image::Ptr& logImage,
                                                           const std::shared_ptr<TopicRowTarget>& target, int index,
                                                           const std::string& keyWord);
    // A comment below the detail row: name, time and text.
    void setWeiboCommentListCell_CommentName_CommentDate(const std::string& text, const std::string& name,
                                                         const std::string& createdAt);

    // The detail row's picture bytes, decoded on a worker and then shown by gifImageView.
    void dataDownloadDidFinish(const std::string& url, const std::shared_ptr<const std::string>& data,
                               bool fromCache) override;

    // Time and source texts.
    //
    // A post's or comment's creation time as "MM-dd HH:mm" in the device's zone: the Sina form ("Tue May 31
    // 17:46:55 +0800 2011") read with its zone, the Tencent form (seconds since 1970 in decimal). A text of neither
    // form gives "".
    static std::string timeFormatConversion(std::string_view createdAt);
    // The client name inside a source written as a link (the text between the first ">" and the next "<"), or
    // the whole source.
    static std::string sourceName(std::string_view source);

    // Heights, in whole points. Every rule but weiboDetailHeight first decides, once after each settings change,
    // whether list rows load pictures (checkPictureLoading).
    //
    // The message row, the timeline row and the detail row of a post.
    static int computeHeight(const Status& status);
    static int weiboHeight(const Status& status);
    static int weiboDetailHeight(const Status& status);
    // The topic status row.
    static int TopicHeight(const Status& status);
    // The comment row of a comment's text.
    static int commentHeight(std::string_view text);
    // Record rows: the repost record and plain record rows, and the picture record row (with a picture that
    // counts when `hasPicture` and pictures load).
    static int recordHeight(std::string_view text);
    static int recordHeightWithPic_Pic(std::string_view text, bool hasPicture);
    // The conversation row of a private letter's text.
    static int privateHeight(std::string_view text);

    // A cell of the table's reuse queue under the identifier, or a new one without selection highlight.
    static std::shared_ptr<CustomTableCellView> dequeue(ui::TableView& table, const std::string& identifier);
    // After each settings change, decides from the picture download setting and the network whether list rows
    // load pictures; otherwise keeps the decision.
    static void checkPictureLoading();

    // Account rows.
    //
    // One service's bound accounts as a line of tiles (service code: 0 Tencent, 1 Sina, 2 NetEase, 3 Sohu), with
    // an add tile when there is none and delete badges in delete mode; the tile of the account named `usingName`
    // carries the in-use mark.
    void setScrollAccountListCell_btype_using_del_Targe(const ns::Value& accounts, int serviceCode,
                                                        const std::string& usingName, bool deleteMode,
                                                        const std::shared_ptr<AccountStripTarget>& target);
    // The row's own image view and text label: the avatar (the placeholder until it loads) and the name.
    void setFriendsListCell_ContenText_ImageLog(const std::string& avatarUrl, const std::string& name,
                                                const gfx::Image::Ptr& placeholder);
    void setAccountListHeadCell_cType(const gfx::Image::Ptr& logo, const std::string& serviceName);
    void setAccountListCell_cAccountName_bType_ImageLog(const std::string& avatarUrl, const std::string& name,
                                                        bool inUse, const gfx::Image::Ptr& placeholder);
    void setAccountListCellNew_cAccountName_bType_ImageLog(const std::string& avatarUrl, const std::string& name,
                                                           bool inUse, const gfx::Image::Ptr& placeholder);
    void setSynchronousAccountListCell_cAccountName_bType_ImageLog(const std::string& avatarUrl,
                                                                   const std::string& name, bool ticked,
                                                                   const gfx::Image::Ptr& placeholder);
    // Contacts: dictionaries with "imageurl" and "name".
    void setRememberFriendsListCell_Target_ImageLog(const ns::Value& contacts,
                                                    const std::shared_ptr<RecentContactsTarget>& target,
                                                    const gfx::Image::Ptr& placeholder);

    // Library rows.
    //
    // The row that ends a paged list while a further page can be loaded; choosing it loads that page.
    void setSourcesMore();
    // A library item: its text, its picture slot (the picture button carries `pictureAddress`) and the action
    // bar whose buttons carry `index` as their title label's text. The second image and the date are not shown.
    void setSourceslist_Content_LogImage_SelectImage_SentDate_Target_Index(
        const std::string& pictureAddress, const std::string& text, const gfx::Image::Ptr& placeholder,
        const gfx::Image::Ptr& selectImage, const ns::Value& sentDate,
        const std::shared_ptr<LibraryItemRowTarget>& target, int index);
    // The full picture of a library item's picture button: its address cut before the first ".thumb.jpg"; an
    // address without one (a video's picture) is the full picture itself.
    static std::string fullPictureAddress(const std::string& pictureAddress);
    // A category with its tick button (tag 10: not chosen, 11: chosen); images: row background, selected-row
    // background, tick off, tick on. Its views lie on the row itself.
    void setSourcesListSelect_cellImageArray_btnTag_target(const std::string& name,
                                                           const std::vector<gfx::Image::Ptr>& images, int tag,
                                                           const std::shared_ptr<CategoryRowTarget>& target);

    // Record rows. The current account's avatar and nickname go with the text; the status word ("待发送",
    // "发送成功", "发送失败") has its colour.
    //
    // A timed post with its picture (shown when pictures load), a timed repost, and a sent post.
    void setRecordlistWithPic_TimeDate_LogImage_Mode_Image(const std::string& text, const std::string& time,
                                                           const gfx::Image::Ptr& smallImage,
                                                           const std::string& status,
                                                           const std::string& pictureAddress);
    void setRelayPostlist_TimeDate_LogImage_Mode_Nickname_Url(const std::string& text, const std::string& time,
                                                              const gfx::Image::Ptr& smallImage,
                                                              const std::string& status,
                                                              const std::string& repostedAuthor,
                                                              const std::string& repostedAddress);
    void setRecordlist_TimeDate_LogImage_Mode(const std::string& text, const std::string& time,
                                              const gfx::Image::Ptr& smallImage, const std::string& status);
    // An unsent post: its "content" on one line and its "savetime".
    void setUnsendListCell(const ns::Value& draft);

    // Private letters: the conversation list's row (the latest letter of one peer).
    void setPrivateListCell_AddresseeName_Content_LogImage_SentDate(const std::string& avatarUrl,
                                                                    const std::string& name,
                                                                    const std::string& content,
                                                                    const gfx::Image::Ptr& placeholder,
                                                                    const std::string& sentDate);
    // One letter of a conversation: the peer's (`accountType` not 0) on the left, the user's own on the right.
    void setPrivateDetailListCell_AddresseeName_Content_LogImage_SentDate_AccountType(
        const std::string& avatarUrl, const std::string& name, const std::string& content,
        const gfx::Image::Ptr& placeholder, const std::string& sentDate, int accountType);

    // Small rows.
    //
    // A friend with the selection mark; the edit variant adds the button that toggles the selection (tag the
    // row, title label text the section).
    void setweiboFriendsListCell_ContenText_ImageLog_nType(const std::string& avatarUrl, const std::string& name,
                                                           const gfx::Image::Ptr& placeholder, int selected);
    void setweiboFriendsEditListCell_ContenText_ImageLog_nType_Row_Section_target(
        const std::string& avatarUrl, const std::string& name, const gfx::Image::Ptr& placeholder, int selected,
        int row, int section, const std::shared_ptr<FriendPickerRowTarget>& target);
    // An offline-download category with its progress and the one button its state calls for.
    void setDownLoadListCell_Count_nType_Row_bCheck_nLoadType_Taget(const std::string& name,
                                                                    const std::string& progress, int notFinished,
                                                                    int row, int paused, int started,
                                                                    const std::shared_ptr<DownloadRowTarget>& target);
    // The percentage shown for a stored progress: at most two decimals, then "%".
    static std::string downloadProgressText(const std::string& progress);
    void setTopicListCell_ImagBack(const std::string& topic, const gfx::Image::Ptr& background);
    void setSourcesListCell_nSourceType_nSelectType(const std::string& name, bool authorized, bool inUse);
    // The row's own image view and text label from a user's "head" and "name".
    void setNearByListCell_LogImage(const ns::Value& user, const gfx::Image::Ptr& placeholder);

private:
    static bool isPictureAddress(std::string_view address);
    // "来自 " and the source's client name; nothing without a source.
    static std::string sourceText(const Status& status);
    // A fitted text view at the origin, its height unbounded, with a clear background and the colour when given.
    static std::shared_ptr<MyTextView> fittedText(const std::string& text, const gfx::Font& font, gfx::Point origin,
                                                  double width, std::optional<gfx::Color> colour = std::nullopt);
    // A rich text view in "Helvetica" as high as its text measures at its width less the paddings.
    static std::shared_ptr<JSTwitterCoreTextView> richText(const gfx::Rect& frame, const std::string& text,
                                                           double fontSize, const gfx::Color& highlight,
                                                           const std::shared_ptr<JSCoreTextViewDelegate>& delegate,
                                                           double paddingLeft, const std::string& keyWord);
    // A clear button whose title label (not shown) carries the address of the picture to open.
    static std::shared_ptr<ui::Button> pictureButton(const gfx::Rect& frame, const std::string& address,
                                                     const std::shared_ptr<PictureRowTarget>& target,
                                                     unsigned events);
    // The post's thumbnail and, over it, the button that opens its full picture.
    static void addPicture(ui::View& parent, const gfx::Rect& frame, const Status& status,
                           const gfx::Image::Ptr& placeholder, const std::shared_ptr<PictureRowTarget>& target,
                           ui::ContentMode mode);
    // The bubble of a reposted post at `frame` (its height follows the content) holding its text and, when it has
    // one and `showsPicture`, its picture at `pictureX`.
    static std::shared_ptr<ui::ImageView> repostBox(const gfx::Rect& frame, const ui::View::Ptr& text,
                                                    const Status& reposted, double pictureX, bool showsPicture,
                                                    const gfx::Image::Ptr& placeholder,
                                                    const std::shared_ptr<PictureRowTarget>& target,
                                                    ui::ContentMode mode);
    // Below a status row's text: the post's picture when pictures load, else its reposted post (not under a
    // picture that does not load, unless asked); answers the bottom line's position.
    static int addPictureOrRepost(ui::View& container, const Status& status, int textBottom,
                                  bool repostUnderUnloadedPicture, const gfx::Image::Ptr& logImage,
                                  const std::shared_ptr<StatusRowTarget>& target);
    // The repost icon and count and the comment icon and count, ending at `right`.
    static void addCountCluster(ui::View& container, const Status& status, double right, double y,
                                const std::shared_ptr<StatusRowTarget>& target, int index);
    // Puts gifImageView at the frame and asks for the picture's bytes.
    void showDownloadedPicture(ui::View& parent, const gfx::Rect& frame, const std::string& address);
    static void addRecordMarker(ui::View& container, int y, const gfx::Image::Ptr& smallImage);
    // A record row's status word in "Arial" 12, 10 points right of the width the nickname takes in "Arial" 14: the
    // row's width, or as wide as the word needs, since a four-character word would show cut in 45 or 38 points.
    static std::shared_ptr<ui::Label> statusWord(const std::string& status, const std::string& nickname, double y,
                                                 double width, gfx::Color startColour);
    // "%@:%@" (or with another separator) of the post's author's name and its text.
    static std::string authorAndText(const Status& status, std::string_view separator);
    // Takes away everything an earlier configuration put into the content view.
    void clearContentView();
    // A one-line label with a clear background in the font, left-aligned unless said otherwise.
    static std::shared_ptr<ui::Label> label(const gfx::Rect& frame, const std::string& text, const gfx::Font& font,
                                            gfx::TextAlignment alignment = gfx::TextAlignment::Left);
    // Shows the placeholder, and the picture of the address once it has loaded when the address is a web
    // address; nothing is loaded otherwise.
    static void showPicture(ui::ImageView& view, std::string_view address, const gfx::Image::Ptr& placeholder);
    static std::shared_ptr<ui::ImageView> pictureView(const gfx::Rect& frame, std::string_view address,
                                                      const gfx::Image::Ptr& placeholder);

    // Makes the button send `action` of the target when `events` happen, for as long as the target lives.
    template <class Target>
    static void wire(ui::Button& button, const std::shared_ptr<Target>& target, void (Target::*action)(ui::Button&),
                     unsigned events) {
        if (!target) return;
        std::weak_ptr<Target> weak = target;
        button.addTarget(
            [weak, action](ui::Control& sender) {
                if (auto told = weak.lock()) ((*told).*action)(static_cast<ui::Button&>(sender));
            },
            events, target);
    }
};
