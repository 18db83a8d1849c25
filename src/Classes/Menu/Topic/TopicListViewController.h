#pragma once

#include "Share_View/BaseMenuViewController.h"

// Topic tracking, section 4 of the side menu.
class TopicListViewController : public BaseMenuViewController {
public:
    TopicListViewController() = default;
};
