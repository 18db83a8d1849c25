#include "AppVersion.h"
#include "Classes/HFPilot_2_0AppDelegate.h"
#include "Classes/Menu/HomePageVC/HomeViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboViewController.h"
#include "Classes/Menu/Myweibo/Recrode/RecordWeiboViewController.h"
#include "Classes/Menu/Sent/SentViewController.h"
#include "Classes/Menu/Sent/TimedMoment.h"
#include "Classes/Menu/sentRecord/SentRecordViewController.h"
#include "Share_Logic/OverallData.h"
#include "Share_Logic/Service.h"
#include "foundation/Clock.h"
#include "Classes/Menu/Sent/SynchronousAccountListViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoScrollViewController.h"
#include "Classes/Menu/Myweibo/myInfoViewController.h"
#include "Classes/Menu/KTPhotoBrowser/KTPhotoView.h"
#include "Classes/Menu/PhotoGarally/PicSourcesListViewController.h"
#include "Classes/Menu/PhotoGarally/SDWebImage/SDWebImageRootViewController.h"
#include "Classes/Menu/SourcesInformation/LibraryItem.h"
#include "Classes/Menu/SourcesInformation/LibraryPosting.h"
#include "Classes/Menu/SourcesInformation/SourcesInformationDetialViewController.h"
#include "JQDImageEditor/FilterViewController.h"
#include "WeiBoSDK/SinaWeibo/Weibo.h"
#include "WeiBoSDK/SinaWeibo2.0/sinaWeibo20.h"
#include "WeiBoSDK/TencentWeibo/JsonSource.h"
#include "WeiBoSDK/TencentWeibo/QQWeibo.h"
#include "JQDImageEditor/PhotoEditorRootViewController.h"
#include "Share_View/ImageShowView/EGOPhotoViewController.h"
#include "Classes/Menu/Login/LoginHomeViewController.h"
#include "Classes/Menu/Login/LoginViewController.h"
#include "Classes/Menu/SourcesInformation/OpenViewController.h"
#include "Share_Logic/AFKReviewTroller.h"
#include "Settings/AppConfiguration.h"
#include "Settings/BuildSettings.h"
#include "Share_View/BaseMenuViewController.h"
#include "Share_View/GetFriendListViewController.h"
#include "Share_View/ShowUserViewController.h"
#include "foundation/LocalChannel.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/RunLoop.h"
#include "foundation/Url.h"
#include "graphics/Image.h"
#include "graphics/NamedImages.h"
#include "services/LocationProvider.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Animation.h"
#include "ui/Application.h"
#include "ui/DesktopHost.h"
#include "ui/Idle.h"
#include "ui/ImagePickerController.h"
#include "ui/NavigationController.h"
#include "ui/Renderer.h"
#include "ui/TextField.h"
#include "ui/Window.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// The sanitized build leaves out what system libraries keep for the life of the process, as the tests do.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" HF_SOURCE_ROOT "/tests/lsan.supp:print_suppressions=0";
}
#endif

namespace {

void printSettings() {
    for (const auto& [key, value] : BuildSettings::shared().maskedEntries())
        std::cout << key << " = " << value << "\n";
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// This machine has no camera and no positioning: a desktop run may name a picture for the camera
// (HFPILOT_CAMERA_PICTURE) and describe where it is (HFPILOT_LOCATION, see kit::LocationSource::described).
void setUpDevices() {
    if (const std::string picture = environment("HFPILOT_CAMERA_PICTURE"); !picture.empty()) {
        std::string error;
        auto image = gfx::Image::fromFile(picture, &error);
        if (!image) ns::log::warn("HFPILOT_CAMERA_PICTURE is not a picture: {}", error);
        ui::ImagePickerController::setCameraPicture(std::move(image));
    }
    if (const std::string location = environment("HFPILOT_LOCATION"); !location.empty())
        kit::LocationProvider::setSource(kit::LocationSource::described(location));
}

std::shared_ptr<HFPilot_2_0AppDelegate> startApplication() {
    AFKReviewTroller::load();
    auto app = std::make_shared<HFPilot_2_0AppDelegate>();
    app->window = std::make_shared<ui::Window>();
    ui::Application::shared().setDelegate(app);
    ui::Application::shared().launch();
    return app;
}

// Where this user's running program listens for addresses handed to a second start: its private folder.
std::string handOverSocket() { return ns::appendPathComponent(ns::temporaryFolder(), "hfpilot.sock"); }

bool isHandOverAddress(const std::string& url) { return ns::urlScheme(url) == OpenViewController::kScheme; }

// A handed address needs the session, so it waits for the launch to be done.
void handOverWhenLaunched(const std::weak_ptr<HFPilot_2_0AppDelegate>& app, const std::string& url) {
    const auto alive = app.lock();
    if (!alive) return;
    if (alive->isLaunching()) {
        ns::performAfter(0.2, [app, url] { handOverWhenLaunched(app, url); });
        return;
    }
    ui::Application::shared().handleOpenURL(url);
}

// The delegate and its screens go before the process's shared objects do.
void endApplication(std::shared_ptr<HFPilot_2_0AppDelegate>& app) {
    ui::Application::shared().setDelegate(nullptr);
    app.reset();
}

// Lets the program work (in real time) until it is at rest: no request running, no animation under way, nothing
// about to start. The screen is then as a person would see it once it stopped moving. A screen that never rests
// (the welcome pictures follow each other for as long as they are shown) is taken after two seconds.
void settle() {
    if (!ui::waitUntilIdle(2))
        ns::log::debug("still busy: {} workers, {} animations, a task due in {:.2f} s", ns::runningWorkers(),
                       ui::Animator::shared().running().size(), ns::RunLoop::main().secondsToNextTask());
}

// Lets the run loop work until `done`, then until the program is at rest.
void waitUntil(const std::function<bool()>& done, double seconds = 30) {
    ns::RunLoop::main().runUntil(done, seconds);
    settle();
}

bool shoot(ui::Window& window, const std::filesystem::path& dir, const std::string& name) {
    window.layoutIfNeeded();
    std::string error;
    const auto path = dir / (name + ".png");
    if (!ui::renderToPng(window, path, 2, &error)) {
        std::cerr << "hfpilot: " << path.string() << ": " << error << "\n";
        return false;
    }
    std::cout << "hfpilot: " << path.string() << std::endl;  // as each is written, for a person watching
    return true;
}

// In the composer: a photo from the camera (the one HFPILOT_CAMERA_PICTURE names, else a picture of the bundle)
// opens in the photo editor, which applies a filter and hands the picture to the composer.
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
    ok = shoot(*app.window, dir, "09-camera") && ok;
    auto* shutter = ui::findView(*picker->view(), [](ui::View& view) {
        auto* button = dynamic_cast<ui::Button*>(&view);
        return button && button->currentTitle() == "拍照";
    });
    if (!shutter) return false;
    static_cast<ui::Button*>(shutter)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    settle();
    auto editor = std::dynamic_pointer_cast<PhotoEditorRootViewController>(stack->presentedViewController());
    if (!editor) return false;
    ok = shoot(*app.window, dir, "10-photo-editor") && ok;
    editor->transitionToFilter();
    settle();
    auto filters = std::dynamic_pointer_cast<FilterViewController>(editor->currentViewController());
    if (!filters) return false;
    filters->onFilterButtonPress(1);
    ok = shoot(*app.window, dir, "11-photo-filter") && ok;
    filters->onConfirm();
    settle();
    editor->onConfirm();
    settle();
    return shoot(*app.window, dir, "12-composer-with-photo") && ok;
}

// A content-library item on its own page, with its thumbnail.
bool libraryItemTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    data->getSetInfon();
    std::string error;
    auto rows = std::make_shared<ns::Value>(Service::getContentLibrary_Tid_Page_Offset_nType_ErrorMsg(
        data->usedUserDic()["name"].stringValue(), "32", "1", "20", LibraryPosting::currentPlatform(), &error));
    std::size_t shown = 0;
    while (shown < rows->size() && !LibraryItem::pictureAddress((*rows)[shown])) ++shown;
    if (shown == rows->size()) return false;
    auto detail = std::make_shared<SourcesInformationDetialViewController>();
    detail->setSourcesDetailDic((*rows)[shown]);
    detail->setSourcesArray(rows);
    detail->setIndex(static_cast<int>(shown));
    detail->setSourceType(32);
    app.homePageNavigat->pushViewController(detail, false);
    waitUntil([&] { return detail->PhotoImage().frame().width() > 0; });
    bool ok = shoot(*app.window, dir, "16-library-item");
    app.homePageNavigat->popToRootViewController(false);
    settle();
    // The picture library's categories, as the side menu's section shows them.
    auto categories = std::make_shared<PicSourcesListViewController>();
    categories->setBCheckShowAccount(false);
    app.homePageNavigat->pushViewController(categories, false);
    settle();
    ok = shoot(*app.window, dir, "17-picture-categories") && ok;
    app.homePageNavigat->popToRootViewController(false);
    return ok;
}

// From the home page: a category of the picture library as a grid, and its first picture in the paging viewer.
bool pictureLibraryTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    auto grid = std::make_shared<SDWebImageRootViewController>();
    grid->setTidStr("1");
    grid->setTitleStr("风景");
    grid->setMeauFrom(true);
    app.homePageNavigat->pushViewController(grid, false);
    waitUntil([&] { return grid->isViewLoaded() && !grid->isFetching() && grid->images(); });
    bool ok = shoot(*app.window, dir, "13-picture-library");
    grid->didSelectThumbAtIndex(0);
    settle();
    auto viewer = std::dynamic_pointer_cast<KTPhotoScrollViewController>(app.homePageNavigat->topViewController());
    if (!viewer) return false;
    waitUntil([&] { return viewer->pageAt(0) && viewer->pageAt(0)->hasLoadedPicture(); });
    ok = shoot(*app.window, dir, "14-picture-viewer") && ok;
    app.homePageNavigat->popToRootViewController(false);
    settle();
    // The same picture as a post's picture opens: in the photo viewer.
    EGOPhotoViewController::showPhotoOfAddress(*app.homePageNavigat->topViewController(), grid->images()->images_[0][0]);
    settle();
    auto photo = std::dynamic_pointer_cast<EGOPhotoViewController>(app.homePageNavigat->topViewController());
    if (!photo) return false;
    waitUntil([&] { return photo->actionButton() && photo->actionButton()->isEnabled(); });
    ok = shoot(*app.window, dir, "15-photo-viewer") && ok;
    app.homePageNavigat->popToRootViewController(false);
    settle();
    return libraryItemTour(app, dir) && ok;
}

// A post of the account's friends on its status page, and the comment sheet its comment action opens.
bool commentTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    std::shared_ptr<Status> post;
    try {
        if (data->nUsedType() == 0) {
            const auto page = data->tencentWeibo_tools()->getHomeLine_pageTime_nReqNum(0, "0", 1);
            if (page && !page->empty()) post = JsonSource::SourceToStatus(page->front());
        } else {
            const auto posts =
                data->bCheckHFAccount() && !data->bCheckSian2()
                    ? data->sinaWeibo_tools()->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound,
                                                                                   WeiboClientBase::kNoBound, 1, 1)
                    : data->sinaWeibo2_tools()->getFriendsTimeline_maxId_count_page(WeiboClientBase::kNoBound,
                                                                                    WeiboClientBase::kNoBound, 1, 1);
            if (!posts.empty()) post = posts.front();
        }
    } catch (const std::exception& e) {
        std::cerr << "hfpilot: no post to comment on: " << e.what() << "\n";
    }
    if (!post) return false;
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
    const bool ok = shoot(*app.window, dir, "15-comment-composer");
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
    composer->textView()->setText("周末去爬山，山顶的风景真好 #登山# [哈哈]");
    composer->hideKeyBoard();
    bool ok = shoot(*app.window, dir, "05-composer");
    composer->ExpressionButtonClick();
    settle();
    ok = shoot(*app.window, dir, "06-emoticons") && ok;
    composer->hideKeyBoard();
    composer->SynchronousButtonClick();
    settle();
    auto chooser = std::dynamic_pointer_cast<SynchronousAccountListViewController>(navigation->topViewController());
    if (!chooser) return false;
    for (int section = 0; section < 4; ++section) chooser->tileClicked(section, 0);
    ok = shoot(*app.window, dir, "07-target-chooser") && ok;
    chooser->synchronousButtonClick();
    settle();
    composer->sendButtonClick();
    waitUntil([] { return !ui::Application::shared().visibleAlerts().empty(); });
    ok = shoot(*app.window, dir, "08-broadcast-result") && ok;
    for (const auto& alert : ui::Application::shared().visibleAlerts()) alert->tapButton(alert->cancelButtonIndex());
    settle();
    ok = editorTour(app, *composer, dir) && ok;
    navigation->dismissViewController(false);
    settle();
    ok = pictureLibraryTour(app, dir) && ok;
    return commentTour(app, dir) && ok;
}

// The account area's own profile and square tabs, a followed user's profile opened from the following list, and
// the side menu's topic tracking; they show the account in use, if any.
bool accountAreaTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    if (!app.tabBarController) return false;
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(2);
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto own = stack ? std::dynamic_pointer_cast<myInfoViewController>(stack->topViewController()) : nullptr;
    if (!own) return false;
    waitUntil([&] { return !own->isLoading(); });
    bool ok = shoot(*app.window, dir, "16-own-profile");
    own->didSelectFollowingQuadrant();
    settle();
    if (auto list = std::dynamic_pointer_cast<GetFriendListViewController>(stack->topViewController())) {
        waitUntil([&] { return !list->isLoading(); });
        if (!list->users().empty()) list->tableView_didSelectRowAtIndexPath(list->tableView(), {0, 0});
        settle();
        if (auto profile = std::dynamic_pointer_cast<ShowUserViewController>(stack->topViewController())) {
            waitUntil([&] { return !profile->isLoading(); });
            ok = shoot(*app.window, dir, "17-profile") && ok;
        }
    }
    stack->popToRootViewController(false);
    app.tabBarController->setSelectedIndex(3);
    settle();
    ok = shoot(*app.window, dir, "18-square") && ok;
    app.getHomeView(4);
    settle();
    return shoot(*app.window, dir, "19-topic-list") && ok;
}

// The records tab on today's timed records, with a post timed an hour from now, and one day's timed records.
bool recordsTour(HFPilot_2_0AppDelegate& app, const std::filesystem::path& dir) {
    const auto data = OverallData::sharedOverallData();
    const TimedMoment later = TimedMoment::fromDate(ns::Clock::now() + 3600);
    std::string error;
    if (!Service::sentWeibo_Content_ImageUrl_Date_Hour_Minute_nType_nTime_ErrorMsg(
            data->usedUserDic()["name"].stringValue(), "一小时后见 [哈哈]", "", later.date(), later.hour(),
            later.minute(), data->nUsedType() != 0 ? 1 : 0, "1", &error))
        std::cerr << "hfpilot: no timed post for the records: " << error << "\n";
    app.getHomeView(1);
    app.tabBarController->setSelectedIndex(4);
    settle();
    auto stack = std::dynamic_pointer_cast<ui::NavigationController>(app.tabBarController->selectedViewController());
    auto records = stack ? std::dynamic_pointer_cast<RecordWeiboViewController>(stack->topViewController()) : nullptr;
    if (!records) return false;
    records->myLabel_touchesWtihTag(*records->labelArray()[RecordWeiboViewController::kTimedTab],
                                    RecordWeiboViewController::kTimedTab);
    waitUntil([&] { return !records->isBusy(); });
    settle();
    bool ok = shoot(*app.window, dir, "20-records-timed");
    auto day = std::make_shared<SentRecordViewController>();
    stack->pushViewController(day, false);
    settle();
    waitUntil([&] { return !day->isBusy(); });
    settle();
    ok = shoot(*app.window, dir, "21-day-records") && ok;
    stack->popViewController(false);
    app.getHomeView(0);
    settle();
    return ok;
}

// Without a window: launches, shows the first screen, and when a login is given logs in through the login
// screen, then shows the home page and the side menu, then writes and broadcasts a post; each screen shown is
// written to `dir` as PNG.
int runSnapshots(const std::filesystem::path& dir, const std::string& user, const std::string& password) {
    std::filesystem::create_directories(dir);
    auto app = startApplication();
    waitUntil([&] { return !app->isLaunching(); });
    bool ok = shoot(*app->window, dir, "01-first-screen");
    if (!user.empty() && app->loginNavigat && app->loginNavigat->view()->window()) {
        auto welcome = std::dynamic_pointer_cast<LoginHomeViewController>(app->loginNavigat->topViewController());
        if (welcome) welcome->loginButtonClick();
        settle();
        auto login = std::dynamic_pointer_cast<LoginViewController>(app->loginNavigat->topViewController());
        if (!login) {
            endApplication(app);
            return 1;
        }
        login->field(0)->setText(user);
        login->field(1)->setText(password);
        ok = shoot(*app->window, dir, "02-login") && ok;
        login->loginButtonClick();
        waitUntil([&] { return app->homePageNavigat && app->homePageNavigat->view()->window(); });
    }
    if (app->homePageNavigat && app->homePageNavigat->view()->window()) {
        ok = shoot(*app->window, dir, "03-home") && ok;
        auto home = std::dynamic_pointer_cast<BaseMenuViewController>(app->homePageNavigat->topViewController());
        if (home) home->moveToRightSide();
        settle();
        ok = shoot(*app->window, dir, "04-side-menu") && ok;
        if (home) home->restoreViewLocation();
        settle();
        ok = composerTour(*app, dir) && ok;
        ok = accountAreaTour(*app, dir) && ok;
        ok = recordsTour(*app, dir) && ok;
    }
    endApplication(app);
    return ok ? 0 : 1;
}

constexpr const char* kUsage =
    "usage: hfpilot [--snapshots DIR [--login NAME PASSWORD]]\n"
    "       hfpilot revodez://CONTENT+NAME+PATH+TYPE+CALLBACK\n"
    "       hfpilot --version | --settings | --help\n"
    "\n"
    "Without options hfpilot opens its window, which needs a display.\n"
    "  revodez://...          content another program hands over: it opens in the posting screen of the program\n"
    "                         this user runs, or in a new one\n"
    "  --snapshots DIR        no window: launch, show the first screen (log in with --login), then the home page,\n"
    "                         the side menu, a broadcast from the composer, the account's profile, a followed\n"
    "                         user's profile, the square and the topic list, and write each screen to DIR as PNG\n"
    "  --login NAME PASSWORD  the product account the --snapshots tour logs in with\n"
    "  --settings             print the settings in use, secrets masked\n"
    "  --version              print the version\n"
    "  --help                 print this help\n"
    "\n"
    "HFPILOT_SETTINGS names a JSON file whose entries replace the built-in settings; HFPILOT_HOME names the\n"
    "folder of the application's stores; HFPILOT_CAMERA_PICTURE a picture the camera takes; HFPILOT_LOCATION\n"
    "the position (\"latitude,longitude[,accuracy]\" or \"fail\").\n";

int usageError(const std::string& problem) {
    std::cerr << "hfpilot: " << problem << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ns::configure(appConfiguration(BuildSettings::shared()));
    setUpDevices();
    std::string snapshots, user, password, handedOver;
    bool login = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (option == "--version") {
            std::cout << "hfpilot " << kAppVersion << "\n";
            return 0;
        }
        if (option == "--settings") {
            printSettings();
            return 0;
        }
        if (option == "--snapshots") {
            if (i + 1 >= argc) return usageError("--snapshots needs a folder");
            snapshots = argv[++i];
        } else if (option == "--login") {
            if (i + 2 >= argc) return usageError("--login needs a name and a password");
            user = argv[++i];
            password = argv[++i];
            login = true;
        } else if (!option.starts_with("-") && handedOver.empty()) {
            if (!isHandOverAddress(option)) return usageError("only revodez: addresses are handed over");
            handedOver = option;
        } else {
            return usageError("unknown option '" + option + "'");
        }
    }
    if (login && snapshots.empty()) return usageError("--login goes with --snapshots");
    if (!handedOver.empty() && !snapshots.empty()) return usageError("an address is not handed to the tour");
    if (!snapshots.empty()) return runSnapshots(snapshots, user, password);
    if (!handedOver.empty() && ns::LocalChannel::send(handOverSocket(), handedOver)) return 0;

    std::shared_ptr<HFPilot_2_0AppDelegate> app;
    std::unique_ptr<ns::LocalChannel> channel;
    std::string error;
    ui::DesktopHost::Options options;
    // The one other address opened on the desktop: the call back the hand-over screen has just built.
    options.alsoOpens = [](const std::string& url) {
        const auto delegate = HFPilot_2_0AppDelegate::shared();
        return delegate && delegate->sendweibo && url == delegate->sendweibo->openUrl();
    };
    const bool shown = ui::DesktopHost::run(
        options,
        [&] {
            app = startApplication();
            const std::weak_ptr<HFPilot_2_0AppDelegate> weak = app;
            std::string why;
            channel = ns::LocalChannel::listen(
                handOverSocket(),
                [weak](std::string url) {
                    if (isHandOverAddress(url)) handOverWhenLaunched(weak, url);
                },
                &why);
            if (!channel) ns::log::warn("addresses handed to a second start will not arrive: {}", why);
            if (!handedOver.empty()) handOverWhenLaunched(weak, handedOver);
        },
        &error);
    channel.reset();
    if (app) endApplication(app);
    if (!shown) {
        std::cerr << "hfpilot: cannot open the window: " << error << "\n"
                  << "hfpilot: it needs a display; without one, take the tour with --snapshots DIR\n";
        return 1;
    }
    return 0;
}
