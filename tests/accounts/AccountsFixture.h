#pragma once

// What the account tests share: the stand-in, a shell whose product user "demo" is logged in (stored login and
// session), a navigation stack on the window, the notices posted, and the person's steps on a service's page.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/StoredLogin.h"
#include "Classes/testing/ShellFixture.h"
#include "Share_Logic/OverallMsg.h"
#include "foundation/CredentialStore.h"
#include "foundation/Crypto.h"
#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Text.h"
#include "support/StandIn.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/Window.h"
#include "ui/testing/Driver.h"

namespace accountstest {

namespace t = ui::testing;

struct Request {
    std::string query;
    std::string body;
};

struct AccountsFixture : ::testing::Test {
    hftest::StandIn standIn;
    std::unique_ptr<shelltest::Shell> shell;
    std::shared_ptr<ui::NavigationController> navigation;
    std::vector<std::string> notices;
    std::vector<ns::ObserverToken> observers;

    void SetUp() override {
        shell = std::make_unique<shelltest::Shell>();
        navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
        shell->window->setRootViewController(navigation);
        for (const char* name : {"LoginSuccess", "ChangeBase", "weifenxi", "ChangeCustomeSource"})
            observers.push_back(ns::NotificationCenter::defaultCenter().addObserver(
                name, [this, name](const ns::Notification&) { notices.push_back(name); }));
    }
    void TearDown() override {
        observers.clear();
        navigation.reset();
        shell.reset();
    }

    // The product user logs in as at a start with a stored login.
    void logIn(const std::string& user = "demo", const std::string& password = "demo123") {
        ASSERT_TRUE(OverallMsg::sharedOverallMsg().saveAccount_PassWord(user, password));
        ASSERT_TRUE(StoredLogin::AutoLogin());
        standIn.clearLog();
    }

    ui::ViewController* top() { return navigation->topViewController().get(); }

    // The requests the stand-in received for a path (leading slashes count once).
    std::vector<Request> requests(const std::string& service, const std::string& path) {
        std::vector<Request> out;
        if (const auto log = ns::parseJson(standIn.log(service)))
            for (const auto& request : log->items())
                if (const std::string p = request["path"].stringValue();
                    "/" + p.substr(std::min(p.find_first_not_of('/'), p.size())) == path)
                    out.push_back({request["query"].stringValue(), ns::base64Decode(request["body_base64"].stringValue()).value_or("")});
        return out;
    }
    // How many of them carry the value under the key, in the query or the form.
    int countWith(const std::string& service, const std::string& path, const std::string& key,
                  const std::string& value) {
        int count = 0;
        for (const auto& request : requests(service, path)) {
            bool found = false;
            for (const auto& text : {request.query, request.body})
                for (const auto& [name, each] : ns::parseQueryString(text)) found = found || (ns::percentDecode(name).value_or(name) == key && each == value);
            count += found;
        }
        return count;
    }

    // Waits until the page shows the login form, then types the account and grants access.
    void grant(ui::View& page, const std::string& login, const std::string& password) {
        ASSERT_TRUE(t::waitFor([&] { return t::findByText(page, "userId") != nullptr; }));
        t::advance(2.5);  // the panel that some screens keep over the page for a while
        auto* account = dynamic_cast<ui::TextField*>(t::findByText(page, "userId"));
        auto* secret = dynamic_cast<ui::TextField*>(t::findByText(page, "passwd"));
        ASSERT_TRUE(account && secret);
        ASSERT_TRUE(t::typeInto(*account, login));
        ASSERT_TRUE(t::typeInto(*secret, password));
        ASSERT_TRUE(t::lowerKeyboard());
        ASSERT_TRUE(t::tapText("授权"));
    }
    // The alert that comes up next: its message, then the button pressed.
    std::string answerAlert(const std::string& button) {
        if (!t::waitFor([] { return !t::visibleAlerts().empty(); })) return "(no alert)";
        const std::string message = t::visibleAlerts().back()->message();
        t::pressAlertButton(button);
        t::settle();
        return message;
    }
    bool backTo(ui::ViewController* screen) { return t::waitFor([&] { return top() == screen; }); }
    // From now on the credential store keeps nothing new: its key's place is taken by a folder.
    static void refuseCredentials() {
        const std::string key = ns::CredentialStore::shared().keyPath();
        ASSERT_TRUE(ns::removeItem(key));
        ASSERT_TRUE(ns::createFolder(key + "/taken"));
    }
};

}  // namespace accountstest
