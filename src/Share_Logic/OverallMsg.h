#pragma once

#include "foundation/Value.h"
#include "graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class AlertViewDelegate;
}

// The standard alerts, the user's saved settings, the stored product login and the offline lists of the
// content library. It keeps no state of its own: every operation shows an alert, or writes to or reads from
// the user-defaults store, the credential store or the caches folder, each safe from any thread.
class OverallMsg {
public:
    static OverallMsg& sharedOverallMsg();

    // Alerts titled "提示", shown on the main thread (handed there from any other); nothing for no message.
    // One button "确定" (index 0):
    void showPrompt_delegatetag(const std::optional<std::string>& message,
                                std::weak_ptr<ui::AlertViewDelegate> delegate, int tag = 0);
    // Called from a worker, this waits until the alert is on screen.
    void showPromptMain(const std::optional<std::string>& message);
    // "取消" (index 0) and "确定" (index 1):
    void showSelectPrompt_delegatetag(const std::optional<std::string>& message,
                                      std::weak_ptr<ui::AlertViewDelegate> delegate);
    void showSelectPromptWithTage_delegatetag_tag(const std::optional<std::string>& message,
                                                  std::weak_ptr<ui::AlertViewDelegate> delegate, int tag);

    // Settings are stored as decimal text ("17"); readers ask for integers. Each write is flushed at once.
    bool savePicLoad(int value);
    bool saveImageQuality(gfx::Size size);  // both sides truncated toward zero
    bool saveFondSize(int value);
    bool saveDownloadcount(int value);

    // The product login: the user name in the defaults under "HFAccount_2.0", the password in the credential
    // store (service "HFAccount_2.0", account the user name), replacing the item of an earlier user.
    // False, with the earlier login kept, when the credential store refuses the password.
    bool saveAccount_PassWord(const std::string& userName, const std::string& password);

    // Forgets the stored product login, password included.
    void removeAccount();

    struct ProductLogin {
        std::string userName;
        std::string password;  // "" when the credential store holds none
    };
    // The stored product login, if any. A stored dictionary that still carries the password of an earlier
    // release has it moved into the credential store and is written back without it.
    std::optional<ProductLogin> storedAccount();

    // The offline list of one content-library category: Caches/LoadDataPic/sourcedownloadinfon_<name>.plist.
    // Names come from the product server and are accepted only as [0-9A-Za-z_-]+; any other name has no path.
    std::optional<std::string> getLoadDataPath(const std::string& name);
    bool saveData_fileName(const ns::Value& array, const std::string& name);  // atomically; false when not written
    std::optional<ns::Value> readData(const std::string& name);               // the array, or nothing

private:
    OverallMsg() = default;
};
