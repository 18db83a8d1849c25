/*
 * Matches each kind of status action with the screen that composes it and registers this as the
 * opener behind openStatusComposer. Each request gets a new composer, filled before it is
 * presented.
 */
#include "Classes/Menu/Myweibo/HomeView/StatusComposers.h"

#include "Classes/Menu/BroadcastList/BroadSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/CommentSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/DetialWeiboSentViewController.h"
#include "Classes/Menu/Myweibo/HomeView/StatusHandOver.h"
#include "foundation/Log.h"
#include "ui/NavigationController.h"

namespace {

// Reposts and comments work from the hand-over dictionary, a quote from the status itself.
std::shared_ptr<SentBaseViewController> composerFor(const StatusComposerRequest& request) {
    switch (request.kind) {
        case StatusComposerKind::repost: {
            auto repost = std::make_shared<BroadSentViewController>();
            repost->setWeiboInfoDic(request.handOver);
            return repost;
        }
        case StatusComposerKind::comment: {
            auto comment = std::make_shared<CommentSentViewController>();
            comment->setWeiboInfoDic(request.handOver);
            comment->setBCheckreply(request.reply);
            return comment;
        }
        case StatusComposerKind::quote: {
            auto quote = std::make_shared<DetialWeiboSentViewController>();
            quote->setDetialStatus(request.status);
            return quote;
        }
    }
    // Reached only with a value outside the enum. The switch has no default, so a compiler can
    // warn when a new kind lacks its case; the caller logs the null and presents nothing.
    return nullptr;
}

}  // namespace

void installStatusComposers() {
    setStatusComposerOpener([](ui::ViewController& page, const StatusComposerRequest& request) {
        auto composer = composerFor(request);
        if (!composer) {
            ns::log::debug("no composer for this status action");
            return;
        }
        page.presentViewController(std::make_shared<ui::NavigationController>(composer), true);
    });
}
