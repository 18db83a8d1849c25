#pragma once

#include "Classes/Menu/BroadcastList/BroadcastListViewController.h"

// A letter recipient list that keeps the contacts list exactly as it is: the same title, refresh item, search and
// row action (a contact opens the user's timeline). No screen opens it.
class PrivateletterFriendsViewController : public BroadcastListViewController {};
