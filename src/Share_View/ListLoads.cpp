/*
 * Issues tickets for list loads and decides, when a load ends, whether its result still belongs on
 * the screen.
 */
#include "Share_View/ListLoads.h"

#include "Share_Logic/OverallData.h"

ListLoadTicket ListLoads::issue(int list) {
    ++running_;
    return {currentAccount(), list, generation_};
}

bool ListLoads::finish(const ListLoadTicket& ticket, int shownList) {
    // A ticket from before startOver must not lower the count, which now belongs to newer loads.
    if (ticket.generation != generation_) return false;
    if (running_ > 0) --running_;
    return ticket.list == shownList && ticket.account == currentAccount();
}

std::string ListLoads::currentAccount() {
    return OverallData::sharedOverallData()->usedUserDic()["name"].stringValue();
}
