/*
 * Checks the notification center from the observer's side: who is called, in what order and with
 * what, and when the calls stop. Callbacks write to a log or a counter that is compared after the
 * posts, without waiting, since a post returns only after its callbacks ran. The worker test alone
 * uses the shared default center and has to wait for other threads.
 */
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

// An observer as screens write them: registers on creation, removes itself in its destructor.
struct Screen {
    ns::NotificationCenter& center;
    std::vector<std::string>* log;
    std::string label;
    ~Screen() { center.removeObserver(this); }
    void listen(const std::shared_ptr<Screen>& self, const std::string& name) {
        // The callback captures the plain this, so the center's hold on the screen stays weak;
        // capturing self would keep the screen alive through its own registration.
        center.addObserver(self, name, [this, name](const ns::Notification& n) {
            log->push_back(label + ":" + name + ":" + n.userInfo["selectedTheme"].stringValue());
        });
    }
};

TEST(NotificationCenter, DeliversByNameWithUserInfoAndObjectInRegistrationOrder) {
    ns::NotificationCenter center;
    std::vector<std::string> log;
    // The temporary Screen is copied into the shared one, and its destructor then calls
    // removeObserver with its own address, which matches no registration.
    auto a = std::make_shared<Screen>(Screen{center, &log, "a"});
    auto b = std::make_shared<Screen>(Screen{center, &log, "b"});
    a->listen(a, "theme_used");
    b->listen(b, "theme_used");
    b->listen(b, "ChangeBase");

    auto poster = std::make_shared<int>(7);
    std::shared_ptr<void> seenObject;
    auto token = center.addObserver("theme_used", [&](const ns::Notification& n) { seenObject = n.object; });
    center.post("theme_used", poster, ns::Value::dictionary({{"selectedTheme", "night"}}));
    center.post("Relsh_Home");
    EXPECT_EQ(log, (std::vector<std::string>{"a:theme_used:night", "b:theme_used:night"}));
    EXPECT_EQ(seenObject, poster);
}

TEST(NotificationCenter, OwnerDeathOrRemovalStopsDelivery) {
    ns::NotificationCenter center;
    std::vector<std::string> log;
    auto a = std::make_shared<Screen>(Screen{center, &log, "a"});
    auto b = std::make_shared<Screen>(Screen{center, &log, "b"});
    a->listen(a, "ChangeBase");
    b->listen(b, "ChangeBase");
    b->listen(b, "ChangeOffine");

    a.reset();  // removes itself
    center.removeObserver(b.get(), "ChangeOffine");
    center.post("ChangeBase");
    center.post("ChangeOffine");
    EXPECT_EQ(log, (std::vector<std::string>{"b:ChangeBase:"}));

    // An owner that dies without removing itself is never called either.
    log.clear();
    auto careless = std::make_shared<int>(0);
    center.addObserver(careless, "ChangeBase", [&](const ns::Notification&) { log.push_back("careless"); });
    // Nothing calls removeObserver here; the registration ends because its weak owner has expired.
    careless.reset();
    center.post("ChangeBase");
    EXPECT_EQ(log, (std::vector<std::string>{"b:ChangeBase:"}));

    int tokenCalls = 0;
    {
        auto token = center.addObserver("ChangeBase", [&](const ns::Notification&) { ++tokenCalls; });
        center.post("ChangeBase");
    }
    center.post("ChangeBase");
    EXPECT_EQ(tokenCalls, 1);
}

TEST(NotificationCenter, ObserversMayRemoveThemselvesAndOthersDuringDelivery) {
    ns::NotificationCenter center;
    std::vector<std::string> calls;
    // Declared after center, so they are destroyed before it: their destructors call into it
    // through a plain pointer.
    ns::ObserverToken first, second, third;
    first = center.addObserver("ChangeBase", [&](const ns::Notification&) {
        calls.push_back("first");
        // Ends the registration whose callback is running; the post's own copy of the shared
        // pointer keeps the callback and its captures alive until it returns.
        first.reset();
        third.reset();
        // The new registration is added before the assignment resets the old second. The running
        // post works from the three receivers it had collected, so the replacement is first called
        // by the next post.
        second = center.addObserver("ChangeBase", [&](const ns::Notification&) { calls.push_back("replacement"); });
    });
    second = center.addObserver("ChangeBase", [&](const ns::Notification&) { calls.push_back("second"); });
    third = center.addObserver("ChangeBase", [&](const ns::Notification&) { calls.push_back("third"); });

    center.post("ChangeBase");
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));  // second was replaced, third removed, mid-post
    center.post("ChangeBase");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "replacement"}));

    // A screen whose last owner is dropped inside its own callback.
    auto screen = std::make_shared<int>(1);
    // The callback gets the address of the shared pointer, not a copy, which would itself keep the
    // owner alive.
    auto* holder = &screen;
    center.addObserver(screen, "Relsh_Home", [holder](const ns::Notification&) { holder->reset(); });
    center.post("Relsh_Home");
    EXPECT_FALSE(screen);
}

TEST(NotificationCenter, SenderFilterAndFailingObserver) {
    ns::NotificationCenter center;
    auto composer = std::make_shared<int>(1);
    auto other = std::make_shared<int>(2);
    int fromComposer = 0;
    int afterFailure = 0;
    auto failing = center.addObserver("sent", [](const ns::Notification&) { throw std::runtime_error("bad"); });
    auto filtered = center.addObserver("sent", [&](const ns::Notification&) { ++fromComposer; }, composer.get());
    auto any = center.addObserver("sent", [&](const ns::Notification&) { ++afterFailure; });
    // Three posts, with composer, other and no object: the filtered observer accepts the first
    // alone, while the unfiltered one counts 3 although the observer before it throws each time.
    center.post("sent", composer);
    center.post("sent", other);
    center.post("sent");
    EXPECT_EQ(fromComposer, 1);
    EXPECT_EQ(afterFailure, 3);
}

TEST(NotificationCenter, PostsFromWorkersAreDeliveredOnTheirThread) {
    auto& center = ns::NotificationCenter::defaultCenter();
    std::atomic<int> onWorker{0};
    std::atomic<int> done{0};
    auto token = center.addObserver("HFused_2.0", [&](const ns::Notification&) {
        if (!ns::isMainThread()) ++onWorker;
    });
    for (int w = 0; w < 4; ++w)
        ns::startWorker([&] {
            for (int i = 0; i < 100; ++i) {
                auto churn = center.addObserver("HFused_2.0", [](const ns::Notification&) {});
                center.post("HFused_2.0");
            }
            // Raised after the worker's last post, so done == 4 means that all 4 * 100 = 400 calls
            // of the counting callback have returned.
            ++done;
        });
    ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return done == 4; }, 30));
    EXPECT_EQ(onWorker, 400);
}

}  // namespace
