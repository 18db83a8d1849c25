/*
 * Shows alerts and keeps user settings, one product login and per-category offline lists. Alerts
 * are built by makeAlert, settings pass through saveDecimal, and the lists share getLoadDataPath,
 * which both saving and reading call first. The login is split over two stores: the user name in
 * the defaults is the key to the password in the credential store, so reading and removing a login
 * begin with that name.
 */
#include "Share_Logic/OverallMsg.h"

#include "foundation/CredentialStore.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "ui/AlertView.h"

#include <fmt/format.h>

namespace {

// One string is both the defaults key and the credential service name. Changing it would leave
// logins that are already stored out of reach.
constexpr const char* kProductLoginKey = "HFAccount_2.0";

// With choice set, the cancel title becomes button 0 and the one extra title button 1; otherwise
// the confirm title is the sole button and takes the cancel position.
std::shared_ptr<ui::AlertView> makeAlert(const std::string& message, std::weak_ptr<ui::AlertViewDelegate> delegate,
                                         bool choice) {
    if (choice) return std::make_shared<ui::AlertView>("提示", message, std::move(delegate), "取消",
                                                       std::vector<std::string>{"确定"});
    return std::make_shared<ui::AlertView>("提示", message, std::move(delegate), "确定");
}

// The constant true lets the setting savers return this call directly.
bool saveDecimal(const char* key, long long value) {
    ns::UserDefaults::standard().setObject(key, ns::Value(fmt::format("{}", value)));
    return true;
}

// Plain ASCII comparisons keep the result independent of the locale. The bytes of a non-ASCII
// UTF-8 character match no range, and neither do '.' and '/', so "cat_9-x" passes while "../12"
// and "12.plist" do not.
bool isSafeListName(const std::string& name) {
    if (name.empty()) return false;
    for (const char c : name) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                        c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

OverallMsg& OverallMsg::sharedOverallMsg() {
    // Built on the first call; C++ guarantees a single initialisation even when several threads
    // arrive together.
    static OverallMsg instance;
    return instance;
}

void OverallMsg::showPrompt_delegatetag(const std::optional<std::string>& message,
                                        std::weak_ptr<ui::AlertViewDelegate> delegate, int tag) {
    if (!message) return;
    const auto alert = makeAlert(*message, std::move(delegate), false);
    // The tag goes on before show, so it is in place by the time a button press reaches the
    // delegate, which may use it to tell alerts apart.
    alert->setTag(tag);
    alert->show();
}

void OverallMsg::showPromptMain(const std::optional<std::string>& message) {
    if (!message) return;
    // The alert is created inside the block as well as shown there, so all work on it happens on
    // the main thread. The block owns a copy of the text.
    ns::performOnMainAndWait([text = *message] { makeAlert(text, {}, false)->show(); });
}

void OverallMsg::showSelectPrompt_delegatetag(const std::optional<std::string>& message,
                                              std::weak_ptr<ui::AlertViewDelegate> delegate) {
    if (message) makeAlert(*message, std::move(delegate), true)->show();
}

void OverallMsg::showSelectPromptWithTage_delegatetag_tag(const std::optional<std::string>& message,
                                                          std::weak_ptr<ui::AlertViewDelegate> delegate, int tag) {
    if (!message) return;
    const auto alert = makeAlert(*message, std::move(delegate), true);
    alert->setTag(tag);
    alert->show();
}

bool OverallMsg::savePicLoad(int value) { return saveDecimal("picdownloads", value); }

// Each side goes under its own key. The cast drops the fraction, so 520.9 by 688.0 is stored as
// "520" and "688"; a side must be finite and fit in a long long, since the cast is undefined
// otherwise.
bool OverallMsg::saveImageQuality(gfx::Size size) {
    saveDecimal("imagequality_width", static_cast<long long>(size.width));
    return saveDecimal("imagequality_height", static_cast<long long>(size.height));
}

bool OverallMsg::saveFondSize(int value) { return saveDecimal("fondsize", value); }

bool OverallMsg::saveDownloadcount(int value) { return saveDecimal("downloadcount", value); }

bool OverallMsg::saveAccount_PassWord(const std::string& userName, const std::string& password) {
    auto& credentials = ns::CredentialStore::shared();
    auto& defaults = ns::UserDefaults::standard();
    // The credential store is written first: if it refuses, nothing has been changed in the
    // defaults and the earlier login still stands.
    if (!credentials.set(kProductLoginKey, userName, password)) {
        ns::log::warn("the product login could not be kept in the credential store");
        return false;
    }
    // The earlier name has to be read before setObject overwrites it, because it is the key to the
    // old password item. With an unchanged name the removal is skipped, as it would delete the
    // password stored just above.
    const auto earlier = defaults.objectForKey(kProductLoginKey)["userName"].asString();
    if (earlier && *earlier != userName) credentials.remove(kProductLoginKey, *earlier);
    defaults.setObject(kProductLoginKey, ns::Value::dictionary({{"userName", ns::Value(userName)}}));
    return true;
}

void OverallMsg::removeAccount() {
    auto& defaults = ns::UserDefaults::standard();
    // The name is read before its entry is dropped; afterwards the password item could no longer
    // be found.
    if (const auto userName = defaults.objectForKey(kProductLoginKey)["userName"].asString())
        ns::CredentialStore::shared().remove(kProductLoginKey, *userName);
    defaults.removeObject(kProductLoginKey);
}

std::optional<OverallMsg::ProductLogin> OverallMsg::storedAccount() {
    auto& defaults = ns::UserDefaults::standard();
    const ns::Value stored = defaults.objectForKey(kProductLoginKey);
    const auto userName = stored["userName"].asString();
    // Without a dictionary that holds a user name there is no login, whatever the credential store
    // contains.
    if (!stored.isDictionary() || !userName) return std::nullopt;
    if (const auto legacy = stored["password"].asString()) {
        // Earlier releases kept the password beside the name; it moves to the credential store once (while
        // the store refuses it, the dictionary keeps it for the next try).
        saveAccount_PassWord(*userName, *legacy);
        // The password found in the dictionary is returned whether or not the move succeeded, so
        // the caller gets a usable login either way.
        return ProductLogin{*userName, *legacy};
    }
    return ProductLogin{*userName, ns::CredentialStore::shared().get(kProductLoginKey, *userName).value_or("")};
}

std::optional<std::string> OverallMsg::getLoadDataPath(const std::string& name) {
    if (!isSafeListName(name)) {
        ns::log::warn("offline list name refused");
        return std::nullopt;
    }
    const std::string folder = ns::appendPathComponent(ns::cachesFolder(), "LoadDataPic");
    // The folder is made on demand for reads as well as writes, so asking for a path can change
    // the disk.
    if (!ns::fileExists(folder)) ns::createFolder(folder);
    return ns::appendPathComponent(folder, fmt::format("sourcedownloadinfon_{}.plist", name));
}

bool OverallMsg::saveData_fileName(const ns::Value& array, const std::string& name) {
    // A value that is not an array is turned down before the path is asked for, so it does not
    // create the folder either.
    if (!array.isArray()) return false;
    const auto path = getLoadDataPath(name);
    const auto xml = ns::toPropertyListXml(array);
    // The order of the conditions matters: path and xml are tested before they are dereferenced,
    // and either is empty after a refused name or a failed conversion.
    return path && xml && ns::writeFileAtomically(*path, *xml);
}

std::optional<ns::Value> OverallMsg::readData(const std::string& name) {
    const auto path = getLoadDataPath(name);
    if (!path) return std::nullopt;
    const auto bytes = ns::readFile(*path);
    if (!bytes) return std::nullopt;
    auto list = ns::parsePropertyList(*bytes);
    // The same array rule as in saveData_fileName, applied again because the file may hold
    // something else. A refused name, an unreadable file and a wrong root all give the same empty
    // result.
    if (!list || !list->isArray()) return std::nullopt;
    return list;
}
