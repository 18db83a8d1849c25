#include "Share_View/ListLoads.h"

#include "Share_Logic/OverallData.h"

ListLoadTicket ListLoads::issue(int list) {
    ++running_;
    return {currentAccount(), list, generation_};
}

bool ListLoads::finish(const ListLoadTicket& ticket, int shownList) {
    if (running_ > 0) --running_;
    return ticket.generation == generation_ && ticket.list == shownList && ticket.account == currentAccount();
}

std::string ListLoads::currentAccount() {
    return OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
}
