#include "tour/Tour.h"

#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"
#include "JQDImageEditor/CropViewController.h"
#include "JQDImageEditor/FilterViewController.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "JQDImageEditor/RotateViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_View/faceview/faceFeed.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "foundation/Text.h"
#include "graphics/Image.h"
#include "graphics/NamedImages.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"


namespace tour {

namespace {

// In the composer: a photo from the camera (the one HFPILOT_CAMERA_PICTURE names, else a picture of the bundle)
// opens in the photo editor, which crops it square, turns it a quarter, applies a filter and hands the picture to
// the composer.
bool editorTour(HFPilot_2_0AppDelegate& app, SentBaseViewController& composer, const std::filesystem::path& dir) {
    bool ok = true;
    const auto photo = ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)
                           ? gfx::Image::Ptr()
                           : gfx::imageNamed("New_wellcome_Image2.jpg");
    if (photo) ui::ImagePickerController::setCameraPicture(photo);
    composer.PhotoButtonClick();
    settle();
    auto sheets = ui::Application::shared().visibleActionSheets();
    if (sheets.empty() || !sheets.back()->tapButton("相机")) return false;
    settle();
    // The composer's stack presents what it opens.
    auto stack = composer.navigationController();
    if (!stack) return false;
    auto picker = std::dynamic_pointer_cast<ui::ImagePickerController>(stack->presentedViewController());
    if (!picker) return false;
    ok = shoot(*app.window, dir, "camera") && ok;
    auto* shutter = ui::findView(*picker->view(), [](ui::View& view) {
        auto* button = dynamic_cast<ui::Button*>(&view);
        return button && button->currentTitle() == "拍照";
    });
    if (!shutter) return false;
    static_cast<ui::Button*>(shutter)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    auto editor = std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack->presentedViewController());
    if (!editor) return false;
    ok = shoot(*app.window, dir, "photo-editor") && ok;
    editor->transitionToCrop();
    settle();
    auto crop = std::dynamic_pointer_cast<CropViewController>(editor->currentViewController());
    if (!crop) return false;
    crop->onSquareType();
    settle();
    ok = shoot(*app.window, dir, "photo-crop") && ok;
    crop->onConfirm();
    settle();
    editor->transitionToRotate();
    settle();
    auto rotate = std::dynamic_pointer_cast<RotateViewController>(editor->currentViewController());
    if (!rotate) return false;
    rotate->onCWRotate();
    settle();
    ok = shoot(*app.window, dir, "photo-rotate") && ok;
    rotate->onConfirm();
    settle();
    editor->transitionToFilter();
    settle();
    auto filters = std::dynamic_pointer_cast<FilterViewController>(editor->currentViewController());
    if (!filters) return false;
    filters->onFilterButtonPress(1);
    ok = shoot(*app.window, dir, "photo-filter") && ok;
    filters->onConfirm();
    settle();
    editor->onConfirm();
    settle();
    return shoot(*app.window, dir, "composer-with-photo") && ok;
}

}  // namespace

// A post of the account's friends on its status page, and the comment sheet its comment action opens.
bool commentTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    // The clients and the account are read here; the call goes on a worker.
    const bool tencent = data->nUsedType() == 0;
    const bool firstSina = data->bCheckHFAccount() && !data->bCheckSian2();
    const auto tencentTools = data->tencentWeibo_tools();
    const auto sinaTools = data->sinaWeibo_tools();
    const auto sina2Tools = data->sinaWeibo2_tools();
    std::shared_ptr<Status> post;
    try {
        offMain([&] {
            if (tencent) {
                const auto page = tencentTools->getHomeLine_pageTime_nReqNum(0, "0", 1);
                if (page && !page->empty()) post = JsonSource::SourceToStatus(page->front());
                return;
            }
            constexpr auto kNoBound = WeiboClientBase::kNoBound;
            const auto posts = firstSina ? sinaTools->getFriendsTimeline_maxId_count_page(kNoBound, kNoBound, 1, 1)
                                         : sina2Tools->getFriendsTimeline_maxId_count_page(kNoBound, kNoBound, 1, 1);
            if (!posts.empty()) post = posts.front();
        });
    } catch (const std::exception& e) {
        return cannot("no post to comment on: " + failureText(e));
    }
    if (!post) return cannot("no post to comment on: the home timeline came without one");
    auto page = std::make_shared<DetialWeiboViewController>();
    page->setDetailStatus(post);
    app.homePageNavigat->pushViewController(page, false);
    waitUntil([&] { return page->isViewLoaded() && !page->isLoading(); });
    page->commentButtonClick();
    settle();
    // The sheet is presented by the outermost container of the page.
    ui::ViewController* presenter = page.get();
    while (presenter->parentViewController()) presenter = presenter->parentViewController();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(presenter->presentedViewController());
    auto sheet = stack ? std::dynamic_pointer_cast<SentBaseViewController>(stack->topViewController()) : nullptr;
    if (!sheet) return false;
    sheet->textView()->setText("说得好，下次一起去 [哈哈]");
    const bool ok = shoot(*app.window, dir, "comment-composer");
    sheet->cancelButtonClick();
    settle();
    app.homePageNavigat->popToRootViewController(false);
    return ok;
}

// From the home page: writes a post, opens the emoticon keyboard, chooses every bound account in the target chooser
// and broadcasts the post, shooting each of these screens and the result.
bool composerTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto home = std::dynamic_pointer_cast<HomeViewController>(app.homePageNavigat->topViewController());
    if (!home) return false;
    // Offers that came up meanwhile (a newer version) are put aside.
    for (const auto& alert : ui::Application::shared().visibleAlerts())
        alert->tapButton(alert->cancelButtonIndex());
    home->BroadcastButtonClick(-1);
    settle();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(app.homePageNavigat->presentedViewController());
    auto composer =
        navigation ? std::dynamic_pointer_cast<SentViewController>(navigation->topViewController()) : nullptr;
    if (!composer) return false;
    // The text ends with a grinning face of the account's own service, as its emoticon keyboard writes it.
    const std::string text = "周末去爬山，山顶的风景真好 #登山# ";
    composer->textView()->setText(text);
    composer->textView()->setSelectedRange({ns::utf16Length(text), 0});
    composer->getTextLocation();
    const auto face = OverallData::sharedOverallData()->nUsedType() == 0 ? QQFacialFeed().textOfCell(1)
                                                                          : SinaFaceFeed().textOfCell(1);
    if (face) composer->selectedFacialView(*face);
    composer->hideKeyBoard();
    bool ok = shoot(*app.window, dir, "composer");
    composer->ExpressionButtonClick();
    settle();
    ok = shoot(*app.window, dir, "emoticons") && ok;
    composer->hideKeyBoard();
    composer->SynchronousButtonClick();
    settle();
    auto chooser = std::dynamic_pointer_cast<SynchronousAccountListViewController>(navigation->topViewController());
    if (!chooser) return false;
    // Each service's first account is ticked, as its tile (tag 0) would be.
    ui::Button firstTile;
    for (auto click : {&SynchronousAccountListViewController::sinaButtonClick,
                       &SynchronousAccountListViewController::tencentButtonClick,
                       &SynchronousAccountListViewController::easeButtonClick,
                       &SynchronousAccountListViewController::sohuButtonClick})
        (chooser.get()->*click)(firstTile);
    ok = shoot(*app.window, dir, "target-chooser") && ok;
    chooser->synchronousButtonClick();
    settle();
    composer->sendButtonClick();
    waitUntil([] { return !ui::Application::shared().visibleAlerts().empty(); });
    ok = shoot(*app.window, dir, "broadcast-result") && ok;
    // The result says one account a line, "<account>:<outcome>"; every outcome but a sent post is a refusal.
    if (ui::Application::shared().visibleAlerts().empty()) ok = cannot("the broadcast ended without a result");
    for (const auto& alert : ui::Application::shared().visibleAlerts())
        for (const auto& line : ns::splitText(alert->message(), "\n"))
            if (!line.empty() && line.find("发送成功") == std::string::npos)
                ok = cannot("the broadcast did not reach an account: " + readable(line));
    for (const auto& alert : ui::Application::shared().visibleAlerts()) alert->tapButton(alert->cancelButtonIndex());
    settle();
    ok = editorTour(app, *composer, dir) && ok;
    navigation->dismissViewController(false);
    settle();
    return ok;
}

}  // namespace tour
