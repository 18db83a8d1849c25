/*
 * Lays out the form for a new posting identity and sends its texts to the product server. A tap on
 * the button goes through beginAddSource, which copies the texts on the main thread, to addSource
 * on a worker. The result returns to the main thread, where the form either closes or shows the
 * error through endSource and stays open. The worker holds only a weak reference, so the
 * registration goes on even if the form is closed meanwhile.
 */
#include "Classes/Menu/Config/AddSoureViewController.h"

#include "Share_Logic/OverallData.h"
#include "Share_Logic/OverallMsg.h"
#include "Share_Logic/Service.h"
#include "Share_Logic/TitleViewLabel.h"
#include "foundation/RunLoop.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"

namespace {

// Adds the label to the form and also returns it; only the address caption is kept, because it may
// have to be hidden. Each caption stands 22 points above its field, and the pairs repeat every 62:
// captions at 12, 74, 136 and 198, fields at 34, 96, 158 and 220.
std::shared_ptr<ui::Label> caption(ui::View& form, double y, const std::string& text) {
    auto label = std::make_shared<ui::Label>(gfx::Rect{15, y, 290, 20});
    label->setText(text);
    label->setFont(gfx::Font::systemFontOfSize(14));
    label->setTextColor(gfx::Color::rgb255(117, 117, 117));
    label->setBackgroundColor(gfx::Color::clear());
    form.addSubview(label);
    return label;
}

std::shared_ptr<ui::TextField> field(ui::View& form, double y) {
    auto input = std::make_shared<ui::TextField>(gfx::Rect{15, y, 290, 32});
    input->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    input->setFont(gfx::Font::systemFontOfSize(15));
    form.addSubview(input);
    return input;
}

}  // namespace

AddSoureViewController::AddSoureViewController() = default;

AddSoureViewController::~AddSoureViewController() = default;

void AddSoureViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem().setTitleView(std::make_shared<TitleViewLabel>("添加来源"));
    auto& form = *view();
    form.setBackgroundColor(gfx::Color::rgb255(245, 245, 245));
    caption(form, 12, "应用名称");
    appNameField = field(form, 34);
    caption(form, 74, "App Key");
    appKeyField = field(form, 96);
    caption(form, 136, "App Secret");
    appSecretField = field(form, 158);
    // Only a Sina application is authorized through its own bind address.
    appUrlLabel = caption(form, 198, "授权回调地址");
    appUrlField = field(form, 220);
    // Type 0 is Tencent; any other type shows the address. A hidden field still exists, so
    // beginAddSource can read it in both cases.
    const bool sina = OverallData::sharedOverallData()->nUsedType() != 0;
    appUrlLabel->setHidden(!sina);
    appUrlField->setHidden(!sina);
    auto add = std::make_shared<ui::Button>(gfx::Rect{15, 272, 290, 40});
    add->setTitle("添加");
    add->setTitleColor(gfx::Color::white(1));
    add->setBackgroundColor(gfx::Color::rgb255(30, 111, 186));
    add->addTarget([this](ui::Control&) { AddSoureButtonClick(); }, ui::ControlEventTouchUpInside, weak_from_this());
    form.addSubview(add);
}

void AddSoureViewController::AddSoureButtonClick() { beginAddSource(); }

void AddSoureViewController::beginAddSource() {
    // The texts are read here, on the main thread, and handed to the worker.
    const std::string name = appNameField->text(), key = appKeyField->text(), secret = appSecretField->text(),
                      url = appUrlField->text();
    const int platform = OverallData::sharedOverallData()->nUsedType();
    ns::startWorker([form = weak_from_this(), name, key, secret, url, platform] {
        addSource(form, name, key, secret, url, platform);
    });
}

void AddSoureViewController::addSource(std::weak_ptr<ui::Responder> form, const std::string& name,
                                       const std::string& key, const std::string& secret, const std::string& url,
                                       int platform) {
    std::string error;
    const bool added = Service::addNewSource_appKey_appSecret_nType_Platform_bindUrl_ErrorMsg(name, key, secret, 0,
                                                                                              platform, url, &error);
    // The identities are read again on the worker, before the form closes, and even when the form
    // no longer exists.
    if (added) {
        const auto data = OverallData::sharedOverallData();
        data->getSourceArray(data->usedUserDic());
    }
    // Waiting lets the block use error and added by reference. The form is locked only inside it,
    // so this temporary reference is taken and released on the main thread.
    ns::performOnMainAndWait([&] {
        auto self = std::static_pointer_cast<AddSoureViewController>(form.lock());
        if (!self) return;
        // After a refusal the form stays open with its texts, ready for another attempt.
        if (!added) return self->endSource(error);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
    });
}

void AddSoureViewController::endSource(const std::string& text) { OverallMsg::sharedOverallMsg().showPromptMain(text); }
