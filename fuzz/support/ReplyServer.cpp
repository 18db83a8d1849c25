/*
 * Holds one test server for the whole run and swaps the reply it gives. The first call to
 * serveToEveryRequest starts the server and writes the settings that lead to it; later calls only
 * replace the script.
 */
#include "support/ReplyServer.h"

#include "foundation/Files.h"
#include "foundation/Json.h"
#include "foundation/Paths.h"
#include "foundation/testing/TestHttpServer.h"

#include <cstdlib>

namespace fuzz {
namespace {

ns::test::TestHttpServer& server() {
    // Never deleted, so no destructor takes the server away at exit while a request may still be
    // open.
    static ns::test::TestHttpServer* const instance = [] {
        auto* made = new ns::test::TestHttpServer();
        const auto compiled = ns::readFile(HF_SOURCE_ROOT "/settings/build_settings.json");
        const auto settings = compiled ? ns::parseJson(*compiled) : std::nullopt;
        if (!settings) std::abort();
        ns::Value hosts = ns::Value::dictionary();
        for (const auto& key : settings->keys())
            if (key.ends_with("_host")) hosts.set(key, made->url(""));
        const std::string path = ns::appendPathComponent(ns::documentsFolder(), "fuzz-hosts.json");
        if (!ns::writeFileAtomically(path, ns::toJson(hosts))) std::abort();
        ::setenv("HFPILOT_SETTINGS", path.c_str(), 1);
        return made;
    }();
    return *instance;
}

}  // namespace

void serveToEveryRequest(int status, const std::string& contentType, std::string_view body) {
    auto& replies = server();
    // The earlier script repeats and would not run out by itself, so it is cleared first.
    replies.reset();
    replies.script("*", {.status = status, .headers = {{"Content-Type", contentType}}, .body = std::string(body),
                         .repeat = true});
}

}  // namespace fuzz
