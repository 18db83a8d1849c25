#pragma once

namespace ui {
class ViewController;
}

// Whether there is a current microblog account to take a picture of the library further. Without one, a logged-in
// product account is told to bind one and gets the account screen pushed on `screen`'s stack; without a product
// login the login overlay shows.
bool pictureAccountReady(ui::ViewController& screen);
