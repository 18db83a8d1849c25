#pragma once

#include "Classes/Menu/Myweibo/Broadcast/SquarePostList.h"

// The day's most reposted posts of the current account's service, fifty at most, in one list without further
// pages. Sina is told first that it has no such list; it is asked all the same.
class HotBroadcastViewController : public SquarePostList {
public:
    static constexpr int kCount = 50;
    static constexpr double kTableHeight = 375;

    void beginloadData();

protected:
    void viewDidLoad() override;
};
