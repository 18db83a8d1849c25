#include "Classes/Menu/Myweibo/weiboBaseViewController.h"

#include "ui/TabBarController.h"

ui::View* weiboBaseViewController::navigationView() {
    if (auto* tabs = tabBarController()) return tabs->view().get();
    return BaseMenuViewController::navigationView();
}
